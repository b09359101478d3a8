#pragma once
// Icons made of font glyphs, which a machine without a symbol or emoji font shows as empty
// boxes: a button whose face is one symbol character, or a button or label whose text holds a
// pictograph (arrows, chevron quotes, dingbats, shapes, emoji). The app draws its icons as
// pictures instead; the demo reports every such face that any page shows.
//
//   GlyphIconWatch watch([&](const QString& what) { demo.fail(what); });   // app-wide from now on

#include <QObject>
#include <QSet>
#include <QString>
#include <functional>

class QWidget;

namespace velkan::demo {

// The text that `w` shows as a glyph icon, or an empty text.
QString glyphIcon(const QWidget* w);

// Looks at every button and label when it is shown or painted, and reports each glyph icon once.
class GlyphIconWatch : public QObject {
 public:
  explicit GlyphIconWatch(std::function<void(const QString&)> report);
  ~GlyphIconWatch() override;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  std::function<void(const QString&)> report_;
  QSet<QString> reported_;
};

}  // namespace velkan::demo
