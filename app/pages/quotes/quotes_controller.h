#pragma once
// The quote store: the user's favourites, the block tabs, the list on show, the newest bar of
// every listed instrument and the list's sort. One instance lives per login; every page finds
// it in the registry.
//
//   auto* store = velkan::Registry::put(std::make_unique<velkan::QuotesController>());  // kept if there
//   store->start(page);                     // the quotes page: tabs and favourites
//   velkan::hold(listView, store);          // the 2 s bar poll runs while a list of the store shows
//   connect(store, &QuotesController::barsMoved, view, [](const std::vector<std::string>& ids) { ... });
//   store->addFavorite(instrument);         // then the favourites are read back from the gateway
//   store->tmpUpdateItems(blockId); ... store->restoreItems();   // the quote detail page's list
//
// Replies are taken in the order the user asked: a list reply (block or favourites) that a
// newer list choice overtook is dropped, and a bar poll older than one already merged is too.
// A list on show that could not be loaded is empty and marked failed, never the list before it;
// it is asked again when the gateway answers again, and so are the favourites and the blocks
// (framework/gateway_return.h).

#include <QObject>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "framework/gateway_return.h"
#include "framework/observable.h"
#include "framework/poll.h"
#include "framework/registry.h"
#include "goproto/quant/admin/admin.pb.h"
#include "goproto/quant/db_model/db_model.pb.h"
#include "goproto/quant/quote/quote.pb.h"
#include "grpc/gateway_call.h"
#include "pages/quotes/quote_sort.h"
#include "pages/quotes/reply_order.h"
#include "utils/fetch/fetch.h"

namespace velkan {

// The selected tab of the quotes page; the page's tab bar shows and changes it.
class QuoteTabModel : public QObject {
  Q_OBJECT
 public:
  QuoteTabModel(int count, int index, QObject* parent = nullptr);
  int count() const { return count_; }
  int index() const { return index_; }
  // Selects a tab; notifies only on a change.
  void select(int index);

 signals:
  void changed(int index);

 private:
  int count_;
  int index_;
};

class QuotesController : public Controller {
  Q_OBJECT
 public:
  using PortfolioInfoData = goproto::quant::db_model::PortfolioInfoData;
  using PortfolioInfo = goproto::quant::db_model::PortfolioInfo;
  using Row = goproto::quant::db_model::InstrumentDailyQuoteStatInfo;
  using Block = goproto::quant::db_model::QuoteBlockInfo;
  using Item = goproto::quant::quote::InstrumentItem;
  using Instrument = goproto::quant::admin::InstrumentCodeInfo;

  static constexpr int kDefaultPollMs = 2000;

  QuotesController();

  // The favourites as the gateway returned them; none until they were loaded once. `favorites`
  // holds the same read, by instrument.
  std::optional<PortfolioInfoData> portfolioData;
  Rx<std::map<std::string, PortfolioInfo>> favorites;
  // The newest bar of every instrument ever polled; barsMoved names those whose Close moved.
  fetch::BarMap bars;
  // The last bar poll failed (no connection, an unreadable reply): the prices shown are the last
  // that arrived, and the lists mark them as old until a poll succeeds again.
  Rx<bool> barsStale{false};
  // The list on show could not be loaded (its rows are none, or the list asked for before).
  Rx<bool> listFailed{false};
  // Another list than the one shown was chosen and is on its way: no rows show until it comes.
  Rx<bool> listLoading{false};
  Rx<std::vector<Item>> items;
  Rx<std::vector<Block>> blocks;
  std::map<std::string, std::vector<Block>> childBlocks;
  Rx<std::optional<Block>> currentBlock;
  Rx<std::vector<Row>> rows;
  // The column last sorted by (an index into the quotes list's columns) and the order.
  Rx<std::optional<int>> sortColumn;
  Rx<bool> ascending{false};
  int tabIndex = 0;
  std::vector<Item> savedItems;
  std::vector<Row> savedRows;

  QuoteTabModel* tab() const { return tab_; }
  // The 2-second bar poll of the listed instruments: it runs while a list view of the store that
  // holds it is visible (the quotes page's lists, the detail page's related tab).
  Poll* barPoll() const { return barPoll_; }
  QWidget* page() const { return page_; }

  void onInit() override;

  // The quotes page attaches itself: tabs, and the favourites when they are on show.
  void start(QWidget* page);
  void initTab();
  void initBlockList();
  void onTabChanged();
  void setCurrentBlock(const Block& block);
  bool childCheckIfExists(const Block& block) const;

  gateway::GatewayCall<gateway::Done> fetchFavorites();
  gateway::GatewayCall<gateway::Done> initFavorites();
  gateway::GatewayCall<gateway::Done> addFavorite(const Instrument& instrument);
  gateway::GatewayCall<gateway::Done> removeFavorite(const Instrument& instrument);
  gateway::GatewayCall<gateway::Done> updateFavorites();
  bool isFavorite(const std::string& instrumentId) const { return favorites().count(instrumentId) > 0; }
  // The favourites have been read: what is shown of them, and done to them, is known.
  bool favoritesKnown() const { return portfolioData.has_value(); }

  void setPollInterval(int ms) { barPoll_->setInterval(ms); }
  int pollInterval() const { return barPoll_->interval(); }
  // One newest-bar fetch for the items shown; completes once its reply was merged (or dropped).
  gateway::GatewayCall<gateway::Done> fetchBars();

  gateway::GatewayCall<gateway::Done> tmpUpdateItems(const std::string& blockId);
  void restoreItems();

  // Sorts the rows by a column of the quotes list (its sort value), once per tap.
  void sort(int column);

 signals:
  // The instruments whose stored bar was replaced (their Close moved); never empty.
  void barsMoved(const std::vector<std::string>& instrumentIds);
  // The favourites were read again (views built on the store as a whole redraw).
  void changed();
  // A new tab model: the quotes page rebuilds its tabs.
  void tabReplaced();

 private:
  static std::vector<Item> itemsOf(const std::vector<Row>& list);
  void setList(std::vector<Row> list);
  gateway::GatewayCall<gateway::Done> commitFavorites(const PortfolioInfoData& before);
  // `favorites` from `portfolioData`, the list the gateway holds.
  void showStoredFavorites();
  // Changes of the favourites sent so far, and those not answered yet: a read of the list is
  // taken only when none was sent since it left and none is out.
  std::uint64_t favoriteChanges_ = 0;
  int favoriteChangesOut_ = 0;
  std::optional<std::int64_t> userId() const;
  // The favourites tab is selected and no page borrowed the list: the favourites are on show.
  bool showsFavorites() const;
  // A new list choice (its generation); one that failed before is not asked again.
  std::uint64_t nextList();
  // A load of the list `key` names (its generation): the rows of another list leave the screen
  // at once, those of the same list stay until its new rows replace them.
  std::uint64_t loadList(const std::string& key);
  // The list of `generation` could not be loaded; `again`, when given, asks for it at the
  // gateway's return.
  void listLoadFailed(std::uint64_t generation, std::function<void()> again);

  QPointer<QuoteTabModel> tab_;
  QPointer<QWidget> page_;
  Poll* barPoll_;
  quotes::Generation listGeneration_;
  quotes::Sequence barPolls_;
  bool hasSaved_ = false;  // the detail page saved a list to put back
  std::string shownList_;  // which list the rows are (or are on their way): "favorites", a block
  std::string savedList_;  // which list the saved rows are
  Reloads* reloads_;
};

}  // namespace velkan
