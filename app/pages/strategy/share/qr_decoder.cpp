/*
 * Reads a QR code with ZXing from a grayscale copy of the image. If that finds nothing, it reads
 * the same copy again with its pixels inverted.
 */
#include "pages/strategy/share/qr_decoder.h"

#include <ZXing/ReadBarcode.h>

namespace velkan {
namespace {

std::optional<QString> read(const QImage& gray) {
  // bytesPerLine is passed as the row stride because Qt pads each scan line, so the width alone
  // would misplace rows.
  const ZXing::ImageView view(gray.constBits(), gray.width(), gray.height(), ZXing::ImageFormat::Lum,
                              int(gray.bytesPerLine()));
  ZXing::DecodeHints hints;
  hints.setFormats(ZXing::BarcodeFormat::QRCode);
  hints.setTryHarder(true);
  const ZXing::Result result = ZXing::ReadBarcode(view, hints);
  if (!result.isValid()) return std::nullopt;
  return QString::fromStdString(result.text());
}

}  // namespace

std::optional<QString> decodeQrCode(const QImage& image) {
  if (image.isNull()) return std::nullopt;
  QImage gray = image.convertToFormat(QImage::Format_Grayscale8);
  if (auto text = read(gray)) return text;
  gray.invertPixels();
  return read(gray);
}

}  // namespace velkan
