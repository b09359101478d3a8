#include "pages/candlestick/current_info.h"

#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>
#include <cmath>

#include "framework/registry.h"
#include "pages/candlestick/candlestick_chart_controller.h"
#include "pages/candlestick/cell_grid.h"
#include "pages/candlestick/page_icons.h"
#include "utils/format/format.h"
#include "utils/format/number_text.h"
#include "widgets/stale_mark.h"
#include "widgets/wiki_tip.h"

namespace velkan {

namespace {

using goproto::quant::quote::BarInfo;
using goproto::quant::quote_stat::TQuoteInfo;

// The rows of the expanded grid that come from the newest bar, before any option's.
constexpr qsizetype kHeaderBarRows = 7;

CurrentOptionSource& optionSource() {
  static CurrentOptionSource source;
  return source;
}

const CurrentOption* currentOption() { return optionSource() ? optionSource()() : nullptr; }

QLabel* sized(QLabel* label, int pointSize, QFont::Weight weight = QFont::Normal) {
  QFont f = label->font();
  f.setPointSize(pointSize);
  f.setWeight(weight);
  label->setFont(f);
  return label;
}

void setTextColor(QLabel* label, const QColor& color) {
  QPalette p = label->palette();
  p.setColor(QPalette::WindowText, color);
  label->setPalette(p);
}

QFrame* divider() {
  auto* line = new QFrame;
  line->setFrameShape(QFrame::HLine);
  line->setFrameShadow(QFrame::Plain);
  return line;
}

}  // namespace

// Lies over the header while no bar has arrived: the header's background over each text and a
// grey bar where the text is. Clicks go through to the toggle.
class CurrentInfo::Placeholders : public QWidget {
 public:
  explicit Placeholders(CurrentInfo* header) : QWidget(header), header_(header) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor grey = isDark(this) ? QColor(255, 255, 255, 40) : QColor(0, 0, 0, 28);
    for (QLabel* label : header_->textLabels()) {
      if (!label->isVisibleTo(header_)) continue;
      const QRect r(label->mapTo(header_, QPoint(0, 0)), label->size());
      const int w = std::clamp(label->fontMetrics().horizontalAdvance(label->text()), 24, std::max(24, r.width()));
      const int h = std::max(6, label->fontMetrics().height() * 2 / 3);
      const int x = (label->alignment() & Qt::AlignRight) ? r.right() - w : r.left();
      p.fillRect(r, header_->palette().color(QPalette::Window));
      p.setPen(Qt::NoPen);
      p.setBrush(grey);
      p.drawRoundedRect(QRectF(x, r.center().y() - h / 2.0, w, h), 3, 3);
    }
  }

 private:
  CurrentInfo* header_;
};

void setCurrentOptionSource(CurrentOptionSource source) { optionSource() = std::move(source); }

double changePercent(double close, double preSettlement) {
  return priceDifference(close, preSettlement) / preSettlement * 100;
}

QString changeText(double percent) { return changePercentText(percent, true); }

CurrentInfo::CurrentInfo(QWidget* parent) : QWidget(parent), c_(Registry::find<CandlestickChartController>()) {
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(12, 8, 12, 0);
  column->setSpacing(4);

  // First row: price and change at the left, the block of four items at the right.
  auto* first = new QHBoxLayout;
  auto* left = new QVBoxLayout;
  left->setSpacing(0);
  price_ = sized(new QLabel, 24, QFont::Medium);
  price_->setObjectName(QStringLiteral("currentPrice"));
  change_ = sized(new QLabel(QStringLiteral("0%")), 12);
  left->addWidget(price_);
  auto* changeRow = new QHBoxLayout;
  changeRow->setSpacing(8);
  changeRow->addWidget(change_);
  stale_ = new StaleMark(staleQuotesText());
  changeRow->addWidget(stale_, 0, Qt::AlignBottom);
  changeRow->addStretch(1);
  left->addLayout(changeRow);
  first->addLayout(left);
  first->addStretch(1);
  auto* block = new QWidget;
  block->setFixedWidth(kBlockWidth);
  auto* blockGrid = new QGridLayout(block);
  blockGrid->setContentsMargins(0, 0, 0, 0);
  blockGrid->setHorizontalSpacing(4);
  blockGrid->setVerticalSpacing(2);
  const char16_t* labels[] = {u"最高价", u"成交量", u"最低价", u"成交额"};
  for (int k = 0; k < 4; ++k) {
    // A header item: the label in the hint colour over its value, both at the right.
    auto* item = new QVBoxLayout;
    item->setSpacing(0);
    auto* label = sized(new QLabel(QString::fromUtf16(labels[k])), 10);
    setTextColor(label, hintColor(this));
    auto* value = sized(new QLabel, 10);
    // Compact figures end in 万 or 亿, whose font stands taller than the digits: the value keeps
    // that height from the start, so that the first bar moves nothing under the header.
    value->setText(QStringLiteral("0万"));
    value->setMinimumHeight(value->sizeHint().height());
    label->setAlignment(Qt::AlignRight);
    value->setAlignment(Qt::AlignRight);
    item->addWidget(label);
    item->addWidget(value);
    blockGrid->addLayout(item, k / 2, k % 2);
    headItems_.append(qMakePair(label, value));
  }
  first->addWidget(block);
  column->addLayout(first);

  details_ = new QWidget;
  auto* detailColumn = new QVBoxLayout(details_);
  detailColumn->setContentsMargins(0, 0, 0, 0);
  detailColumn->setSpacing(4);
  detailColumn->addWidget(divider());
  grid_ = new CellGrid({.maxCellWidth = 200, .cellHeight = 20, .gapAcross = 16, .gapDown = 0});
  detailColumn->addWidget(grid_);
  helpRow_ = new QWidget;
  auto* help = new QHBoxLayout(helpRow_);
  help->setContentsMargins(0, 0, 0, 0);
  help->addStretch(1);
  auto* helpText = sized(new QLabel(QStringLiteral("数据项说明")), kHelpTextSize);
  setTextColor(helpText, hintColor(this));
  help->addWidget(helpText);
  help->addWidget(new WikiTip(QStringLiteral("blog/174")));
  detailColumn->addWidget(helpRow_);
  detailColumn->addWidget(divider());
  column->addWidget(details_);

  toggle_ = new QToolButton;
  toggle_->setObjectName(QStringLiteral("currentInfoToggle"));
  toggle_->setAutoRaise(true);
  toggle_->setFixedHeight(kToggleHeight);
  toggle_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  toggle_->setIconSize({kToggleHeight - 4, kToggleHeight - 4});
  connect(toggle_, &QToolButton::clicked, this, [this] { setExpanded(!expanded_); });
  column->addWidget(toggle_);

  placeholders_ = new Placeholders(this);
  watch(
      this, [this] { rebuild(); }, c_.newestBar, c_.newestBarStale);
}

bool CurrentInfo::placeholders() const { return !placeholders_->isHidden(); }

void CurrentInfo::setExpanded(bool expanded) {
  if (expanded_ == expanded) return;
  expanded_ = expanded;
  rebuild();
}

void CurrentInfo::rebuild() {
  // The option of the detail page may come and go while the header lives.
  const CurrentOption* option = currentOption();
  disconnect(optionWatch_);
  if (option) optionWatch_ = connect(option->notifier(), &Notifier::changed, this, [this] { rebuild(); });

  const BarInfo* bar = c_.newestBar() ? &*c_.newestBar() : nullptr;
  placeholders_->setVisible(bar == nullptr);
  placeholders_->raise();
  if (!bar) {
    price_->setText(QStringLiteral("0"));
    change_->setText(QStringLiteral("0%"));
    setTextColor(price_, palette().color(QPalette::WindowText));
    setTextColor(change_, palette().color(QPalette::WindowText));
    for (auto& [label, value] : headItems_) value->setText(QStringLiteral("0"));
  } else {
    const double pct = changePercent(bar->close(), bar->presettlementprice());
    // A change not known is no rise and no fall: the price and "--" in the text colour.
    const QColor c = std::isnan(pct) ? palette().color(QPalette::WindowText) : pct > 0 ? kRiseColor : kFallColor;
    price_->setText(decimal(bar->close(), FigureKind::price));
    change_->setText(changeText(pct));
    setTextColor(price_, c);
    setTextColor(change_, c);
    headItems_[0].second->setText(decimal(bar->high(), FigureKind::price));
    headItems_[1].second->setText(compactDecimal(bar->volume(), FigureKind::volume));
    headItems_[2].second->setText(decimal(bar->low(), FigureKind::price));
    // A turnover is money that changed hands, never below 0.
    headItems_[3].second->setText(compactDecimal(bar->amount(), FigureKind::holding));
  }
  const TQuoteInfo* shown = option && (*option)() ? &*(*option)() : nullptr;
  details_->setVisible(expanded_);
  if (expanded_) rebuildGrid(bar, shown);
  // The bar's figures are the last that arrived while their refresh fails: drawn as old, with the
  // mark beside them, as the quote lists show theirs.
  const bool old = bar && c_.newestBarStale();
  stale_->setStale(old);
  showAsOld(price_, old);
  showAsOld(change_, old);
  for (const auto& [label, value] : headItems_) showAsOld(value, old);
  // The expanded grid's rows from the bar; an option's figures come from elsewhere.
  for (qsizetype i = 0; i < std::min<qsizetype>(gridItems_.size(), kHeaderBarRows); ++i)
    showAsOld(gridItems_[i].second, old);
  helpRow_->setVisible(expanded_ && shown);
  const QColor iconColor = palette().color(QPalette::WindowText);
  toggle_->setIcon(expanded_ ? candlestick_icons::expandLess(iconColor) : candlestick_icons::expandMore(iconColor));
  placeholders_->update();
}

void CurrentInfo::rebuildGrid(const BarInfo* bar, const TQuoteInfo* option) {
  const BarInfo empty;
  const BarInfo& b = bar ? *bar : empty;
  QList<std::pair<QString, QString>> rows = {
      {QStringLiteral("开盘价"), decimal(b.open(), FigureKind::price)},
      {QStringLiteral("跌停价"), decimal(b.downlimit(), FigureKind::price)},
      {QStringLiteral("涨停价"), decimal(b.uplimit(), FigureKind::price)},
      {QStringLiteral("持仓量"), decimal(b.openinterest(), FigureKind::volume)},
      {QStringLiteral("昨收价"), decimal(b.preclose(), FigureKind::price)},
      {QStringLiteral("昨结价"), decimal(b.presettlementprice(), FigureKind::price)},
      {QStringLiteral("今结价"), decimal(b.settlementprice(), FigureKind::price)},
  };
  if (option) {
    const TQuoteInfo& o = *option;
    // Without a previous settlement there is no amplitude either: "--".
    const double amplitude = std::abs(changePercent(o.close(), o.presettlementprice())) / 100;
    rows += {
        {QStringLiteral("振幅"), percent(amplitude)},
        {QStringLiteral("隐含波动率"), percent(o.impliedvolatility())},
        {QStringLiteral("理论价格"), decimal(o.theoreticalprice(), FigureKind::price)},
        {QStringLiteral("杠杆比率"), decimal(o.leverage())},
        {QStringLiteral("溢价率"), percent(o.premiumratio())},
        {QStringLiteral("真实杠杆率"), decimal(o.realleverage())},
        {QStringLiteral("内在价值"), decimal(o.underlyingprice())},
        {QStringLiteral("时间价值"), decimal(o.timevalue())},
        {QStringLiteral("Delta"), decimal(o.delta())},
        {QStringLiteral("Gamma"), decimal(o.gamma())},
        {QStringLiteral("Theta"), decimal(o.theta())},
        {QStringLiteral("Vega"), decimal(o.vega())},
    };
  }
  QList<QWidget*> cells;
  gridItems_.clear();
  for (const auto& [labelText, valueText] : rows) {
    // A grid item: the label at the left in the hint colour, the value at the right.
    auto* cell = new QWidget;
    auto* line = new QHBoxLayout(cell);
    line->setContentsMargins(0, 0, 0, 0);
    auto* label = sized(new QLabel(labelText), 10);
    setTextColor(label, hintColor(this));
    auto* value = sized(new QLabel(valueText), 10);
    line->addWidget(label);
    line->addStretch(1);
    line->addWidget(value);
    cells.append(cell);
    gridItems_.append(qMakePair(label, value));
  }
  grid_->setCells(cells);
}

QList<std::pair<QString, QString>> CurrentInfo::items() const {
  QList<std::pair<QString, QString>> out;
  for (const auto& [label, value] : headItems_) out.append({label->text(), value->text()});
  if (expanded_)
    for (const auto& [label, value] : gridItems_) out.append({label->text(), value->text()});
  return out;
}

QList<QLabel*> CurrentInfo::textLabels() const {
  QList<QLabel*> out{price_, change_};
  for (const auto& [label, value] : headItems_) out << label << value;
  if (expanded_)
    for (const auto& [label, value] : gridItems_) out << label << value;
  return out;
}

void CurrentInfo::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  placeholders_->setGeometry(rect());
}

}  // namespace velkan
