/*
 * Searches instruments: a query field over a stack that shows the search history while the query
 * is empty and the hit tiles otherwise. Non-empty queries go to a QuotesSearchController, and
 * watches on its results and history rebuild the tiles and the history buttons whenever those
 * change. Each tile is a SearchItem that reads and toggles favourites through the shared quote
 * store and redraws on its changed signal. Choosing a hit or a history entry records it in
 * history, then either pops the page with the instrument or opens its detail page.
 * showQuotesSearch turns the popped value into an optional for the caller.
 */
#include "pages/quotes/quotes_search.h"

#include <QHBoxLayout>
#include <QScrollArea>
#include <QVBoxLayout>
#include <cmath>

#include "pages/quote_detail/open_quote_detail.h"
#include "pages/quotes/quote_icons.h"
#include "utils/format/format.h"
#include "widgets/flow_layout.h"
#include "widgets/press_hold.h"
#include "widgets/tap_target.h"

namespace velkan {
namespace {

// The width cap of a tile; placeTiles also divides by it to count columns.
constexpr int kTileMaxWidth = 500;
constexpr int kTileHeight = 64;

// Sets the pixel size on a copy of the label's own font, so the other font settings stay as they
// were.
QLabel* sizedLabel(const QString& text, int pixelSize) {
  auto* label = new QLabel(text);
  QFont f = label->font();
  f.setPixelSize(pixelSize);
  label->setFont(f);
  return label;
}

}  // namespace

SearchItem::SearchItem(const goproto::quant::admin::InstrumentCodeInfo& instrument, std::function<void()> action,
                       QWidget* parent)
    : QFrame(parent), instrument_(instrument) {
  // Finds the registered quote store, or registers one, so a tile can show favourites even if the
  // quotes page was never opened.
  store_ = Registry::put(std::make_unique<QuotesController>());
  setObjectName(QStringLiteral("searchItem"));
  setCursor(Qt::PointingHandCursor);
  // placeTiles positions tiles with setGeometry rather than a layout; this caps their size.
  setMaximumSize(kTileMaxWidth, kTileHeight);
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(16, 8, 16, 8);
  auto* text = new QVBoxLayout;
  text->setSpacing(2);
  text->addWidget(sizedLabel(QString::fromStdString(instrument.instrumentname()), 14));
  auto* code = sizedLabel(QString::fromStdString(instrument.instrumentid()), 12);
  QPalette muted = code->palette();
  muted.setColor(QPalette::WindowText, hintColor(this));
  code->setPalette(muted);
  text->addWidget(code);
  row->addLayout(text, 1);
  favorite_ = new QPushButton(QStringLiteral("自选"));
  favorite_->setCursor(Qt::PointingHandCursor);
  // Inactive until the favourites are stored: a second press would take the change back.
  onPress(favorite_, [this](PressHold hold) { toggleFavorite(hold.releaser()); });
  row->addWidget(favorite_);
  // After the favourites are read again, the button follows the stored state.
  if (store_) connect(store_, &QuotesController::changed, this, &SearchItem::redraw);
  redraw();
  makeTapTarget(this, std::move(action));
}

// False without a store, so the button then offers to add.
bool SearchItem::showsFavorite() const { return store_ && store_->isFavorite(instrument_.instrumentid()); }

// A favourite shows a minus icon on the alternate background; any other instrument shows a plus on
// the highlight colour. The favorite property mirrors whichever state was drawn.
void SearchItem::redraw() {
  const bool favorite = showsFavorite();
  const QColor primary = palette().color(QPalette::Highlight);
  if (favorite) {
    favorite_->setIcon(quote_icons::minus(primary));
    favorite_->setStyleSheet(QStringLiteral(
        "QPushButton{background:palette(alternate-base);color:palette(highlight);border:none;border-radius:14px;"
        "padding:4px 12px;}"));
  } else {
    favorite_->setIcon(quote_icons::plus(palette().color(QPalette::HighlightedText)));
    favorite_->setStyleSheet(QStringLiteral(
        "QPushButton{background:palette(highlight);color:palette(highlighted-text);border:none;border-radius:14px;"
        "padding:4px 12px;}"));
  }
  favorite_->setProperty("favorite", favorite);
}

void SearchItem::toggleFavorite(std::function<void()> done) {
  if (!store_) return;
  // The favourite's own record when there is one, else the hit's.
  goproto::quant::admin::InstrumentCodeInfo info;
  // Taking the stored record means removeFavorite gets the exchange and name as they were saved.
  auto it = store_->favorites().find(instrument_.instrumentid());
  if (it != store_->favorites().end()) {
    info.set_exchangeid(it->second.exchangeid());
    info.set_instrumentid(it->second.instrumentid());
    info.set_instrumentname(it->second.instrumentname());
  } else {
    info.set_exchangeid(instrument_.exchangeid());
    info.set_instrumentid(instrument_.instrumentid());
    info.set_instrumentname(instrument_.instrumentname());
  }
  // Add or remove is chosen from the state shown now. The QPointer skips the redraw if
  // buildResults has deleted the tile before the call settles.
  auto call = showsFavorite() ? store_->removeFavorite(info) : store_->addFavorite(info);
  call.finally([self = QPointer<SearchItem>(this), done = std::move(done)] {
    if (self) self->redraw();
    if (done) done();
  });
}

QuotesSearch::QuotesSearch(bool selectable, QWidget* parent) : Page(parent), selectable_(selectable) {
  // Finds or registers the search controller. The quotes page removes it when a search opened from
  // there finishes.
  controller_ = Registry::put(std::make_unique<QuotesSearchController>());
  attach(controller_);

  auto* top = new QFrame;
  top->setObjectName(QStringLiteral("searchBar"));
  top->setFixedHeight(56);
  top->setStyleSheet(QStringLiteral("#searchBar{border:none;border-bottom:1px solid palette(midlight);}"));
  auto* topRow = new QHBoxLayout(top);
  topRow->setContentsMargins(4, 0, 8, 0);
  auto* back = new QToolButton;
  back->setIcon(quote_icons::back(palette().color(QPalette::WindowText)));
  back->setIconSize(QSize(22, 22));
  back->setAutoRaise(true);
  back->setToolTip(QStringLiteral("返回"));
  connect(back, &QToolButton::clicked, this, [this] { pop(this); });
  topRow->addWidget(back);
  query_ = new QLineEdit;
  query_->setFrame(false);
  query_->setClearButtonEnabled(true);
  query_->setPlaceholderText(QStringLiteral("搜索合约名称或代码"));
  query_->setStyleSheet(QStringLiteral("QLineEdit{background:transparent;font-size:16px;}"));
  topRow->addWidget(query_, 1);
  connect(query_, &QLineEdit::textChanged, this, &QuotesSearch::onQuery);

  // The history.
  historyPage_ = new QWidget;
  auto* historyColumn = new QVBoxLayout(historyPage_);
  historyColumn->setContentsMargins(16, 12, 16, 12);
  auto* titleRow = new QHBoxLayout;
  titleRow->addWidget(sizedLabel(QStringLiteral("搜索历史"), 16));
  titleRow->addStretch();
  clearHistory_ = new QToolButton;
  clearHistory_->setIcon(quote_icons::bin(palette().color(QPalette::WindowText)));
  clearHistory_->setIconSize(QSize(20, 20));
  clearHistory_->setAutoRaise(true);
  clearHistory_->setToolTip(QStringLiteral("清除历史"));
  connect(clearHistory_, &QToolButton::clicked, this, [this] {
    if (controller_) controller_->clearHistory();
  });
  titleRow->addWidget(clearHistory_);
  historyColumn->addLayout(titleRow);
  historyFlow_ = new QWidget;
  new FlowLayout(historyFlow_, 8, 8);
  historyColumn->addWidget(historyFlow_);
  historyColumn->addStretch();

  // The hits.
  resultsPage_ = new QWidget;
  auto* resultsColumn = new QVBoxLayout(resultsPage_);
  resultsColumn->setContentsMargins(0, 0, 0, 0);
  auto* scroller = new QScrollArea;
  scroller->setFrameShape(QFrame::NoFrame);
  scroller->setWidgetResizable(true);
  grid_ = new QWidget;
  scroller->setWidget(grid_);
  scroller_ = scroller;
  resultsColumn->addWidget(scroller, 1);
  noResults_ = new QLabel(QStringLiteral("暂无数据"));
  noResults_->setAlignment(Qt::AlignCenter);
  QPalette muted = noResults_->palette();
  muted.setColor(QPalette::WindowText, hintColor(this));
  noResults_->setPalette(muted);
  resultsColumn->addWidget(noResults_, 1);

  body_ = new QStackedWidget;
  body_->addWidget(historyPage_);
  body_->addWidget(resultsPage_);
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  column->addWidget(top);
  column->addWidget(body_, 1);

  watch(
      this, [this] { buildResults(); }, controller_->results);
  watch(
      this, [this] { buildHistory(); }, controller_->history);
  // Starts on the history page without sending a query.
  onQuery({});
}

bool QuotesSearch::showingHistory() const { return body_->currentWidget() == historyPage_; }

void QuotesSearch::onQuery(const QString& text) {
  // An empty query sends nothing and only switches to history; the previous results stay in the
  // controller.
  if (!text.isEmpty() && controller_) controller_->query(text.toStdString());
  body_->setCurrentWidget(text.isEmpty() ? historyPage_ : resultsPage_);
}

void QuotesSearch::buildResults() {
  // Every tile is rebuilt on each results change.
  qDeleteAll(tiles_);
  tiles_.clear();
  if (!controller_) return;
  for (const auto& instrument : controller_->results()) {
    auto* tile = new SearchItem(
        instrument, [this, instrument] { select(instrument); }, grid_);
    tile->show();
    tiles_ << tile;
  }
  // Exactly one of the two shows: the empty label when there are no hits, otherwise the scroller.
  noResults_->setVisible(tiles_.isEmpty());
  scroller_->setVisible(!tiles_.isEmpty());
  placeTiles();
}

void QuotesSearch::placeTiles() {
  // As many columns as tiles of at most 500 pixels fill.
  const int width = std::max(1, grid_->parentWidget()->width());
  // For example, a width of 1200 gives ceil(2.4) = 3 columns and a tile width of min(500, 400) =
  // 400, so tile 4 sits at x 400, y 64. A width of 300 gives one column of 300.
  const int columns = std::max(1, int(std::ceil(double(width) / kTileMaxWidth)));
  const int tileWidth = std::min(kTileMaxWidth, width / columns);
  for (int k = 0; k < tiles_.size(); ++k)
    tiles_[k]->setGeometry((k % columns) * tileWidth, (k / columns) * kTileHeight, tileWidth, kTileHeight);
  // Rows are rounded up, so five tiles in three columns need 2 × 64 = 128 pixels and the last,
  // partial row can still be scrolled to.
  grid_->setMinimumHeight(int((tiles_.size() + columns - 1) / columns) * kTileHeight);
}

void QuotesSearch::showEvent(QShowEvent* event) {
  Page::showEvent(event);
  // The page is for typing: a query starts with the first key.
  query_->setFocus(Qt::OtherFocusReason);
}

void QuotesSearch::resizeEvent(QResizeEvent* event) {
  Page::resizeEvent(event);
  // Columns depend on the width, so the tiles are placed again on every resize.
  placeTiles();
}

void QuotesSearch::buildHistory() {
  auto* flow = static_cast<FlowLayout*>(historyFlow_->layout());
  // takeAt(0) until it returns null, deleting each button and then its layout item.
  while (QLayoutItem* item = flow->takeAt(0)) {
    delete item->widget();
    delete item;
  }
  if (!controller_) return;
  for (const auto& entry : controller_->history()) {
    auto* button = new QPushButton(QString::fromStdString(entry.instrumentname()));
    button->setCursor(Qt::PointingHandCursor);
    button->setStyleSheet(QStringLiteral(
        "QPushButton{background:palette(alternate-base);border:none;border-radius:14px;padding:6px 14px;}"));
    connect(button, &QPushButton::clicked, this, [this, entry] { select(entry); });
    flow->addWidget(button);
  }
}

QList<SearchItem*> QuotesSearch::resultTiles() const { return tiles_; }

QList<QPushButton*> QuotesSearch::historyButtons() const {
  QList<QPushButton*> out;
  auto* flow = historyFlow_->layout();
  // Only button items are collected; anything else in the flow is skipped.
  for (int k = 0; k < flow->count(); ++k)
    if (auto* b = qobject_cast<QPushButton*>(flow->itemAt(k)->widget())) out << b;
  return out;
}

void QuotesSearch::select(const goproto::quant::admin::InstrumentCodeInfo& instrument) {
  // History is recorded before leaving, whichever way the page then goes.
  if (controller_) controller_->addHistory(instrument);
  if (selectable_) {
    // The instrument rides in the QVariant that showQuotesSearch's callback unpacks.
    pop(this, QVariant::fromValue(instrument));
  } else {
    openQuoteDetail(this, instrument, {}, 0);
  }
}

void showQuotesSearch(QWidget* context, bool selectable,
                      std::function<void(const std::optional<goproto::quant::admin::InstrumentCodeInfo>&)> done) {
  to(context, new QuotesSearch(selectable), [done = std::move(done)](const QVariant& result) {
    if (!done) return;
    // Any result that is not an instrument, such as an invalid QVariant, reaches done as nullopt.
    if (result.canConvert<goproto::quant::admin::InstrumentCodeInfo>() && result.isValid())
      done(result.value<goproto::quant::admin::InstrumentCodeInfo>());
    else
      done(std::nullopt);
  });
}

}  // namespace velkan
