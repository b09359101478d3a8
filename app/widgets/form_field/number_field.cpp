#include "widgets/form_field/number_field.h"

#include <QApplication>
#include <QEvent>
#include <QFocusEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWheelEvent>

#include "framework/focus_return.h"
#include "framework/page.h"
#include "widgets/form_field/field_layout.h"
#include "widgets/line_icons.h"

namespace velkan::form {
namespace {

// A stop of Tab, not of a click: a press leaves the focus in the input (and its panel open).
QToolButton* stepButton(const QIcon& icon) {
  auto* b = new QToolButton;
  b->setIcon(icon);
  b->setAutoRaise(true);
  b->setFixedSize(32, 32);
  b->setCursor(Qt::PointingHandCursor);
  b->setFocusPolicy(Qt::TabFocus);
  return b;
}

bool isTextInput(const QWidget* w) {
  return qobject_cast<const QLineEdit*>(w) || qobject_cast<const QTextEdit*>(w) ||
         qobject_cast<const QPlainTextEdit*>(w);
}

}  // namespace

NumberFieldState::NumberFieldState(google::protobuf::Message* message, std::string_view field,
                                   NumberFieldSettings settings, QWidget* parent)
    : QWidget(parent), bound_(message, field), settings_(std::move(settings)) {
  text_ = settings_.controller ? settings_.controller : new TextController(this);
  QVBoxLayout* column = labelledColumn(this, settings_.label);
  auto* row = new QHBoxLayout;
  row->setSpacing(4);
  minus_ = stepButton(icons::minus());
  plus_ = stepButton(icons::plus());
  input_ = new QLineEdit(text_->text());
  input_->setPlaceholderText(settings_.hint);
  input_->setInputMethodHints(settings_.decimal ? Qt::ImhFormattedNumbersOnly : Qt::ImhDigitsOnly);
  row->addWidget(minus_);
  row->addWidget(input_, 1);
  if (!settings_.suffixText.isEmpty()) {
    auto* suffix = new QLabel(settings_.suffixText);
    suffix->setTextFormat(Qt::PlainText);
    QFont small = suffix->font();
    small.setPointSize(12);
    suffix->setFont(small);
    suffix->setContentsMargins(0, 0, 0, 2);  // raised a little above the baseline of the input
    row->addWidget(suffix);
  } else if (settings_.suffix) {
    row->addWidget(settings_.suffix);
  }
  row->addWidget(plus_);
  column->addLayout(row);
  // Tab in reading order: −, the input, +.
  QWidget::setTabOrder(minus_, input_);
  QWidget::setTabOrder(input_, plus_);

  connect(minus_, &QToolButton::clicked, this, &NumberFieldState::subtract);
  connect(plus_, &QToolButton::clicked, this, &NumberFieldState::add);
  connect(input_, &QLineEdit::textEdited, text_, &TextController::setText);
  connect(text_, &TextController::changed, this, &NumberFieldState::textChanged);
  input_->installEventFilter(this);
  minus_->installEventFilter(this);
  plus_->installEventFilter(this);

  const double stored = toDouble(bound_.read());
  if (!settings_.showZero && stored == 0) return;
  value_ = stored;
  if (!settings_.fillText) return;
  // Shown once the first frame is drawn, as a text that reads back as the very value: a form
  // that was only looked at holds what it loaded.
  QTimer::singleShot(0, this, [this] {
    filling_ = true;
    text_->setText(formatNumber(value_));
    filling_ = false;
  });
}

NumberFieldState::~NumberFieldState() {
  if (panel_) panel_->deleteLater();
}

void NumberFieldState::textChanged(const QString& text) {
  if (input_->text() != text) input_->setText(text);
  value_ = parseNumber(text);
  if (!filling_) onChanged();
}

void NumberFieldState::onChanged() { write(value_); }

void NumberFieldState::step(double delta, const std::optional<double>& limit, bool above) {
  double from = value_;
  // Read at the press: the starting point may move while the field is shown.
  if (from == 0) {
    if (const auto start = settings_.defaultValue())
      from = *start;
    else if (settings_.defaultValue.isRequired())
      return;
  }
  const double next = addStep(from, delta);
  if (limit && (above ? next > *limit : next < *limit)) return;
  value_ = next;
  text_->setText(formatNumber(value_));
}

void NumberFieldState::wheel(int angleDelta) {
  constexpr int kNotch = 120;
  wheelRest_ += angleDelta;
  for (; wheelRest_ >= kNotch; wheelRest_ -= kNotch) add();
  for (; wheelRest_ <= -kNotch; wheelRest_ += kNotch) subtract();
}

void NumberFieldState::add() { step(settings_.step, settings_.max, true); }
void NumberFieldState::subtract() { step(-settings_.step, settings_.min, false); }

bool NumberFieldState::keepsPanel(const QWidget* w) const {
  return w && (w == input_ || w == minus_ || w == plus_ || (panel_ && panel_->isAncestorOf(w)));
}

bool NumberFieldState::eventFilter(QObject* watched, QEvent* event) {
  const QEvent::Type type = event->type();
  if (watched != input_ && (type == QEvent::FocusIn || type == QEvent::FocusOut)) {
    // The panel's stops and the field's − and + come in Tab's round with the input: the panel
    // shows while the keyboard is anywhere among them, so that Shift+Tab goes back through the
    // panel the way Tab came, and closes when the focus leaves them.
    const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
    if (type == QEvent::FocusIn && (reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason))
      openPanel();
    else if (type == QEvent::FocusOut && !keepsPanel(QApplication::focusWidget()))
      closePanel();
    return QWidget::eventFilter(watched, event);
  }
  if (watched == input_) {
    if (event->type() == QEvent::Wheel && input_->hasFocus()) {
      wheel(static_cast<QWheelEvent*>(event)->angleDelta().y());
      event->accept();
      return true;
    }
    if (event->type() == QEvent::KeyPress) {
      // Up and Down step as + and − do.
      const auto* key = static_cast<QKeyEvent*>(event);
      if ((key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier &&
          (key->key() == Qt::Key_Up || key->key() == Qt::Key_Down)) {
        key->key() == Qt::Key_Up ? add() : subtract();
        return true;
      }
    }
    if (event->type() == QEvent::FocusIn) {
      openPanel();
    } else if (event->type() == QEvent::FocusOut) {
      wheelRest_ = 0;
      QWidget* next = QApplication::focusWidget();
      const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
      const bool byTab = reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason;
      // A tap in the panel (other than into an input of its own) keeps the focus here; Tab goes
      // on into the panel's stops.
      if (panel_ && next && panel_->isAncestorOf(next) && !isTextInput(next) && !byTab) {
        QTimer::singleShot(0, input_, [this] { input_->setFocus(Qt::OtherFocusReason); });
      } else if (!byTab || !keepsPanel(next)) {
        closePanel();
      }
    }
  }
  return QWidget::eventFilter(watched, event);
}

void NumberFieldState::openPanel() {
  if (panel_ || !settings_.sheetBuilder) return;
  QWidget* host = nullptr;
  for (QWidget* w = parentWidget(); w && !host; w = w->parentWidget())
    if (qobject_cast<Page*>(w)) host = w;
  if (!host) host = window();
  QWidget* panel = settings_.sheetBuilder(*this);
  if (!panel) return;
  panel->setParent(host);
  // A tap on the panel's background takes the focus into the panel (and so back to the
  // field), rather than leaving no field focused.
  if (panel->focusPolicy() == Qt::NoFocus) panel->setFocusPolicy(Qt::ClickFocus);
  const int h = panel->sizeHint().height();
  panel->setGeometry(0, host->height() - h, host->width(), h);
  panel->show();
  panel->raise();
  panel_ = panel;
  // Its stops follow the input in the order of Tab, before +, wherever the panel lies.
  QWidget* after = input_;
  for (QWidget* stop : stopsIn(panel)) {
    QWidget::setTabOrder(after, stop);
    stop->installEventFilter(this);
    after = stop;
  }
}

void NumberFieldState::closePanel() {
  if (!panel_) return;
  panel_->hide();
  panel_->deleteLater();
  panel_ = nullptr;
}

}  // namespace velkan::form
