#include "controllers/theme_controller.h"

#include <QApplication>
#include <QEvent>
#include <QFont>
#include <QPointer>
#include <QStyle>
#include <QStyleFactory>

#include "assets/assets.h"
#include "controllers/theme_style.h"
#include "framework/storage.h"

namespace velkan {
namespace {

const char kThemeModeKey[] = "theme-mode";

std::optional<bool>& systemDarkOverride() {
  static std::optional<bool> dark;
  return dark;
}

bool& shownDark() {
  static bool dark = false;
  return dark;
}

bool& themeShown() {
  static bool shown = false;
  return shown;
}

// True while the app replaces its palette: the palette changes that this sends are its own.
bool& applyingTheme() {
  static bool applying = false;
  return applying;
}

// The platform's brightness now. The app's palette stands in front of the platform's, so it is
// given up for a moment: an empty palette falls back to the platform's in every role. The
// caller puts the app's palette back.
bool platformIsDark() {
  if (systemDarkOverride()) return *systemDarkOverride();
  if (!qobject_cast<QApplication*>(QCoreApplication::instance())) return false;
  QPalette platform(Qt::black);
  platform.setResolveMask(0);
  QApplication::setPalette(platform);
  return QApplication::palette().color(QPalette::Window).lightness() < 128;
}

// The style sheet's pass over every widget puts back the palettes they had before it, which undoes
// the colours that widgets following the theme have just set on its palette change (the titles
// of the editor's trigger lists, the my page's pane). Now that the theme is in place, each widget
// hears of the change once more and sets them again.
void retellPaletteChange() {
  QList<QPointer<QWidget>> widgets;
  for (QWidget* w : QApplication::allWidgets()) widgets.append(w);
  for (const QPointer<QWidget>& w : widgets) {
    if (!w) continue;  // gone with a widget that rebuilt its children
    QEvent change(QEvent::PaletteChange);
    QCoreApplication::sendEvent(w, &change);
  }
}

// The arrow of a drop-down or of a step of a number field, in the hint colour of the theme shown.
QString fieldArrow(const QString& direction) {
  const QString theme = shownDark() ? QStringLiteral("dark") : QStringLiteral("light");
  return assetPath(QStringLiteral("field-arrow-%1-%2.svg").arg(direction, theme));
}

}  // namespace

ThemeMode storedThemeMode() {
  bool ok = false;
  const int index = storage().value(kThemeModeKey, 0).toInt(&ok);
  if (!ok || index < 0 || index > 2) return ThemeMode::System;
  return static_cast<ThemeMode>(index);
}

QPalette themePalette(bool dark) {
  // Colours of a scheme generated from a light blue seed. The hint is the app's secondary text and
  // the outline of its controls (an off switch's track, an unticked box): it reaches 4.5:1 on the
  // window, the fields and the containers of either theme, which the light scheme's own outline
  // (#72787E, 4.4:1 on the window) misses. The divider only parts areas and never carries meaning.
  struct Scheme {
    QRgb window, base, alternate, text, button, highlight, onHighlight, secondary, hint, divider, tooltip, hover;
  };
  const Scheme s = dark ? Scheme{0xFF191C1E, 0xFF1F2529, 0xFF22272B, 0xFFE2E2E5, 0xFF334A5A, 0xFF89CEFF,
                                 0xFF00344D, 0xFFB6C9D8, 0xFF8C9198, 0xFF41484D, 0xFF2E3338, 0xFF2C3338}
                        : Scheme{0xFFFCFCFF, 0xFFFFFFFF, 0xFFEFF4F9, 0xFF1A1C1E, 0xFFD2E5F5, 0xFF00658E,
                                 0xFFFFFFFF, 0xFF4F616E, 0xFF656B71, 0xFFC1C7CE, 0xFFF0F4F8, 0xFFE8EEF4};
  QPalette p;
  p.setColor(QPalette::Window, QColor::fromRgba(s.window));
  p.setColor(QPalette::WindowText, QColor::fromRgba(s.text));
  p.setColor(QPalette::Base, QColor::fromRgba(s.base));
  p.setColor(QPalette::AlternateBase, QColor::fromRgba(s.alternate));
  p.setColor(QPalette::Text, QColor::fromRgba(s.text));
  p.setColor(QPalette::Button, QColor::fromRgba(s.button));
  p.setColor(QPalette::ButtonText, QColor::fromRgba(s.text));
  p.setColor(QPalette::Highlight, QColor::fromRgba(s.highlight));
  p.setColor(QPalette::HighlightedText, QColor::fromRgba(s.onHighlight));
  p.setColor(QPalette::Link, QColor::fromRgba(s.secondary));
  p.setColor(QPalette::PlaceholderText, QColor::fromRgba(s.hint));
  p.setColor(QPalette::Mid, QColor::fromRgba(s.divider));
  p.setColor(QPalette::ToolTipBase, QColor::fromRgba(s.tooltip));
  p.setColor(QPalette::ToolTipText, QColor::fromRgba(s.text));
  p.setColor(QPalette::BrightText, QColor::fromRgba(s.onHighlight));
  p.setColor(QPalette::Midlight, QColor::fromRgba(s.hover));
  p.setColor(QPalette::Light, QColor::fromRgba(s.hover));
  for (auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
    p.setColor(QPalette::Disabled, role, QColor::fromRgba(s.hint));
  return p;
}

QString appStyleSheet() {
  // Filled buttons for the main action (default), tonal ones for the others, text buttons in
  // dialogs; outlined, dense input fields.
  const QString sheet = QStringLiteral(
      "QPushButton{border:none;border-radius:20px;padding:8px 20px;background:palette(button);"
      "color:palette(button-text);}"
      "QPushButton:hover{background:palette(midlight);}"
      "QPushButton[tonal=\"true\"]{background:palette(button);}"
      // The chosen one of a group of buttons (我的 and 模板 of the strategy page) is filled, as
      // the segments that style themselves are.
      "QPushButton:checked{background:palette(highlight);color:palette(highlighted-text);}"
      "QPushButton:default{background:palette(highlight);color:palette(highlighted-text);}"
      "QPushButton:default:hover{background:palette(link);}"
      "QPushButton:disabled{background:palette(alternate-base);color:palette(mid);}"
      "QPushButton[flat=\"true\"]{background:transparent;color:palette(highlight);padding:6px 12px;border-radius:18px;}"
      "QPushButton[flat=\"true\"]:hover{background:palette(midlight);}"
      // A busy button (one that waits for its answer, widgets/busy_button.h) looks as an inactive
      // one, and a flat one stays flat.
      "QPushButton[busy=\"true\"],QPushButton[busy=\"true\"]:hover{background:palette(alternate-base);"
      "color:palette(mid);}"
      "QPushButton[flat=\"true\"][busy=\"true\"]{background:transparent;}"
      "QLineEdit,QTextEdit,QPlainTextEdit,QSpinBox,QDoubleSpinBox,QComboBox,QDateTimeEdit{border:1px solid "
      "palette(mid);"
      "border-radius:4px;padding:6px 12px;background:palette(base);}"
      "QLineEdit:focus,QTextEdit:focus,QPlainTextEdit:focus,QSpinBox:focus,QDoubleSpinBox:focus,QComboBox:focus,"
      "QDateTimeEdit:focus{border:1px solid palette(highlight);}"
      // The fields' padding leaves the step buttons a few pixels, in which their arrows shrink to
      // bare lines: the buttons keep the width an arrow needs. The drop-down and the steps lie
      // flat in the field, as its text does (left to the base style, they are shaded buttons of
      // their own, a dark bevel inside the flat outline); their arrows are then the sheet's to
      // draw, in the theme's hint colour.
      "QComboBox::drop-down,QAbstractSpinBox::up-button,QAbstractSpinBox::down-button{width:20px;border:none;"
      "background:transparent;}"
      "QComboBox::down-arrow,QAbstractSpinBox::down-arrow{image:url(%1);width:8px;height:5px;}"
      "QAbstractSpinBox::up-arrow{image:url(%2);width:8px;height:5px;}"
      // The list of a styled field draws its rows as the field's menu items, and the sheet gives
      // the chosen one the field's background: without this rule the selection's text colour
      // stands on the list's own background (white on white, navy on dark grey).
      "QComboBox::item:selected{background:palette(highlight);color:palette(highlighted-text);}"
      "QToolTip{border:none;border-radius:4px;padding:6px 8px;background:palette(tool-tip-base);"
      "color:palette(tool-tip-text);}"
      "QScrollBar:vertical,QScrollBar:horizontal{width:0px;height:0px;}");
  return sheet.arg(fieldArrow(QStringLiteral("down")), fieldArrow(QStringLiteral("up")));
}

void setSystemDarkForTests(std::optional<bool> dark) { systemDarkOverride() = dark; }

bool systemIsDark() {
  auto* app = qobject_cast<QApplication*>(QCoreApplication::instance());
  if (!app || systemDarkOverride()) return platformIsDark();
  applyingTheme() = true;
  const bool dark = platformIsDark();
  if (themeShown()) {
    QApplication::setPalette(themePalette(shownDark()));
    app->setStyleSheet(appStyleSheet());
  }
  applyingTheme() = false;
  return dark;
}

void applyThemeMode(ThemeMode mode) {
  applyingTheme() = true;
  const bool dark = mode == ThemeMode::Dark || (mode == ThemeMode::System && platformIsDark());
  shownDark() = dark;
  themeShown() = true;
  if (auto* app = qobject_cast<QApplication*>(QCoreApplication::instance())) {
    installThemeStyle();
    QApplication::setPalette(themePalette(dark));
    // Set again so that the style sheet picks up the new palette's colours.
    app->setStyleSheet(appStyleSheet());
    retellPaletteChange();
  }
  applyingTheme() = false;
}

bool appIsDark() { return shownDark(); }

void ThemeController::onInit() {
  themeMode.set(storedThemeMode());
  applyThemeMode(themeMode());
  if (QCoreApplication::instance()) QCoreApplication::instance()->installEventFilter(this);
}

bool ThemeController::eventFilter(QObject* watched, QEvent* event) {
  // The platform tells each window of a theme change, and the application of a new palette;
  // one look at the system's setting answers them all.
  const bool themeChanged =
      event->type() == QEvent::ThemeChange ||
      (event->type() == QEvent::ApplicationPaletteChange && watched == QCoreApplication::instance());
  if (themeChanged && !applyingTheme() && !followPending_ && themeMode() == ThemeMode::System) {
    followPending_ = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
          followPending_ = false;
          if (themeMode() == ThemeMode::System) applyThemeMode(ThemeMode::System);
        },
        Qt::QueuedConnection);
  }
  return Controller::eventFilter(watched, event);
}

void ThemeController::updateFollowSystem(bool on) {
  // Turning the switch off keeps the look the app shows now.
  store(on ? ThemeMode::System : (appIsDark() ? ThemeMode::Dark : ThemeMode::Light));
}

void ThemeController::updateDarkMode(bool on) { store(on ? ThemeMode::Dark : ThemeMode::Light); }

void ThemeController::store(ThemeMode mode) {
  themeMode.set(mode);
  storage().setValue(kThemeModeKey, static_cast<int>(mode));
  applyThemeMode(mode);
}

}  // namespace velkan
