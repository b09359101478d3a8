#include "pages/quote_detail/tick_list.h"

#include <QDateTime>
#include <QEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QScrollBar>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>

#include "command/quote_commands.h"
#include "framework/registry.h"
#include "grpc/grpc_request.h"
#include "pages/quote_detail/quote_chart.h"
#include "pages/quote_detail/quote_detail_controller.h"
#include "utils/format/format.h"
#include "utils/message_rules/quote.h"
#include "widgets/no_data_text.h"

namespace velkan {
namespace {

namespace quote_rules = gateway::rules::quote;

constexpr int kRowHeight = 32;
constexpr int kTimeWidth = 60;
// How far above the view's top the first row still counts as in reach: a list builds that much
// beyond what it shows.
constexpr int kReach = 250;

QColor sideColor(TickSide side) {
  if (side == TickSide::buy) return kRiseColor;
  if (side == TickSide::sell) return kFallColor;
  return {};
}

std::int64_t nowMs() { return QDateTime::currentMSecsSinceEpoch(); }

}  // namespace

TickListModel::TickListModel(TickBook& book, QObject* parent) : QAbstractTableModel(parent), book_(book) {}

int TickListModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : int(shown_); }
int TickListModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : columnCount_; }

const TickItem* TickListModel::row(int r) const {
  const std::ptrdiff_t i = offset_ + r;
  if (i < 0 || i >= std::ptrdiff_t(book_.rows().size())) return nullptr;
  return &book_.rows()[std::size_t(i)];
}

QVariant TickListModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= int(shown_)) return {};
  const TickItem* found = row(index.row());
  if (!found) return {};
  const TickItem& item = *found;
  const int column = index.column();
  switch (role) {
    case Qt::DisplayRole:
      switch (column) {
        case time:
          // At the exchanges, like the chart and the trade records beside the list.
          return QDateTime::fromMSecsSinceEpoch(item.tick.timestamp(), exchangeTimeZone())
              .toString(QStringLiteral("HH:mm:ss"));
        case price:
          return decimal(item.tick.lastprice(), FigureKind::price);
        case volume:
          return decimal(item.volumeChange);
        case openInterest:
          return decimal(item.openInterestChange);
        case kind:
          return QString::fromStdString(tickLabel(item.type, item.side));
      }
      return {};
    case Qt::ForegroundRole:
      if ((column == volume || column == kind) && item.side != TickSide::none) return sideColor(item.side);
      return {};
    case Qt::FontRole:
      if (column == price) {
        QFont bold;
        bold.setBold(true);
        return bold;
      }
      if (column == time) {
        // The whole time fits the 60 pixels of its column.
        QFont small;
        small.setPixelSize(12);
        return small;
      }
      return {};
    case Qt::TextAlignmentRole:
      return QVariant::fromValue(Qt::AlignVCenter | (column == time ? Qt::AlignLeft : Qt::AlignRight));
  }
  return {};
}

bool TickListModel::canFetchMore(const QModelIndex& parent) const {
  return !parent.isValid() && onFetchMore && book_.wantsPage();
}

void TickListModel::fetchMore(const QModelIndex& parent) {
  if (canFetchMore(parent)) onFetchMore();
}

void TickListModel::rowsPrepended(std::size_t count) {
  if (count == 0) return;
  offset_ = std::ptrdiff_t(count);  // the views still see the old rows until they are told
  beginInsertRows({}, 0, int(count) - 1);
  offset_ = 0;
  shown_ += count;
  endInsertRows();
}

void TickListModel::rowsAppended(std::size_t count) {
  if (count == 0) return;
  beginInsertRows({}, int(shown_), int(shown_ + count) - 1);
  shown_ += count;
  endInsertRows();
}

void TickListModel::rowsDroppedAtFront(std::size_t count) {
  if (count == 0) return;
  offset_ = -std::ptrdiff_t(count);  // the book no longer has them; the views still do
  beginRemoveRows({}, 0, int(count) - 1);
  offset_ = 0;
  shown_ -= count;
  endRemoveRows();
}

void TickListModel::rowsDroppedAtEnd(std::size_t count) {
  if (count == 0) return;
  beginRemoveRows({}, int(shown_ - count), int(shown_) - 1);
  shown_ -= count;
  endRemoveRows();
}

void TickListModel::cleared() {
  beginResetModel();
  offset_ = 0;
  shown_ = 0;
  endResetModel();
}

TickList::TickList(QWidget* parent, int liveMs, std::size_t window)
    : QWidget(parent), chart_(Registry::findOrNull<QuoteChart>()), book_(window) {
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);

  header_ = new QWidget(this);
  header_->setFixedHeight(kRowHeight);
  auto* headerRow = new QHBoxLayout(header_);
  headerRow->setContentsMargins(0, 0, 0, 0);
  auto* timeTitle = new QLabel(QStringLiteral("时间"), header_);
  timeTitle->setFixedWidth(kTimeWidth);
  headerRow->addWidget(timeTitle);
  for (const char* title : {"价位", "现手", "增仓", "开平"}) {
    auto* label = new QLabel(QString::fromUtf8(title), header_);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    headerRow->addWidget(label, 1);
  }
  column->addWidget(header_);
  // Stands in for the rows while there are none.
  empty_ = new QLabel(QStringLiteral("暂无数据"), this);
  empty_->setAlignment(Qt::AlignCenter);
  empty_->setFixedHeight(kRowHeight);
  column->addWidget(empty_);

  model_ = new TickListModel(book_, this);
  // After the current frame, as the end of the list is being laid out.
  model_->onFetchMore = [this] { QTimer::singleShot(0, this, [this] { fetchPage(); }); };
  view_ = new QTableView(this);
  view_->setModel(model_);
  view_->horizontalHeader()->hide();
  view_->verticalHeader()->hide();
  view_->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  view_->verticalHeader()->setDefaultSectionSize(kRowHeight);
  view_->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
  view_->horizontalHeader()->setSectionResizeMode(TickListModel::time, QHeaderView::Fixed);
  view_->horizontalHeader()->setMinimumSectionSize(0);
  view_->setColumnWidth(TickListModel::time, kTimeWidth);
  view_->setShowGrid(false);
  view_->setTextElideMode(Qt::ElideNone);
  view_->setFrameShape(QFrame::NoFrame);
  view_->setSelectionMode(QAbstractItemView::NoSelection);
  view_->setFocusPolicy(Qt::NoFocus);
  view_->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
  view_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  view_->setStyleSheet(QStringLiteral("QTableView { background: transparent; } QTableView::item { padding: 0; }"));
  column->addWidget(view_, 1);

  live_ = new Poll(
      liveMs, [this] { poll(); }, this);
  connect(view_->verticalScrollBar(), &QScrollBar::valueChanged, this, &TickList::updateLive);
  restyle();
  updateEmpty();
  // Another instrument on the page: its ticks start afresh.
  if (auto* detail = Registry::findOrNull<QuoteDetailController>())
    watch(
        this, [this] { restart(); }, detail->switches);
}

bool TickList::live() const { return live_->active(); }

void TickList::restart() {
  ++generation_;
  book_.clear();
  model_->cleared();
  firstPageDone_ = false;
  pageFailed_ = false;
  reloads_->done("page");
  updateLive();
  updateEmpty();
  // A tab out of view starts when it is shown again.
  started_ = isVisible();
  if (started_) fetchPage();
}

void TickList::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  if (!started_) {
    started_ = true;
    fetchPage();
  }
  updateLive();
}

void TickList::hideEvent(QHideEvent* event) {
  QWidget::hideEvent(event);
  updateLive();
}

void TickList::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  if (event->type() == QEvent::PaletteChange) restyle();
}

void TickList::restyle() {
  const QString hint = QStringLiteral("color: %1;").arg(hintColor(this).name());
  for (QLabel* label : header_->findChildren<QLabel*>()) label->setStyleSheet(hint);
  empty_->setStyleSheet(hint);
}

void TickList::fetchPage() {
  if (!chart_ || !book_.wantsPage()) return;
  book_.beginPage();
  updateEmpty();
  const int generation = generation_;
  const std::int64_t bound = book_.olderBound().value_or(quote_rules::firstTickPageBound(nowMs()));
  gateway::grpcRequest(gateway::cmd::HISTORY_TICK_REQ_CMD,
                       quote_rules::tickHistoryRequest(chart_->exchangeId(), chart_->instrumentId(), bound, false),
                       {.context = this})
      .then([this, generation](const quote_rules::pb::TicksHistoryRsp& rsp) {
        if (generation != generation_) return;
        const std::size_t before = book_.rows().size();
        book_.appendPage(rsp.data());
        model_->rowsAppended(book_.rows().size() - before);
        // Reading far down: the newest rows make room, and the rows in view stay in view.
        if (const std::size_t dropped = book_.trimNewest()) {
          ++liveFrom_;
          QScrollBar* bar = view_->verticalScrollBar();
          const int offset = bar->value();
          model_->rowsDroppedAtFront(dropped);
          bar->setValue(std::max(0, offset - int(dropped) * kRowHeight));
        }
        firstPageDone_ = true;
        pageFailed_ = false;
        reloads_->done("page");
        updateEmpty();
        updateLive();
      })
      .fail([this, generation](const gateway::GatewayError&) {
        // The request function has shown the error; the next time the end of the list comes
        // into view the page is asked for again, and so it is when the gateway answers again.
        if (generation != generation_) return;
        book_.pageFailed();
        pageFailed_ = true;
        updateEmpty();
        reloads_->failed("page", [this, generation] {
          if (generation == generation_) fetchPage();
        });
      });
}

void TickList::poll() {
  if (!chart_) return;
  const int generation = generation_;
  const int from = liveFrom_;
  const std::int64_t after = book_.newerBound().value_or(quote_rules::firstTickPageBound(nowMs()));
  gateway::grpcRequest(gateway::cmd::HISTORY_TICK_REQ_CMD,
                       quote_rules::tickHistoryRequest(chart_->exchangeId(), chart_->instrumentId(), after, true),
                       {.context = this, .quiet = true})
      .then([this, generation, from](const quote_rules::pb::TicksHistoryRsp& rsp) {
        if (generation != generation_ || from != liveFrom_ || rsp.data().empty() || !isVisible()) return;
        QScrollBar* bar = view_->verticalScrollBar();
        const int offset = bar->value();
        const std::size_t added = book_.prependLive(rsp.data());
        model_->rowsPrepended(added);
        // The oldest rows make room (the end of the list pages them in again).
        model_->rowsDroppedAtEnd(book_.trimOldest());
        // Whoever reads further down keeps reading the same rows.
        if (offset > 0) bar->setValue(offset + int(added) * kRowHeight);
        updateEmpty();
      })
      .fail([](const gateway::GatewayError&) {});  // the next second tries again
}

void TickList::updateLive() {
  const bool firstRowInReach = view_->verticalScrollBar()->value() < kRowHeight + kReach;
  const bool run = isVisible() && firstPageDone_ && firstRowInReach;
  // Back in view after a while, the poll asks at once.
  run ? live_->resume() : live_->pause();
}

void TickList::updateEmpty() {
  // The line after the last row: blank under rows, "暂无数据" without any, unless the page could
  // not be loaded.
  const QString none = noDataText(pageFailed_);
  empty_->setText(book_.rows().empty() ? none : QString());
  empty_->setVisible(book_.rows().empty());
}

}  // namespace velkan
