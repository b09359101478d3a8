/*
 * Draws the gauge as a button that holds a custom-painted strip and two label rows. The strip
 * reads the reading and the unknown flag from its gauge on every paint. setItems and setUnknown
 * therefore only store that state, set the count texts and ask the strip to repaint. restyle sets
 * the label colours through style sheets and runs again whenever the palette or style changes.
 */
#include "pages/quote_detail/indicator_gauge.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QVBoxLayout>
#include <algorithm>

#include "utils/format/format.h"

namespace velkan {
namespace {

constexpr int kBarTop = 6;  // the marker stands this far above the bar
constexpr int kBarHeight = 8;
constexpr int kMarkerWidth = 4;
constexpr int kMarkerHeight = 20;
// The marker is drawn from the strip's top, so it must fit inside the strip's fixed height (20 ≤
// 22).
static_assert(kMarkerHeight <= kBarTop + kBarHeight + 8);
const QColor kMarkerColor = QColor(0xFF, 0x98, 0x00);

}  // namespace

class IndicatorAnalysis::Strip : public QWidget {
 public:
  explicit Strip(IndicatorAnalysis* gauge) : QWidget(gauge), gauge_(gauge) {
    // The counts row follows 8 px under the bar; the marker's overhang fits in that gap.
    setFixedHeight(kBarTop + kBarHeight + 8);
    // Presses pass through the strip to the gauge button.
    setAttribute(Qt::WA_TransparentForMouseEvents);
  }
  // position is a fraction of the width, and the left edge is clamped to [0, width − 4]: with
  // width 200 and position 1.0 the marker sits at 196, and a width under 4 pins it at 0.
  double markerLeft() const {
    // The marker stays on the bar at the short end.
    return std::clamp(gauge_->reading().position * width(), 0.0, std::max(0.0, width() - double(kMarkerWidth)));
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    // Rise colour at the left and fall colour at the right, in the order of the 多 … 空 words below.
    QLinearGradient gradient(0, 0, width(), 0);
    gradient.setColorAt(0, kRiseColor);
    gradient.setColorAt(1, kFallColor);
    p.setBrush(gradient);
    p.drawRoundedRect(QRectF(0, kBarTop, width(), kBarHeight), kBarHeight, kBarHeight / 2.0);
    if (gauge_->unknown()) return;  // nothing leans either way
    p.setBrush(kMarkerColor);
    p.drawRoundedRect(QRectF(markerLeft(), 0, kMarkerWidth, kMarkerHeight), kMarkerWidth / 2.0, kMarkerWidth / 2.0);
  }

 private:
  IndicatorAnalysis* gauge_;
};

IndicatorAnalysis::IndicatorAnalysis(QWidget* parent) : QAbstractButton(parent) {
  setCursor(Qt::PointingHandCursor);
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  strip_ = new Strip(this);
  column->addWidget(strip_);

  // Adds one row with stretches between its labels, which pushes the first label to the left edge
  // and the last to the right.
  auto spread = [this, column](QList<QLabel*> labels) {
    auto* row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    for (int i = 0; i < labels.size(); ++i) {
      if (i > 0) row->addStretch(1);
      // Transparent so that a press on a label still reaches the button.
      labels[i]->setAttribute(Qt::WA_TransparentForMouseEvents);
      row->addWidget(labels[i]);
    }
    column->addLayout(row);
  };
  buy_ = new QLabel(this);
  hold_ = new QLabel(this);
  sell_ = new QLabel(this);
  QFont bold = font();
  bold.setBold(true);
  for (QLabel* l : {buy_, hold_, sell_}) l->setFont(bold);
  spread({buy_, hold_, sell_});
  words_ = {new QLabel(QStringLiteral("多"), this), new QLabel(QStringLiteral("中立"), this),
            new QLabel(QStringLiteral("空"), this)};
  spread(words_);
  // Starts from an empty verdict list, so the counts and colours are set before any data arrives.
  setItems({});
}

void IndicatorAnalysis::setItems(const std::vector<IndicatorAnalysisItem>& items) {
  // New items always leave the unknown state, so the marker is painted again.
  unknown_ = false;
  reading_ = readGauge(items);
  buy_->setText(QString::number(reading_.buy));
  hold_->setText(QString::number(reading_.hold));
  sell_->setText(QString::number(reading_.sell));
  restyle();
  // Only the strip repaints; the gauge itself paints nothing.
  strip_->update();
}

void IndicatorAnalysis::setUnknown() {
  unknown_ = true;
  // The reading is reset so that reading() holds no old counts while unknown.
  reading_ = {};
  for (QLabel* count : {buy_, hold_, sell_}) count->setText(utf8Text(kNoFigure));
  restyle();
  strip_->update();
}

double IndicatorAnalysis::markerLeft() const { return strip_->markerLeft(); }

// QAbstractButton requires a paintEvent; the strip and labels do all the drawing.
void IndicatorAnalysis::paintEvent(QPaintEvent*) {}  // the parts paint themselves

void IndicatorAnalysis::changeEvent(QEvent* event) {
  QAbstractButton::changeEvent(event);
  // The colours are baked into style sheets, so a palette or style change has to apply them again.
  if (event->type() == QEvent::PaletteChange || event->type() == QEvent::StyleChange) restyle();
}

void IndicatorAnalysis::restyle() {
  const QString hint = hintColor(this).name();
  const auto color = [](QLabel* l, const QString& c) { l->setStyleSheet(QStringLiteral("color: %1;").arg(c)); };
  color(buy_, kRiseColor.name());
  color(hold_, hint);
  color(sell_, kFallColor.name());
  color(words_[0], kRiseColor.name());
  color(words_[1], hint);
  color(words_[2], kFallColor.name());
}

}  // namespace velkan
