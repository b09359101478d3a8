#include "widgets/stale_mark.h"

namespace velkan {

StaleMark::StaleMark(const QString& text, QWidget* parent) : QLabel(text, parent) {
  setObjectName(QStringLiteral("staleMark"));
  setForegroundRole(QPalette::PlaceholderText);
  QFont f = font();
  f.setPixelSize(12);
  setFont(f);
  setVisible(false);
}

void StaleMark::setStale(bool stale) {
  stale_ = stale;
  setVisible(stale);
}

void showAsOld(QWidget* figure, bool old) {
  // The own colour of a figure is its palette's text colour, which callers tint; the hint colour
  // is another role of the same palette, so that tint comes back unchanged.
  figure->setForegroundRole(old ? QPalette::PlaceholderText : QPalette::WindowText);
  figure->update();
}

}  // namespace velkan
