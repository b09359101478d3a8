// Cost of one globe frame: turn 32 chips, sort them by depth and paint them scaled and faded on
// a 500 px disc with its outline, against painting the same 32 pictures at their shown size
// without depth scale or fading. The goal is at most 1 ms per frame; the ratio is printed last.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "globe_view/globe_view.h"
#include "run_summary.h"
#include "utils/format/format.h"

namespace {

constexpr int kChips = 32;
constexpr int kSide = 500;

// A chip as the recommendations page makes it: a headline, the instrument and a price line,
// 60 px high, shown 36 px high.
QList<velkan::GlobeChild> chips() {
  QList<velkan::GlobeChild> list;
  QFont headline;
  headline.setPixelSize(16);
  QFont small;
  small.setPixelSize(12);
  for (int i = 0; i < kChips; ++i) {
    QPixmap picture(120, 60);
    picture.fill(Qt::transparent);
    QPainter p(&picture);
    p.setPen(QColor(0xE2, 0xE2, 0xE5));
    p.setFont(headline);
    p.drawText(QRect(0, 0, 120, 22), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("多头信号 %1").arg(i));
    p.setPen(QColor(0x8C, 0x91, 0x98));
    p.setFont(small);
    p.drawText(QRect(0, 22, 120, 18), Qt::AlignLeft | Qt::AlignVCenter,
               QStringLiteral("rb24%1").arg(i, 2, 10, QChar('0')));
    p.setPen(i % 2 ? velkan::kRiseColor : velkan::kFallColor);
    p.drawText(QRect(0, 40, 120, 20), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("3512  +1.%1%").arg(i % 10));
    p.end();
    list.append({picture, QSizeF(72, 36)});
  }
  return list;
}

const QList<velkan::GlobeChild>& sampleChips() {
  static const QList<velkan::GlobeChild> list = chips();
  return list;
}

void BM_GlobeFrame(benchmark::State& state) {
  velkan::GlobeView globe;
  QPalette dark = globe.palette();
  dark.setColor(QPalette::Window, QColor(0x19, 0x1C, 0x1E));
  dark.setColor(QPalette::Highlight, QColor(0x89, 0xCE, 0xFF));
  globe.setPalette(dark);
  globe.setParams({.backgroundColor = velkan::containerColor(true)});
  globe.resize(kSide, kSide);
  globe.setChildren(sampleChips());
  QImage image(kSide, kSide, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::black);
  const double step = 0.002 * std::sqrt(0.5);
  for (auto _ : state) {
    globe.rotate(step, step);
    globe.render(&image, QPoint(), QRegion(), QWidget::RenderFlags());
    benchmark::DoNotOptimize(image.constBits());
  }
}
BENCHMARK(BM_GlobeFrame)->Unit(benchmark::kMicrosecond);

void BM_PlainPictures(benchmark::State& state) {
  const auto& list = sampleChips();
  // The same places the globe gives its chips before it turns.
  const auto points = velkan::globe::placeOnSphere(kChips, kSide);
  QImage image(kSide, kSide, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::black);
  for (auto _ : state) {
    QPainter p(&image);
    for (int i = 0; i < kChips; ++i) {
      const auto& point = points[static_cast<std::size_t>(i)];
      const QRectF target(QPointF((kSide + point.x) / 2 - 10, (kSide + point.y) / 2 - 8), list[i].size);
      p.drawPixmap(target, list[i].picture, QRectF(list[i].picture.rect()));
    }
    p.end();
    benchmark::DoNotOptimize(image.constBits());
  }
}
BENCHMARK(BM_PlainPictures)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  // The frame time and its ratio to the plain pictures, after the table.
  return velkan::bench::runWithSummary(&argc, argv, [](const velkan::bench::RunFigures& figures) {
    const double frame = figures.seconds("BM_GlobeFrame"), plain = figures.seconds("BM_PlainPictures");
    if (frame <= 0 || plain <= 0) return;
    std::printf("globe frame: %.3f ms (goal <= 1 ms), plain pictures: %.3f ms, ratio frame / plain: %.2f\n",
                frame * 1e3, plain * 1e3, frame / plain);
  });
}
