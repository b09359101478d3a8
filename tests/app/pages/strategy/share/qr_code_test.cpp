// The QR code as painted, read back by the decoder the scan uses, and the scan view's first
// code, fed pictures in place of camera frames.
#include <gtest/gtest.h>

#include <QPainter>
#include <QSignalSpy>

#include "pages/strategy/share/qr_code_view.h"
#include "pages/strategy/share/qr_decoder.h"
#include "pages/strategy/share/scan_view.h"
#include "qt_app.h"

namespace velkan {
namespace {

// Renders the view into a kSide square already filled with the ground colour. The ink is supplied
// through the WindowText palette role, so the decoder sees exactly the chosen colours.
QImage painted(const QString& payload, const QColor& ink, const QColor& ground) {
  QrCodeView view(payload);
  QPalette p = view.palette();
  p.setColor(QPalette::WindowText, ink);
  view.setPalette(p);
  QImage image(QrCodeView::kSide, QrCodeView::kSide, QImage::Format_RGB32);
  image.fill(ground);
  view.render(&image, {}, {}, QWidget::DrawChildren);
  return image;
}

TEST(QrCode, TheDecoderReadsWhatTheViewPaints) {
  test::app();
  struct Case {
    const char* name;
    QString payload;
    QColor ink, ground;
  };
  // The cases cover dark modules on light, light modules on dark, and a payload beyond ASCII.
  const Case cases[] = {
      {"light theme", QStringLiteral("K7M2Q9XA"), Qt::black, Qt::white},
      {"dark theme: light modules on dark", QStringLiteral("ZZ23ABCD"), QColor(0xE6, 0xE1, 0xE5),
       QColor(0x1C, 0x1B, 0x1F)},
      {"text beyond ASCII", QStringLiteral("策略-42"), Qt::black, Qt::white},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto read = decodeQrCode(painted(c.payload, c.ink, c.ground));
    // ASSERT stops before dereferencing an empty result.
    ASSERT_TRUE(read.has_value());
    EXPECT_EQ(*read, c.payload);
  }
}

TEST(QrCode, PicturesWithoutACodeGiveNothing) {
  test::app();
  QImage blank(480, 480, QImage::Format_RGB32);
  blank.fill(Qt::white);
  QImage stripes = blank.copy();
  QPainter p(&stripes);
  for (int x = 0; x < 480; x += 16) p.fillRect(x, 0, 8, 480, Qt::black);
  p.end();
  // A blank page, vertical stripes 8 pixels wide every 16, and a null image must all yield no
  // result.
  EXPECT_FALSE(decodeQrCode(blank));
  EXPECT_FALSE(decodeQrCode(stripes));
  EXPECT_FALSE(decodeQrCode(QImage()));
}

TEST(QrScan, TheFirstCodeFoundWinsAndLaterFramesAreIgnored) {
  test::app();
  share::ScanView view;
  QSignalSpy detected(&view, &share::ScanView::detected);
  QImage nothing(480, 480, QImage::Format_RGB32);
  nothing.fill(Qt::white);
  view.offerFrame(nothing);
  // Waiting for decoding to finish proves that an empty frame emits nothing.
  ASSERT_TRUE(test::waitUntil([&] { return !view.decoding(); }));
  EXPECT_EQ(detected.count(), 0);

  view.offerFrame(painted(QStringLiteral("FIRST234"), Qt::black, Qt::white));
  // A frame arriving while the first is decoded is skipped, not queued.
  view.offerFrame(painted(QStringLiteral("SKIPPED2"), Qt::black, Qt::white));
  // Only "FIRST234" may be reported. The frame offered during its decode is dropped, and the wait
  // allows up to 10000.
  ASSERT_TRUE(test::waitUntil([&] { return detected.count() > 0; }, 10000));
  EXPECT_TRUE(view.found());
  view.offerFrame(painted(QStringLiteral("LATER234"), Qt::black, Qt::white));
  // After a code is found, a new frame starts no decode.
  EXPECT_FALSE(view.decoding());
  ASSERT_EQ(detected.count(), 1);
  // front().front() is the first argument of the first emission.
  EXPECT_EQ(detected.front().front().toString(), QStringLiteral("FIRST234"));
  EXPECT_FALSE(view.hasCamera()) << "a found code releases the camera";
}

}  // namespace
}  // namespace velkan
