#pragma once
// The one controller behind every list of the user's strategies (the home tab's and the quote
// detail panel's): the last list reply, the filters, the sort order, the ticks of a batch
// operation and the row whose action bar is open. Registered once per session.
//
//   auto& list = Registry::find<MyStrategyListController>();
//   list.startTimer();                  // a view starts the 2-second poll
//   list.sort(SortKey::TotalProfit);    // descending, then flips
//   list.actionAll(StrategyOperation::Run);
//
// One list request is outstanding at a time: a tick while one runs only marks that another is
// due when it ends. A change of filter (account, instrument), a cleared search and a batch
// operation start a new generation; a reply of an older generation is dropped, so a slow reply
// for the previous filter never shows another account's strategies.

#include <QPointer>
#include <QString>
#include <QTimer>
#include <QWidget>
#include <cstdint>
#include <optional>
#include <vector>

#include "framework/observable.h"
#include "framework/registry.h"
#include "pages/strategy/list/strategy_list_rules.h"

namespace velkan {

class MyStrategyListController : public Controller {
  Q_OBJECT
 public:
  static constexpr int kPollMs = 2000;

  explicit MyStrategyListController(int pollMs = kPollMs);

  Rx<QString> investorFilter;  // the home tab's account filter; empty for all accounts
  Rx<std::vector<std::int64_t>> selectedIds;
  Rx<std::optional<strategy::StrategyInfo>> activeStrategy;
  Rx<strategy::SortOrder> sortOrder;
  Rx<std::vector<strategy::StrategyInfo>> strategies;
  Rx<bool> onlyCurrentInstrument{false};
  // The home tab's list, where pages open when no detail page is open.
  QPointer<QWidget> homeContext;

  void onInit() override;

  void startTimer();
  void stopTimer();
  bool timerRunning() const { return timer_.isActive(); }

  // Asks for the list (quietly); see the class comment for the one outstanding request.
  void fetch();
  // A new generation, then fetch: earlier replies no longer show.
  void refetch();
  bool fetching() const { return inFlight_; }
  // List replies (and failures) received so far.
  int repliesReceived() const { return replies_; }

  void sort(strategy::SortKey key);
  void toggle(const strategy::StrategyInfo& info);
  void toggleAll();
  void filter(bool onlyCurrent);
  void activate(const strategy::StrategyInfo& info);
  // A tapped row: activate, then hand its instrument to an open quote detail page.
  void tap(const strategy::StrategyInfo& info);

  // Asks, checks a deletion, sends the operation on the ticked strategies; on success "操作成功",
  // a fresh list and no ticks.
  void actionAll(strategy::StrategyOperation operation);
  // 全部平仓 of one strategy: asks, then closes its position and keeps it running.
  void closePosition(const strategy::StrategyInfo& info);

 private:
  void operate(std::vector<std::int64_t> ids, strategy::StrategyOperation operation, bool clearTicks);

  QTimer timer_;
  bool inFlight_ = false;
  bool due_ = false;
  int generation_ = 0;
  int replies_ = 0;
};

}  // namespace velkan
