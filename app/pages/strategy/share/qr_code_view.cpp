#include "pages/strategy/share/qr_code_view.h"

#include <ZXing/BitMatrix.h>
#include <ZXing/MultiFormatWriter.h>

#include <QPainter>
#include <exception>

namespace velkan {
namespace {
// Modules of light space on each side, as the format asks for.
constexpr int kQuietModules = 4;
}  // namespace

QrCodeView::QrCodeView(const QString& payload, QWidget* parent) : QWidget(parent), payload_(payload) {
  setObjectName(QStringLiteral("shareQrCode"));
  setFixedSize(kSide, kSide);
  try {
    // Margin 0 and no size: one matrix cell per module, scaled when painted.
    const ZXing::BitMatrix matrix = ZXing::MultiFormatWriter(ZXing::BarcodeFormat::QRCode)
                                        .setMargin(0)
                                        .setEncoding(ZXing::CharacterSet::UTF8)
                                        .encode(payload.toStdString(), 0, 0);
    modules_ = matrix.width();
    dark_.resize(std::size_t(modules_) * std::size_t(modules_));
    for (int y = 0; y < modules_; ++y)
      for (int x = 0; x < modules_; ++x)
        dark_[std::size_t(y) * std::size_t(modules_) + std::size_t(x)] = matrix.get(x, y);
  } catch (const std::exception&) {
    // A text too long for any version: nothing is painted.
    modules_ = 0;
  }
}

void QrCodeView::paintEvent(QPaintEvent*) {
  if (modules_ == 0) return;
  QPainter p(this);
  const double cell = double(kSide) / (modules_ + 2 * kQuietModules);
  const double origin = (kSide - cell * modules_) / 2;
  const QColor ink = palette().color(QPalette::WindowText);
  // Adjacent modules overlap by a hair so no seams show between them when scaled.
  for (int y = 0; y < modules_; ++y)
    for (int x = 0; x < modules_; ++x)
      if (dark_[std::size_t(y) * std::size_t(modules_) + std::size_t(x)])
        p.fillRect(QRectF(origin + x * cell, origin + y * cell, cell + 0.5, cell + 0.5), ink);
}

}  // namespace velkan
