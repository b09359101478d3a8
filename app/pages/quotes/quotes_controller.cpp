#include "pages/quotes/quotes_controller.h"

#include "command/admin_commands.h"
#include "command/quote_stat_commands.h"
#include "controllers/user_controller.h"
#include "grpc/grpc_request.h"
#include "pages/quotes/quote_columns.h"
#include "utils/message_rules/admin_market.h"
#include "utils/message_rules/quote.h"
#include "utils/message_rules/quote_stat.h"
#include "utils/message_rules/records.h"

namespace velkan {

namespace cmd = gateway::cmd;
namespace records = gateway::rules::records;
using gateway::Done;
using gateway::GatewayCall;
using gateway::GatewayError;
using gateway::GatewayPromise;

namespace {

// Stores a value that cannot be compared (a message or a list of them); views always rebuild.
template <class T, class V>
void replace(Rx<T>& field, V&& value) {
  field.update([&](T& v) { v = std::forward<V>(value); });
}

}  // namespace

QuoteTabModel::QuoteTabModel(int count, int index, QObject* parent) : QObject(parent), count_(count), index_(index) {}

void QuoteTabModel::select(int index) {
  if (index == index_ || index < 0 || index >= count_) return;
  index_ = index;
  emit changed(index);
}

QuotesController::QuotesController() : reloads_(new Reloads(this)) {
  barPoll_ = every(kDefaultPollMs, [this] { fetchBars(); });
}

void QuotesController::onInit() {
  initBlockList();
  fetchFavorites();
}

std::optional<std::int64_t> QuotesController::userId() const {
  const UserController* user = UserController::current();
  if (!user) return std::nullopt;
  return user->userId();
}

void QuotesController::start(QWidget* page) {
  page_ = page;
  initTab();
  if (tabIndex == 0) initFavorites();
}

void QuotesController::initTab() {
  if (!page_) return;
  if (tab_) tab_->deleteLater();
  tab_ = new QuoteTabModel(int(blocks().size()) + 2, tabIndex, this);
  connect(tab_, &QuoteTabModel::changed, this, [this] { onTabChanged(); });
  emit tabReplaced();
}

void QuotesController::initBlockList() {
  fetchBars();
  gateway::grpcRequest(cmd::QUOTE_STAT_BLOCK_LIST_REQ_CMD, gateway::rules::quote_stat::blockListRequest(),
                       {.context = this})
      .then([this](const goproto::quant::quote_stat::GetBlockListRsp& rsp) {
        // A block already known (by ID) is not added again, so a second pass adds no tab.
        std::vector<Block> top = blocks();
        for (const Block& block : rsp.infolist()) {
          if (records::isTopLevelBlock(block)) {
            const bool known =
                std::any_of(top.begin(), top.end(), [&](const Block& b) { return b.id() == block.id(); });
            if (!known) top.push_back(block);
          } else {
            auto& children = childBlocks[block.parentblockid()];
            if (!childCheckIfExists(block)) children.push_back(block);
          }
        }
        replace(blocks, std::move(top));
        reloads_->done("blocks");
        initTab();
      })
      .fail([this](const GatewayError&) { reloads_->failed("blocks", [this] { initBlockList(); }); });
}

bool QuotesController::childCheckIfExists(const Block& block) const {
  auto it = childBlocks.find(block.parentblockid());
  if (it == childBlocks.end()) return false;
  return std::any_of(it->second.begin(), it->second.end(), [&](const Block& b) { return b.id() == block.id(); });
}

void QuotesController::onTabChanged() {
  if (!tab_) return;
  tabIndex = tab_->index();
  const int blockCount = int(blocks().size());
  if (tabIndex == 0) {
    initFavorites();
  } else if (tabIndex <= blockCount) {
    const Block& block = blocks()[std::size_t(tabIndex - 1)];
    auto it = childBlocks.find(block.blockid());
    setCurrentBlock(it != childBlocks.end() && !it->second.empty() ? it->second.front() : block);
  }
  // The options tab: the option board works by itself.
}

void QuotesController::setCurrentBlock(const Block& block) {
  replace(currentBlock, block);
  sortColumn.set(std::nullopt);
  ascending.set(false);
  const auto generation = loadList("block:" + block.blockid());
  gateway::grpcRequest(cmd::QUOTE_STAT_BLOCK_INSTRUMENT_LIST_REQ_CMD,
                       gateway::rules::quote_stat::blockInstrumentsRequest(block.blockid()), {.context = this})
      .then([this, generation](const goproto::quant::quote_stat::GetInstrumentDailyStatRsp& rsp) {
        // The user chose another list meanwhile: this one would show under the wrong tab.
        if (!listGeneration_.isCurrent(generation)) return;
        setList({rsp.infolist().begin(), rsp.infolist().end()});
        fetchBars();
      })
      .fail([this, generation, block](const GatewayError&) {
        listLoadFailed(generation, [this, block] { setCurrentBlock(block); });
      });
}

std::uint64_t QuotesController::nextList() {
  reloads_->done("list");  // a list chosen since replaces one that failed
  return listGeneration_.next();
}

std::uint64_t QuotesController::loadList(const std::string& key) {
  // Rows left on screen under another tab would be opened and traded as that tab's (Enter on a
  // favourite under 主力合约) for as long as the gateway takes to answer.
  if (key != shownList_) {
    shownList_ = key;
    listFailed.set(false);
    listLoading.set(true);
    replace(rows, std::vector<Row>{});
    replace(items, std::vector<Item>{});
  }
  return nextList();
}

void QuotesController::listLoadFailed(std::uint64_t generation, std::function<void()> again) {
  // The list asked for is not known: the rows of the list before it must not show in its place.
  if (!listGeneration_.isCurrent(generation)) return;
  setList({});
  listFailed.set(true);
  if (again) reloads_->failed("list", std::move(again));
}

std::vector<QuotesController::Item> QuotesController::itemsOf(const std::vector<Row>& list) {
  std::vector<Item> listed;
  listed.reserve(list.size());
  for (const Row& row : list)
    listed.push_back(gateway::rules::quote::instrumentItem(row.exchangeid(), row.instrumentid()));
  return listed;
}

void QuotesController::setList(std::vector<Row> list) {
  listFailed.set(false);
  listLoading.set(false);
  std::vector<Item> listed = itemsOf(list);
  replace(rows, std::move(list));
  replace(items, std::move(listed));
}

GatewayCall<Done> QuotesController::fetchFavorites() {
  GatewayPromise<Done> promise(this);
  const std::uint64_t changesBefore = favoriteChanges_;
  gateway::grpcRequest(cmd::GET_USER_PORTFOLIO_REQ_CMD, gateway::rules::admin::portfolioRequest(userId().value_or(0)),
                       {.context = this})
      .then([this, promise, changesBefore](const goproto::quant::admin::GetUserPortfolioRsp& rsp) {
        // A read that left before a change, or came while one is out, may hold the list of before
        // it: it would undo the change on screen and give the next change a version the gateway
        // no longer holds. Each change reads the list again once it is answered.
        if (changesBefore != favoriteChanges_ || favoriteChangesOut_ > 0) {
          promise.resolve({});
          return;
        }
        // The favourites and what is asked of them (a star, an add or remove) come from one read.
        portfolioData = rsp.info();
        showStoredFavorites();
        reloads_->done("favorites");
        promise.resolve({});
      })
      .fail([this, promise](const GatewayError& e) {
        reloads_->failed("favorites", [this] { initFavorites(); });
        promise.reject(e);
      });
  return promise.call();
}

void QuotesController::showStoredFavorites() {
  if (!portfolioData) return;
  std::map<std::string, PortfolioInfo> byId;
  for (const PortfolioInfo& p : portfolioData->infolist())
    byId[p.instrumentid()] = p;  // a later entry of the same instrument wins
  replace(favorites, std::move(byId));
}

bool QuotesController::showsFavorites() const { return tabIndex == 0 && !hasSaved_; }

GatewayCall<Done> QuotesController::initFavorites() {
  GatewayPromise<Done> promise(this);
  // The favourites take the shown list only for the favourites tab; loaded for anyone else (order
  // entry's picker, a star) they change the favourites alone, and leave a block's list, or the
  // related list the detail page borrowed, and its pending reply as they are.
  const std::optional<std::uint64_t> generation =
      showsFavorites() ? std::make_optional(loadList("favorites")) : std::nullopt;
  fetchFavorites()
      .then([this, promise, generation] {
        std::vector<Row> list;
        for (const PortfolioInfo& p : portfolioData->infolist()) list.push_back(records::favouriteRow(p));
        // What the quote detail page puts back on the favourites tab is this list, also when a
        // related list took the screen meanwhile.
        if (tabIndex == 0) {
          savedRows = list;
          savedItems = itemsOf(list);
        }
        // A block chosen meanwhile keeps its rows.
        if (generation && listGeneration_.isCurrent(*generation) && showsFavorites()) {
          setList(std::move(list));
          fetchBars();
        }
        emit changed();
        promise.resolve({});
      })
      .fail([this, promise, generation](const GatewayError& e) {
        // Shown, the favourites that could not be read say so (their load runs again once the
        // gateway answers).
        if (generation && showsFavorites()) listLoadFailed(*generation, nullptr);
        promise.reject(e);
      });
  return promise.call();
}

GatewayCall<Done> QuotesController::addFavorite(const Instrument& instrument) {
  if (!portfolioData || records::isFavourite(*portfolioData, instrument.instrumentid())) {
    GatewayPromise<Done> nothing(this);
    nothing.resolve({});
    return nothing.call();
  }
  const PortfolioInfoData before = *portfolioData;
  records::addFavourite(*portfolioData, records::favourite(instrument.exchangeid(), instrument.instrumentid(),
                                                           instrument.instrumentname()));
  return commitFavorites(before);
}

GatewayCall<Done> QuotesController::removeFavorite(const Instrument& instrument) {
  if (!portfolioData) {
    GatewayPromise<Done> nothing(this);
    nothing.resolve({});
    return nothing.call();
  }
  const PortfolioInfoData before = *portfolioData;
  if (isFavorite(instrument.instrumentid())) records::removeFavourite(*portfolioData, instrument.instrumentid());
  return commitFavorites(before);
}

GatewayCall<Done> QuotesController::commitFavorites(const PortfolioInfoData& before) {
  GatewayPromise<Done> promise(this);
  updateFavorites().then([promise] { promise.resolve({}); }).fail([this, promise, before](const GatewayError& e) {
    // A refused change must not stay in the local list (a retry would then do nothing,
    // and the next change would carry it unseen), and a change the gateway applied but
    // whose reply was lost leaves the version stale: take both from the gateway again.
    portfolioData = before;
    initFavorites();
    promise.reject(e);
  });
  return promise.call();
}

GatewayCall<Done> QuotesController::updateFavorites() {
  GatewayPromise<Done> promise(this);
  ++favoriteChanges_;
  ++favoriteChangesOut_;
  gateway::grpcRequest(cmd::UPDATE_USER_PORTFOLIO_REQ_CMD,
                       gateway::rules::admin::updatePortfolioRequest(userId().value_or(0), *portfolioData),
                       {.context = this, .userStarted = true})
      .then([this, promise](const goproto::quant::admin::UpdateUserPortfolioRsp& rsp) {
        --favoriteChangesOut_;
        if (portfolioData) portfolioData->set_version(rsp.version());
        // What the gateway stored is what the stars show and act on from now, not only once the
        // favourites have been read back.
        showStoredFavorites();
        initFavorites();
        promise.resolve({});
      })
      .fail([this, promise](const GatewayError& e) {
        --favoriteChangesOut_;
        promise.reject(e);
      });
  return promise.call();
}

GatewayCall<Done> QuotesController::fetchBars() {
  // A poll waits for the previous one (framework/poll.h), but a list load fetches at once; a
  // reply older than one already merged would put older bars over newer ones, so it is dropped.
  GatewayPromise<Done> promise(this);
  const auto number = barPolls_.next();
  fetch::fetchLatestBarInfo(bars, items(), this, [this, number] { return barPolls_.take(number); })
      .then([this, promise](const std::vector<std::string>& moved) {
        barsStale.set(false);
        if (!moved.empty()) emit barsMoved(moved);
        promise.resolve({});
      })
      .fail([this, promise, number](const GatewayError& e) {
        // Old unless a newer poll brought bars meanwhile.
        if (barPolls_.wanted(number)) barsStale.set(true);
        promise.reject(e);
      });
  return promise.call();
}

GatewayCall<Done> QuotesController::tmpUpdateItems(const std::string& blockId) {
  GatewayPromise<Done> promise(this);
  // Borrowed once: a page opened over the detail page (its underlying's) borrows the list the
  // detail page already holds, and what comes back at the end is the list from before both.
  if (!hasSaved_) {
    savedItems = items();
    savedRows = rows();
    savedList_ = shownList_;
    hasSaved_ = true;
  }
  const auto generation = loadList("related:" + blockId);
  if (blockId.empty()) {
    setList({});
    promise.resolve({});
    return promise.call();
  }
  gateway::grpcRequest(cmd::QUOTE_STAT_BLOCK_INSTRUMENT_LIST_REQ_CMD,
                       gateway::rules::quote_stat::blockInstrumentsRequest(blockId), {.context = this, .quiet = true})
      .then([this, promise, generation](const goproto::quant::quote_stat::GetInstrumentDailyStatRsp& rsp) {
        if (listGeneration_.isCurrent(generation)) setList({rsp.infolist().begin(), rsp.infolist().end()});
        promise.resolve({});
      })
      .fail([this, promise, generation, blockId](const GatewayError& e) {
        listLoadFailed(generation, [this, blockId] {
          // Still borrowed: the related list again, in its place.
          if (hasSaved_) tmpUpdateItems(blockId);
        });
        promise.reject(e);
      });
  return promise.call();
}

void QuotesController::restoreItems() {
  // A saved empty list is put back too: the list before the detail page may have been empty.
  if (!hasSaved_) return;
  hasSaved_ = false;
  nextList();  // a related list still on its way must not come back over it
  listFailed.set(false);
  listLoading.set(false);
  shownList_ = std::exchange(savedList_, {});
  replace(items, std::exchange(savedItems, {}));
  replace(rows, std::exchange(savedRows, {}));
}

void QuotesController::sort(int column) {
  if (column < 0 || column >= int(quoteColumns().size())) return;
  quotes::SortState state{sortColumn(), ascending()};
  state.tap(column);
  sortColumn.set(state.column);
  ascending.set(state.ascending);
  const auto barOf = [this](const std::string& id) -> const goproto::quant::quote::BarInfo* {
    auto it = bars.find(id);
    return it == bars.end() ? nullptr : &it->second;
  };
  rows.update([&](std::vector<Row>& list) {
    quotes::sortRows(list, barOf, quoteColumns()[std::size_t(column)].sortValue, state.ascending);
  });
}

}  // namespace velkan
