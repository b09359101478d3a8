#pragma once
// The app's font given in pixels, as the app starts, while the toolkit's font warnings are
// collected: for views that scale the font they are given, whose point size then reads -1.
//
//   test::PixelFont font(14);
//   ... build the view ...
//   EXPECT_TRUE(font.warnings().isEmpty());
//
// The app's earlier font comes back when it goes.

#include <QApplication>
#include <QFont>
#include <QStringList>

namespace velkan::test {

class PixelFont {
 public:
  explicit PixelFont(int pixelSize) : appFont_(QApplication::font()) {
    QFont pixels = appFont_;
    pixels.setPixelSize(pixelSize);
    QApplication::setFont(pixels);
    said().clear();
    previous_ = qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& text) {
      if (type == QtWarningMsg && text.contains(QStringLiteral("QFont"))) said() << text;
    });
  }
  ~PixelFont() {
    stopListening();
    QApplication::setFont(appFont_);
  }
  PixelFont(const PixelFont&) = delete;
  PixelFont& operator=(const PixelFont&) = delete;

  // The font warnings until now; later ones are no longer collected.
  const QStringList& warnings() {
    stopListening();
    return said();
  }

 private:
  // The handler is a plain function: what it collects lives here.
  static QStringList& said() {
    static QStringList texts;
    return texts;
  }
  void stopListening() {
    if (!listening_) return;
    qInstallMessageHandler(previous_);
    listening_ = false;
  }

  QFont appFont_;
  QtMessageHandler previous_ = nullptr;
  bool listening_ = true;
};

}  // namespace velkan::test
