/*
 * Builds the quote detail's analysis tab and the indicator detail sheet it opens. Analysis
 * registers its own AnalysisController and looks up the QuoteChart, which may be absent, in the
 * registry. Watches on the controller's score, failure flag and rank choice redraw the two score
 * bars and the rank list. Watches on the chart's verdicts fill the indicator gauge and its
 * skeleton. Loading starts at once, or on every instrument switch when a quote detail controller
 * is registered. The two cards stack on narrow widths and sit side by side, styled as cards, on
 * wide ones, and clicking the gauge opens IndicatorAnalysisDetail in a bottom overlay.
 */
#include "pages/quote_detail/analysis.h"

#include <QButtonGroup>
#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

#include "framework/overlay.h"
#include "framework/page.h"
#include "framework/registry.h"
#include "grpc/gateway_error.h"
#include "pages/quote_detail/analysis_controller.h"
#include "pages/quote_detail/quote_chart.h"
#include "pages/quote_detail/quote_detail_controller.h"
#include "utils/format/format.h"
#include "widgets/app_bar.h"
#include "widgets/no_data_text.h"
#include "widgets/shrink_label.h"
#include "widgets/skeleton.h"
#include "widgets/tip.h"
#include "widgets/wiki_tip.h"

namespace velkan {
namespace {

constexpr int kRowHeight = 32;
constexpr int kRankWidth = 50;
// Indexed by the rank choice 0 to 2, both for the segment buttons and for the rank column title;
// showRanks clamps the choice before indexing.
const char* const kRankNames[] = {"多单", "空单", "成交量"};

QString colorStyle(const QColor& color) { return QStringLiteral("color: %1;").arg(color.name()); }

QLabel* rightAligned(const QString& text, QWidget* parent) {
  auto* label = new QLabel(text, parent);
  label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  return label;
}

// A title with its information tip.
QWidget* titleRow(const QString& title, const QString& tip, QWidget* parent) {
  auto* row = new QWidget(parent);
  auto* layout = new QHBoxLayout(row);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(4);
  auto* label = new QLabel(title, row);
  QFont bold = label->font();
  bold.setBold(true);
  label->setFont(bold);
  layout->addWidget(label);
  layout->addWidget(new Tip(tip, {}, row));
  layout->addStretch(1);
  return row;
}

// Any trend other than buy or sell, hold included, reads as neutral.
QString verdictText(IndicatorTrend trend) {
  switch (trend) {
    case IndicatorTrend::buy:
      return QStringLiteral("买");
    case IndicatorTrend::sell:
      return QStringLiteral("卖");
    case IndicatorTrend::hold:
      break;
  }
  return QStringLiteral("中立");
}

// Bars the chart could not draw (prices that are none or cannot be true) give no indicator a
// value, and a verdict without one is no verdict, neutral or other: then nothing is known.
bool verdictsKnown(const std::vector<IndicatorAnalysisItem>& items) {
  // A single finite value is enough for the list to count as known. The list is unknown only when
  // every value is NaN or infinite, and an empty list is also unknown.
  return std::any_of(items.begin(), items.end(), [](const IndicatorAnalysisItem& i) { return std::isfinite(i.value); });
}

// Hold and any other trend take the hint colour passed in, so the caller decides it from the
// current palette.
QColor verdictColor(IndicatorTrend trend, const QColor& hint) {
  if (trend == IndicatorTrend::buy) return kRiseColor;
  if (trend == IndicatorTrend::sell) return kFallColor;
  return hint;
}

}  // namespace

PositionItem::PositionItem(const goproto::quant::db_model::FuturesPositionRankInfo& info, QWidget* parent)
    : QWidget(parent) {
  setFixedHeight(kRowHeight);
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(0, 0, 0, 0);
  auto* rank = new QLabel(utf8Text(rankText(info.rank())), this);
  rank->setFixedWidth(kRankWidth);
  row->addWidget(rank);
  auto* name = new ShrinkLabel(QString::fromStdString(info.orgname()), 14, this);
  name->setMinimumPixelSize(8);
  row->addWidget(name, 2);
  row->addWidget(rightAligned(utf8Text(rankQuantityText(info.qty())), this), 1);
  const QString change = utf8Text(rankChangeText(info.changeqty()));
  change_ = rightAligned(change, this);
  // A change that cannot be true is no rise or fall.
  const QColor tone = change == utf8Text(kNoFigure) ? hintColor(this) : info.changeqty() > 0 ? kRiseColor : kFallColor;
  change_->setStyleSheet(colorStyle(tone));
  row->addWidget(change_, 1);
}

IndicatorAnalysisDetail::IndicatorAnalysisDetail(QuoteChart* chart, QWidget* parent) : QWidget(parent), chart_(chart) {
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  auto* bar = new AppBar(QStringLiteral("指标分析"), this);
  column->addWidget(bar);
  auto* scroll = new QScrollArea(this);
  scroll->setWidgetResizable(true);
  scroll->setFrameShape(QFrame::NoFrame);
  auto* body = new QWidget;
  auto* padded = new QVBoxLayout(body);
  padded->setContentsMargins(16, 16, 16, 16);
  padded->setSpacing(8);
  auto* header = new QWidget(body);
  auto* headerRow = new QHBoxLayout(header);
  headerRow->setContentsMargins(0, 0, 0, 0);
  const QString hint = colorStyle(hintColor(this));
  auto* indicator = new QLabel(QStringLiteral("指标"), header);
  auto* value = new QLabel(QStringLiteral("值"), header);
  auto* action = rightAligned(QStringLiteral("操作"), header);
  for (QLabel* l : {indicator, value, action}) l->setStyleSheet(hint);
  headerRow->addWidget(indicator, 2);
  headerRow->addWidget(value, 1);
  headerRow->addWidget(action, 1);
  padded->addWidget(header);
  list_ = new QVBoxLayout;
  list_->setSpacing(0);
  padded->addLayout(list_);
  padded->addStretch(1);
  scroll->setWidget(body);
  column->addWidget(scroll, 1);
  // Without a chart nothing is watched, and the list stays empty, because rebuild also returns
  // early.
  if (chart_) {
    QuoteChart* c = chart_;
    watch(
        this, [this] { rebuild(); }, c->indicatorAnalysis);
  }
}

QList<QStringList> IndicatorAnalysisDetail::rows() const { return rows_; }

void IndicatorAnalysisDetail::rebuild() {
  // Each row widget is deleted together with its layout item, and rows_ is cleared with them so
  // rows() always matches what is displayed.
  while (QLayoutItem* item = list_->takeAt(0)) {
    delete item->widget();
    delete item;
  }
  rows_.clear();
  if (!chart_) return;
  const QColor hint = hintColor(this);
  for (const IndicatorAnalysisItem& item : chart_->indicatorAnalysis()) {
    auto* row = new QWidget;
    row->setFixedHeight(kRowHeight);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* nameCell = new QWidget(row);
    auto* nameRow = new QHBoxLayout(nameCell);
    nameRow->setContentsMargins(0, 0, 0, 0);
    nameRow->setSpacing(4);
    const QString name = QString::fromStdString(item.name);
    nameRow->addWidget(new QLabel(name, nameCell));
    nameRow->addWidget(new WikiTip(QString::fromStdString(item.wikiKey), nameCell));
    nameRow->addStretch(1);
    layout->addWidget(nameCell, 2);
    const QString value = decimal(item.value);
    layout->addWidget(new QLabel(value, row), 1);
    auto* verdict = rightAligned(verdictText(item.trend), row);
    verdict->setStyleSheet(colorStyle(verdictColor(item.trend, hint)));
    layout->addWidget(verdict, 1);
    list_->addWidget(row);
    // rows_ records the texts as displayed, in the chart's order: name, formatted value and
    // verdict word.
    rows_.push_back({name, value, verdict->text()});
  }
}

// The controller is put into the registry and controller_ keeps the pointer put returns. The chart
// lookup may give null, and the later chart watches check for that.
Analysis::Analysis(QWidget* parent)
    : QWidget(parent),
      controller_(Registry::put(std::make_unique<AnalysisController>())),
      chart_(Registry::findOrNull<QuoteChart>()) {
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);

  scroll_ = new QScrollArea;
  scroll_->setWidgetResizable(true);
  scroll_->setFrameShape(QFrame::NoFrame);
  scroll_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  body_ = new QWidget;
  // Starts top to bottom; placeColumns switches the direction once the first resize shows how wide
  // the tab is.
  auto* columns = new QBoxLayout(QBoxLayout::TopToBottom, body_);
  columns->setContentsMargins(16, 16, 16, 16);

  // The analysis column.
  analysisCard_ = new QFrame(body_);
  analysisCard_->setObjectName(QStringLiteral("analysisCard"));
  auto* analysis = new QVBoxLayout(analysisCard_);
  analysis->setSpacing(0);
  analysis->addWidget(titleRow(QStringLiteral("AI 分析"),
                               QStringLiteral("根据交易所提供的交易数据经AI多因子分析，推算出该合约多空交易比例。"),
                               analysisCard_));
  analysis->addSpacing(8);
  scores_ = new PKBar(analysisCard_);
  analysis->addWidget(scores_);
  analysis->addSpacing(32);
  analysis->addWidget(titleRow(
      QStringLiteral("技术指标"),
      QStringLiteral("根据各指标分析多空结论（具体可见各指标结果），经综合计算后显示多空实时指标。"), analysisCard_));
  analysis->addSpacing(8);
  gauge_ = new IndicatorAnalysis(analysisCard_);
  // Every click on the gauge opens a new detail sheet through openDetail.
  connect(gauge_, &QAbstractButton::clicked, this, &Analysis::openDetail);
  // Until the chart's bars are in, its verdicts are not known: the gauge is a placeholder, not
  // counts of none.
  gaugeSkeleton_ = new Skeleton(gauge_, analysisCard_);
  analysis->addWidget(gaugeSkeleton_);
  analysis->addSpacing(32);
  analysis->addWidget(
      titleRow(QStringLiteral("机构持仓"), QStringLiteral("多空交易排名前20的机构持仓数据。"), analysisCard_));
  analysis->addSpacing(8);
  positions_ = new PKBar(analysisCard_);
  analysis->addWidget(positions_);
  columns->addWidget(analysisCard_, 1, Qt::AlignTop);

  // The rank column.
  rankCard_ = new QFrame(body_);
  rankCard_->setObjectName(QStringLiteral("rankCard"));
  auto* rank = new QVBoxLayout(rankCard_);
  rank->setSpacing(0);
  auto* segments = new QWidget(rankCard_);
  auto* segmentRow = new QHBoxLayout(segments);
  segmentRow->setContentsMargins(0, 0, 0, 0);
  segmentRow->setSpacing(0);
  choices_ = new QButtonGroup(this);
  for (int i = 0; i < 3; ++i) {
    auto* button = new QPushButton(QString::fromUtf8(kRankNames[i]), segments);
    button->setCheckable(true);
    button->setCursor(Qt::PointingHandCursor);
    choices_->addButton(button, i);
    segmentRow->addWidget(button, 1);
  }
  // A click only sets the controller's rank choice. The checked button, the column title and the
  // rows follow through the watch that calls showRanks.
  connect(choices_, &QButtonGroup::idClicked, this, [this](int id) { controller_->rankChoice.set(id); });
  rank->addWidget(segments);

  rankHeader_ = new QWidget(rankCard_);
  rankHeader_->setFixedHeight(kRowHeight);
  auto* headerRow = new QHBoxLayout(rankHeader_);
  headerRow->setContentsMargins(0, 0, 0, 0);
  auto* rankLabel = new QLabel(QStringLiteral("排名"), rankHeader_);
  rankLabel->setFixedWidth(kRankWidth);
  headerRow->addWidget(rankLabel);
  headerRow->addWidget(new QLabel(QStringLiteral("机构"), rankHeader_), 2);
  rankTitle_ = rightAligned({}, rankHeader_);
  headerRow->addWidget(rankTitle_, 1);
  headerRow->addWidget(rightAligned(QStringLiteral("增减"), rankHeader_), 1);
  rank->addWidget(rankHeader_);
  rankList_ = new QVBoxLayout;
  rankList_->setSpacing(0);
  rank->addLayout(rankList_);
  // Shown only when showRanks built no row; its text is replaced there according to the failure
  // flag.
  empty_ = new QLabel(QStringLiteral("暂无数据"), rankCard_);
  empty_->setAlignment(Qt::AlignCenter);
  empty_->setMinimumHeight(kRowHeight);
  rank->addWidget(empty_);
  columns->addWidget(rankCard_, 1, Qt::AlignTop);
  columns->addStretch(0);

  scroll_->setWidget(body_);
  // The whole scroll area sits under a skeleton that showScores keeps loading until the controller
  // holds a score.
  skeleton_ = new Skeleton(scroll_, this);
  outer->addWidget(skeleton_);
  restyle();

  AnalysisController* c = controller_;
  // Both watches also react to failed, so a failed load turns the bars unknown and gives the rank
  // list its failure text.
  watch(
      this, [this] { showScores(); }, c->score, c->failed);
  watch(
      this, [this] { showRanks(); }, c->score, c->rankChoice, c->failed);
  if (chart_) {
    QuoteChart* chart = chart_;
    watch(
        gauge_,
        [this] {
          // The gauge goes unknown when the chart's verdicts failed or no indicator has a finite
          // value. Only otherwise does it get the items.
          if (chart_->verdictsFailed() || !verdictsKnown(chart_->indicatorAnalysis()))
            gauge_->setUnknown();
          else
            gauge_->setItems(chart_->indicatorAnalysis());
        },
        chart->indicatorAnalysis, chart->verdictsFailed);
    // The gauge's own skeleton follows only the chart's pending flag, separately from the
    // card-wide skeleton that waits for the score.
    watch(
        gauge_, [this] { gaugeSkeleton_->setLoading(chart_->verdictsPending()); }, chart->verdictsPending);
  }
  // Asked at once, and again for every instrument the page switches to.
  if (auto* detail = Registry::findOrNull<QuoteDetailController>())
    watch(
        this, [this] { reload(); }, detail->switches);
  else
    reload();
}

QList<QAbstractButton*> Analysis::rankChoices() const { return choices_->buttons(); }
QList<PositionItem*> Analysis::rankRows() const { return rows_; }

// The exchange and instrument are read from the chart at call time, so each switch asks for
// whatever the chart names by then.
void Analysis::reload() {
  // A chart that names no instrument yet (the page is still being built) has nothing to ask for.
  if (chart_ && controller_ && !chart_->instrumentId().empty())
    controller_->load(chart_->exchangeId(), chart_->instrumentId());
}

void Analysis::showScores() {
  const auto& score = controller_->score();
  // Loading ends as soon as a score value is held. The failure flag is read only after that, so a
  // failure without any score value keeps the skeleton.
  skeleton_->setLoading(!score.has_value());
  if (!score) return;
  // Scores that could not be loaded are not known: never an even split.
  if (controller_->failed()) {
    scores_->setUnknown();
    positions_->setUnknown();
    return;
  }
  // The first bar takes the AI recommendation's long and short scores, and the second takes the
  // long and short positions from the position statistics.
  scores_->setValues(score->airecommendinfo().longscore(), score->airecommendinfo().shortscore());
  positions_->setValues(score->positionstat().longposition(), score->positionstat().shortposition());
}

void Analysis::showRanks() {
  // Clamping keeps the array index valid: a choice of -1 reads as 0 and a choice of 5 reads as 2.
  const int choice = std::clamp(controller_->rankChoice(), 0, 2);
  // The group is exclusive, so checking this button unchecks the previously checked one.
  if (QAbstractButton* b = choices_->button(choice)) b->setChecked(true);
  rankTitle_->setText(QString::fromUtf8(kRankNames[choice]));
  // Old rows are deleted and rebuilt from scratch each time the score, the choice or the failure
  // flag changes.
  for (PositionItem* row : rows_) delete row;
  rows_.clear();
  const auto& score = controller_->score();
  if (score) {
    // The long and short choices pick the buy and sell rank lists; any other clamped choice gets
    // the volume list.
    const auto& list = choice == AnalysisController::longPositions    ? score->buyranklist()
                       : choice == AnalysisController::shortPositions ? score->sellranklist()
                                                                      : score->volumeranklist();
    for (const auto& info : list) {
      auto* row = new PositionItem(info, rankCard_);
      rankList_->addWidget(row);
      rows_.push_back(row);
    }
  }
  // The label shows whenever no row was built, including when no score is held yet. Its text
  // follows the failure flag through noDataText.
  empty_->setText(noDataText(controller_->failed()));
  empty_->setVisible(rows_.isEmpty());
}

void Analysis::openDetail() {
  // Each click builds a new detail sheet on the chart pointer, which may be null and then gives an
  // empty list.
  auto* detail = new IndicatorAnalysisDetail(chart_);
  detail->setAutoFillBackground(true);
  detail->setBackgroundRole(QPalette::Window);
  new Overlay(detail, Overlay::Placement::Bottom, true);
}

void Analysis::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  placeColumns();
}

void Analysis::changeEvent(QEvent* event) {
  // A palette change must restyle, because the colours are written into style sheets and do not
  // follow the palette by themselves.
  QWidget::changeEvent(event);
  if (event->type() == QEvent::PaletteChange) restyle();
}

void Analysis::placeColumns() {
  const bool wide = lg(this);
  // The layout is only redone when the wide test flips. placed_ makes the first resize always
  // apply it, even if that size is narrow.
  if (placed_ && wide == wide_) return;
  placed_ = true;
  wide_ = wide;
  auto* columns = static_cast<QBoxLayout*>(body_->layout());
  columns->setDirection(wide ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom);
  columns->setSpacing(wide ? 16 : 32);
  // Inner padding is added only in the wide layout, where the cards get a background that needs
  // it.
  const int inner = wide ? 16 : 0;
  analysisCard_->layout()->setContentsMargins(inner, inner, inner, inner);
  rankCard_->layout()->setContentsMargins(inner, inner, inner, inner);
  restyle();
}

void Analysis::restyle() {
  // Only the wide layout gets a card background and rounded corners; narrow widths get an empty
  // rule, so the cards blend into the page.
  const QString card =
      wide_ ? QStringLiteral("background: %1; border-radius: 8px;").arg(containerColor(isDark(this)).name())
            : QString();
  analysisCard_->setStyleSheet(QStringLiteral("#analysisCard { %1 }").arg(card));
  rankCard_->setStyleSheet(QStringLiteral("#rankCard { %1 }").arg(card));
  const QString hint = colorStyle(hintColor(this));
  // The header labels are found as children at call time, so the header's one text that showRanks
  // updates keeps the hint colour too.
  for (QLabel* l : rankHeader_->findChildren<QLabel*>()) l->setStyleSheet(hint);
  empty_->setStyleSheet(hint);
  // The rank segment buttons are outlined in the highlight colour, and the checked one is filled
  // with it.
  const QColor primary = palette().color(QPalette::Highlight);
  for (QAbstractButton* b : choices_->buttons())
    b->setStyleSheet(QStringLiteral("QPushButton { border: 1px solid %1; padding: 4px 8px; background: transparent; }"
                                    "QPushButton:checked { background: %1; color: %2; }")
                         .arg(primary.name(), palette().color(QPalette::HighlightedText).name()));
}

}  // namespace velkan
