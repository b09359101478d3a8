/*
 * Builds the quotes tab: a top bar holding a tab bar and a search button, over a stacked widget
 * whose pages match the tabs one for one. The constructor finds or registers the shared quote
 * store, attaches it with no poll, and links each tab change to both the stack and the store's tab
 * model. It then calls start, whose new tab model emits tabReplaced, so rebuild lays out the
 * favourites first, one tab per top-level block, and the options last. A BlockQuotes list with
 * child blocks gets a strip of checkable chips, kept in step with the store's current block.
 */
#include "pages/quotes/quotes_page.h"

#include <QButtonGroup>
#include <QFrame>
#include <QHBoxLayout>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include "framework/route_names.h"
#include "framework/routes.h"
#include "pages/quotes/quote_columns.h"
#include "pages/quotes/quote_icons.h"
#include "pages/quotes/quotes_search.h"
#include "pages/quotes/quotes_search_controller.h"

namespace velkan {
namespace {

constexpr int kBarHeight = 56;
// The chip strip's fixed height; headerHeight adds it whenever a strip was built.
constexpr int kChipStripHeight = 44;

}  // namespace

FavoriteQuotesPage::FavoriteQuotesPage(QuotesController* store, QWidget* parent) : QWidget(parent) {
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  table_ = new QuoteTable(store);
  column->addWidget(table_);
}

BlockQuotes::BlockQuotes(QuotesController* store, std::optional<goproto::quant::db_model::QuoteBlockInfo> block,
                         QWidget* parent)
    : QWidget(parent), store_(store) {
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  // Without a block, or with a block that has no entry in childBlocks, children is end() and no
  // strip is built; an entry holding an empty vector is skipped too.
  const auto children = block ? store->childBlocks.find(block->blockid()) : store->childBlocks.end();
  if (children != store->childBlocks.end() && !children->second.empty()) {
    auto* scroller = new QScrollArea;
    scroller->setObjectName(QStringLiteral("quoteChips"));
    scroller->setFrameShape(QFrame::NoFrame);
    scroller->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroller->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    scroller->setFixedHeight(kChipStripHeight);
    scroller->setWidgetResizable(true);
    auto* strip = new QWidget;
    auto* row = new QHBoxLayout(strip);
    row->setContentsMargins(8, 6, 8, 6);
    row->setSpacing(8);
    for (const auto& child : children->second) {
      auto* chip = new QPushButton(QString::fromStdString(child.blockname()));
      chip->setCheckable(true);
      chip->setCursor(Qt::PointingHandCursor);
      chip->setStyleSheet(QStringLiteral(
          "QPushButton{border:1px solid palette(mid);border-radius:8px;padding:4px 12px;background:transparent;}"
          "QPushButton:checked{background:palette(alternate-base);border-color:palette(highlight);"
          "color:palette(highlight);}"));
      // child is captured by copy, so the handler stays valid after the loop. setCurrentBlock runs
      // only when the chosen id differs from the current block's id.
      connect(chip, &QPushButton::clicked, this, [this, chip, child] {
        // Choosing the chosen chip again changes nothing.
        chip->setChecked(true);
        const auto& current = store_->currentBlock();
        if (!current || current->id() != child.id()) store_->setCurrentBlock(child);
      });
      row->addWidget(chip);
      chips_ << chip;
    }
    row->addStretch();
    scroller->setWidget(strip);
    chipStrip_ = scroller;
    column->addWidget(scroller);
    // The children are copied into the watch so that chip k keeps matching child k even if
    // childBlocks is later replaced.
    const std::vector<goproto::quant::db_model::QuoteBlockInfo> kids = children->second;
    // Runs on every currentBlock change and checks only the chip whose id matches, so choosing a
    // block elsewhere, or none, unchecks the rest.
    watch(
        this,
        [this, kids] {
          const auto& current = store_->currentBlock();
          for (int k = 0; k < chips_.size(); ++k)
            chips_[k]->setChecked(current && current->id() == kids[std::size_t(k)].id());
        },
        store->currentBlock);
  }
  table_ = new QuoteTable(store);
  table_->setEmptyText(QStringLiteral("暂无数据"));
  // Stretch 1 gives the table all the height left below the strip.
  column->addWidget(table_, 1);
}

// With the 40-pixel column header this gives 40, or 40 + 44 = 84 when chips show.
int BlockQuotes::headerHeight() const { return kQuoteHeaderHeight + (chipStrip_ ? kChipStripHeight : 0); }

QuotesPage::QuotesPage(QWidget* parent) : Page(parent) {
  // put keeps a store that is already registered, so this page and the search tiles share one.
  store_ = Registry::put(std::make_unique<QuotesController>());
  // The lists ask for the store's bar poll, each while it is on screen; the 期权 tab does not.
  attach(store_, Polls::none);

  auto* bar = new QFrame;
  bar->setObjectName(QStringLiteral("quotesBar"));
  bar->setFixedHeight(kBarHeight);
  bar->setStyleSheet(
      QStringLiteral("#quotesBar{background:palette(window);border:none;border-bottom:1px solid palette(midlight);}"));
  auto* barRow = new QHBoxLayout(bar);
  barRow->setContentsMargins(8, 0, 8, 0);
  tabs_ = new QTabBar;
  tabs_->setExpanding(false);
  tabs_->setDrawBase(false);
  tabs_->setUsesScrollButtons(true);
  tabs_->setElideMode(Qt::ElideNone);
  tabs_->setStyleSheet(QStringLiteral(
      "QTabBar::tab{padding:8px 14px;border:none;background:transparent;}"
      "QTabBar::tab:selected{color:palette(highlight);border-bottom:2px solid palette(highlight);font-weight:bold;}"));
  barRow->addWidget(tabs_, 1, Qt::AlignLeft | Qt::AlignVCenter);
  search_ = new QToolButton;
  search_->setObjectName(QStringLiteral("quotesSearch"));
  search_->setIcon(quote_icons::search(palette().color(QPalette::WindowText)));
  search_->setIconSize(QSize(22, 22));
  search_->setAutoRaise(true);
  search_->setCursor(Qt::PointingHandCursor);
  search_->setToolTip(QStringLiteral("搜索"));
  connect(search_, &QToolButton::clicked, this, &QuotesPage::openSearch);
  barRow->addWidget(search_);

  body_ = new QStackedWidget;
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  column->addWidget(bar);
  column->addWidget(body_, 1);

  connect(tabs_, &QTabBar::currentChanged, this, [this](int index) {
    // An index of -1 arrives when the bar is emptied and is ignored. select notifies only on a
    // real change.
    if (index < 0) return;
    body_->setCurrentIndex(index);
    if (store_ && store_->tab()) store_->tab()->select(index);
  });
  // Connected before start, so the first tabReplaced already reaches rebuild.
  connect(store_, &QuotesController::tabReplaced, this, &QuotesPage::rebuild);
  store_->start(this);  // its new tab model builds the tabs
}

void QuotesPage::rebuild() {
  if (!store_) return;
  // Without the blocker, removing and re-adding tabs would emit currentChanged with passing
  // indices such as 0, and the store's selected tab would be overwritten.
  const QSignalBlocker quiet(tabs_);
  while (tabs_->count()) tabs_->removeTab(0);
  while (body_->count()) {
    QWidget* w = body_->widget(0);
    body_->removeWidget(w);
    // Removed first, so the stack's count drops at once; deleteLater defers the deletion to the
    // event loop.
    w->deleteLater();
  }
  tabs_->addTab(QStringLiteral("自选"));
  body_->addWidget(new FavoriteQuotesPage(store_));
  for (const auto& block : store_->blocks()) {
    tabs_->addTab(QString::fromStdString(block.blockname()));
    body_->addWidget(new BlockQuotes(store_, block));
  }
  tabs_->addTab(QStringLiteral("期权"));
  // routes::build may return null. An empty widget keeps the page count equal to the tab count, so
  // the indices still line up.
  QWidget* options = routes::build(routes::kOptionsHome);
  body_->addWidget(options ? options : new QWidget);
  // The tab model's index, or tabIndex when there is no model yet. With three blocks, for example,
  // the options tab is index 4.
  const int index = store_->tab() ? store_->tab()->index() : store_->tabIndex;
  tabs_->setCurrentIndex(index);
  body_->setCurrentIndex(index);
}

void QuotesPage::openSearch() {
  // Each search from here starts afresh: the next one registers a new controller.
  showQuotesSearch(this, false, [](const std::optional<goproto::quant::admin::InstrumentCodeInfo>&) {
    // Runs whatever the result, including when nothing was chosen.
    Registry::remove<QuotesSearchController>();
  });
}

}  // namespace velkan
