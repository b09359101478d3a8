#include "pages/recommend/recommend_page.h"

#include <QEvent>
#include <QLabel>
#include <QVBoxLayout>
#include <algorithm>

#include "globe_view/globe_view.h"
#include "pages/quote_detail/open_quote_detail.h"
#include "pages/quotes/quotes_controller.h"
#include "pages/recommend/ai_general_stat_item.h"
#include "pages/recommend/globe_recommend_items.h"
#include "pages/recommend/prediction_stat.h"
#include "pages/recommend/recommend_list_item.h"
#include "pages/recommend/recommend_requests.h"
#include "utils/format/format.h"
#include "widgets/flow_layout.h"
#include "widgets/load_failure.h"
#include "widgets/loading.h"
#include "widgets/no_data_text.h"
#include "widgets/skeleton.h"
#include "widgets/stale_mark.h"
#include "widgets/tile_grid_layout.h"

namespace velkan {

namespace {

constexpr int kCardGap = 10;

QWidget* withMargin(QWidget* child, int margin) {
  auto* box = new QWidget;
  auto* layout = new QVBoxLayout(box);
  layout->setContentsMargins(margin, margin, margin, margin);
  layout->addWidget(child);
  return box;
}

}  // namespace

RecommendPage::RecommendPage(QWidget* parent) : Page(parent) {
  // The controllers stay registered for the next page (earlier ones are reused); only the poll
  // ends with this page. The quote store is the one the quote detail pages share.
  c_ = Registry::put(std::make_unique<RecommendController>());
  Registry::put(std::make_unique<QuotesController>());
  attach(c_);

  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  scroll_ = new QScrollArea;
  scroll_->setWidgetResizable(true);
  scroll_->setFrameShape(QFrame::NoFrame);
  scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  outer->addWidget(scroll_);
  auto* content = new QWidget;
  auto* column = new QVBoxLayout(content);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  scroll_->setWidget(content);
  scroll_->viewport()->installEventFilter(this);

  // 1. The globe: a square of at most 500 at the top centre.
  globeBox_ = new QWidget;
  auto* globeLayout = new QVBoxLayout(globeBox_);
  globeLayout->setContentsMargins(kMargin, kMargin, kMargin, kMargin);
  globe_ = new GlobeView;
  globe_->setObjectName("recommendGlobe");
  // The parameters' defaults are the page's: opacity 0.3 to 1, 0.002 rad per frame, items moved
  // by (-10, -8), elevation 4, hard edge, top centre, the theme's container colour.
  globe_->setParams(GlobeViewParams{});
  globeLayout->addWidget(globe_, 0, Qt::AlignTop | Qt::AlignHCenter);
  column->addWidget(globeBox_);
  chips_ = new GlobeRecommendItems(globe_);
  connect(chips_, &GlobeRecommendItems::picturesChanged, globe_, [this] { globe_->setChildren(chips_->children()); });
  connect(globe_, &GlobeView::itemTapped, this, &RecommendPage::openItem);

  // 2 and 4 only for the configured account, decided as the page is built.
  const bool ai = showsAiSection();
  if (ai) {
    accuracy_ = new QWidget;
    accuracy_->setObjectName("recommendAccuracy");
    column->addWidget(accuracy_);
    watch(
        accuracy_, [this] { rebuildAccuracy(); }, c_->generalStat, c_->averagesFailed);
  }

  // 3. The cards, under the mark that says their changes and the chips' are old; the mark keeps
  // its line while hidden, so that it moves no card when it shows.
  cardGrid_ = new QWidget;
  cardLayout_ = new TileGridLayout(cardGrid_, RecommendListItem::kMaxWidth, RecommendListItem::kHeight, kCardGap);
  auto* cards = new QWidget;
  auto* cardColumn = new QVBoxLayout(cards);
  cardColumn->setContentsMargins(kMargin, 0, kMargin, kMargin);
  cardColumn->setSpacing(0);
  stale_ = new StaleMark(staleQuotesText());
  QSizePolicy keepsLine = stale_->sizePolicy();
  keepsLine.setRetainSizeWhenHidden(true);
  stale_->setSizePolicy(keepsLine);
  cardColumn->addWidget(stale_);
  cardColumn->addWidget(cardGrid_);
  // Where no card stands: the spinner while the list is on its way, "暂无数据" for an empty list,
  // and a list that could not be loaded says so, with 重试, not that there is none.
  cardsLoading_ = new QWidget;
  auto* spinner = new QVBoxLayout(cardsLoading_);
  spinner->setContentsMargins(kMargin, kMargin, kMargin, kMargin);
  spinner->addWidget(new Loading, 0, Qt::AlignCenter);
  noCards_ = new QLabel(noDataText(false));
  noCards_->setAlignment(Qt::AlignCenter);
  noCards_->setContentsMargins(kMargin, kMargin, kMargin, kMargin);
  noCards_->setForegroundRole(QPalette::PlaceholderText);
  cardsFailed_ = new LoadFailure;
  cardsFailed_->setText(noDataText(true));
  connect(cardsFailed_, &LoadFailure::retry, c_, &RecommendController::retry);
  for (QWidget* notice : {cardsLoading_, static_cast<QWidget*>(noCards_), static_cast<QWidget*>(cardsFailed_)})
    cardColumn->addWidget(notice);
  column->addWidget(cards);

  if (ai) {
    prediction_ = new PredictionStat;
    column->addWidget(withMargin(prediction_, kMargin));
  }
  column->addStretch(1);

  watch(
      this, [this] { rebuildCards(); }, c_->items);
  watch(
      this, [this] { showCardsState(); }, c_->items, c_->listLoading, c_->listFailed);
  watch(
      this, [this] { updateBars(); }, c_->barsVersion, c_->barsStale);
  c_->init();
}

QList<RecommendListItem*> RecommendPage::cards() const {
  return cardGrid_->findChildren<RecommendListItem*>(Qt::FindDirectChildrenOnly);
}

QList<AiGeneralStatItem*> RecommendPage::accuracyItems() const {
  return accuracy_ ? accuracy_->findChildren<AiGeneralStatItem*>() : QList<AiGeneralStatItem*>{};
}

void RecommendPage::rebuildCards() {
  for (RecommendListItem* card : cards()) delete card;
  const auto& items = c_->items();
  for (int i = 0; i < int(items.size()); ++i) {
    auto* card = new RecommendListItem(items[std::size_t(i)], cardGrid_);
    connect(card, &RecommendListItem::tapped, this, [this, i] { openItem(i); });
    cardLayout_->addWidget(card);
  }
  updateBars();
}

void RecommendPage::showCardsState() {
  // A failure shown stays while the list is asked again by itself (the controller keeps it).
  const bool any = !c_->items().empty();
  const bool failed = !any && c_->listFailed();
  const bool loading = !any && !failed && c_->listLoading();
  cardGrid_->setVisible(any);
  cardsFailed_->setVisible(failed);
  cardsLoading_->setVisible(loading);
  noCards_->setVisible(!any && !failed && !loading);
}

void RecommendPage::updateBars() {
  const bool old = c_->barsStale();
  // The mark speaks of the changes shown; without cards there are none.
  stale_->setStale(old && !c_->items().empty());
  for (RecommendListItem* card : cards()) {
    const auto bar = c_->bars.find(card->info().instrumentid());
    card->setBar(bar != c_->bars.end() ? &bar->second : nullptr);
    card->setOld(old);
  }
  chips_->update(c_->items(), c_->bars, old);
}

void RecommendPage::rebuildAccuracy() {
  delete accuracy_->layout();
  qDeleteAll(accuracy_->findChildren<QWidget*>(Qt::FindDirectChildrenOnly));
  auto* column = new QVBoxLayout(accuracy_);
  column->setContentsMargins(kMargin, kMargin, kMargin, kMargin);
  column->setSpacing(16);
  auto* title = new QLabel(QStringLiteral("AI 多空 PK"));
  QFont f = title->font();
  f.setPixelSize(16);
  f.setBold(true);
  title->setFont(f);
  title->setAlignment(Qt::AlignCenter);
  column->addWidget(title);
  // The chips flow into lines, 8 apart both ways, centred under the title.
  auto* chips = new QWidget;
  auto* flow = new FlowLayout(chips, 8, 8);
  const auto& stat = c_->generalStat();
  for (const auto& caption : gateway::rules::recommend::accuracyCaptions()) {
    // Empty while the averages have not arrived, under the loading look.
    const QString value = stat ? percent(gateway::rules::recommend::accuracyOf(*stat, caption.code)) : QString();
    flow->addWidget(
        new AiGeneralStatItem(QString::fromUtf8(caption.text.data(), qsizetype(caption.text.size())), value));
  }
  // As the account overview's figures: placeholders while on their way, the failure in their
  // place when they could not be loaded.
  auto* look = new Skeleton(chips);
  if (!stat && c_->averagesFailed())
    look->setFailed(noDataText(true));
  else
    look->setLoading(!stat);
  auto* centred = new QHBoxLayout;
  centred->addStretch(1);
  centred->addWidget(look);
  centred->addStretch(1);
  column->addLayout(centred);
}

void RecommendPage::openItem(int index) {
  const auto& items = c_->items();
  if (index < 0 || index >= int(items.size())) return;
  const auto& info = items[std::size_t(index)].info();
  goproto::quant::admin::InstrumentCodeInfo instrument;
  instrument.set_exchangeid(info.exchangeid());
  instrument.set_instrumentid(info.instrumentid());
  instrument.set_instrumentname(info.instrumentname());
  openQuoteDetail(this, instrument);
}

void RecommendPage::fitGlobe() {
  const QSize area = scroll_->viewport()->size();
  const int side = std::max(0, std::min({area.width() - 2 * kMargin, area.height() - 2 * kMargin, kMaxGlobeSide}));
  globe_->setFixedSize(side, side);
}

bool RecommendPage::eventFilter(QObject* watched, QEvent* event) {
  if (watched == scroll_->viewport() && event->type() == QEvent::Resize) fitGlobe();
  return Page::eventFilter(watched, event);
}

}  // namespace velkan
