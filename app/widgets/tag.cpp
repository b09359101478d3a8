#include "widgets/tag.h"

#include <QEvent>

#include "widgets/paint_helpers.h"

namespace velkan {

Tag::Tag(const QString& text, QWidget* parent) : QLabel(text, parent) {
  // Its own size in any row: a taller neighbour (a button) must not stretch the box.
  setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
  restyle();
}

void Tag::changeEvent(QEvent* event) {
  QLabel::changeEvent(event);
  if (event->type() == QEvent::PaletteChange) restyle();
}

void Tag::restyle() {
  const QString style =
      QStringLiteral("QLabel{font-size:12px;color:%1;padding:1px 4px;border:1px solid %2;border-radius:8px;}")
          .arg(paint::secondary(this).name(), paint::divider(this).name());
  if (styleSheet() != style) setStyleSheet(style);
}

}  // namespace velkan
