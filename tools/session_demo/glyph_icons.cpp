#include "session_demo/glyph_icons.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QEvent>
#include <QLabel>
#include <QToolButton>
#include <QWidget>

namespace velkan::demo {
namespace {

// Characters that are pictures rather than writing.
bool pictograph(char32_t c) {
  return c == 0x2039 || c == 0x203A          // single angle quotation marks, as chevrons
         || (c >= 0x2190 && c <= 0x21FF)     // arrows
         || c == 0x22EE || c == 0x22EF       // vertical and midline ellipsis
         || (c >= 0x2300 && c <= 0x23FF)     // technical symbols (keyboard, ...)
         || (c >= 0x25A0 && c <= 0x27BF)     // geometric shapes, symbols, dingbats
         || (c >= 0x27F0 && c <= 0x2BFF)     // more arrows, mathematical shapes, symbols
         || c == 0xFF0B                      // full-width plus
         || (c >= 0x1F000 && c <= 0x1FAFF);  // emoji and pictographs
}

// The widget and the nearest named or own class around it, to find it in the code.
QString describe(const QWidget* w) {
  QString out = QString::fromLatin1(w->metaObject()->className());
  if (!w->objectName().isEmpty()) out += QLatin1Char('#') + w->objectName();
  for (const QWidget* p = w->parentWidget(); p; p = p->parentWidget()) {
    const QString name = QString::fromLatin1(p->metaObject()->className());
    if (name.startsWith(QLatin1String("velkan::"))) return out + QStringLiteral(" in ") + name;
  }
  return out;
}

}  // namespace

QString glyphIcon(const QWidget* w) {
  QString text;
  bool button = false;
  if (const auto* b = qobject_cast<const QAbstractButton*>(w)) {
    // A tool button that shows only its icon does not show its text.
    const auto* tool = qobject_cast<const QToolButton*>(w);
    if (tool && !tool->icon().isNull() && tool->toolButtonStyle() == Qt::ToolButtonIconOnly) return {};
    text = b->text();
    button = true;
  } else if (const auto* l = qobject_cast<const QLabel*>(w)) {
    text = l->text();
  } else {
    return {};
  }
  QString face = text;
  face.remove(QLatin1Char('&'));  // mnemonic marks
  face = face.trimmed();
  QList<uint> points = face.toUcs4();
  points.removeAll(0xFE0F);  // the emoji presentation selector
  if (button && points.size() == 1 && !QChar::isLetterOrNumber(points.front())) return face;
  for (const uint c : points)
    if (pictograph(c)) return face;
  return {};
}

GlyphIconWatch::GlyphIconWatch(std::function<void(const QString&)> report) : report_(std::move(report)) {
  QCoreApplication::instance()->installEventFilter(this);
}

GlyphIconWatch::~GlyphIconWatch() {
  if (QCoreApplication::instance()) QCoreApplication::instance()->removeEventFilter(this);
}

bool GlyphIconWatch::eventFilter(QObject* watched, QEvent* event) {
  if ((event->type() == QEvent::Show || event->type() == QEvent::Paint) && watched->isWidgetType()) {
    const auto* w = static_cast<const QWidget*>(watched);
    const QString glyph = glyphIcon(w);
    if (!glyph.isEmpty()) {
      const QString what = describe(w) + QStringLiteral(" shows \"") + glyph +
                           QStringLiteral("\" in a font's glyphs, not as a drawn icon");
      if (!reported_.contains(what)) {
        reported_.insert(what);
        report_(what);
      }
    }
  }
  return QObject::eventFilter(watched, event);
}

}  // namespace velkan::demo
