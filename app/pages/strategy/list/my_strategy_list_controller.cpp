/*
 * Keeps the user's strategy list current and carries out the actions on it. A poll calls fetch,
 * which asks for every page of the list for the logged-in user, filtered by the chart's instrument
 * and an account, and publishes the sorted rows. inFlight_ and due_ keep one list request
 * outstanding, and generation_ lets a reply sent before a filter change or refetch be dropped.
 * Ticks, sorting and the active row change only the shared observables. Batch and close actions go
 * through a confirmation dialog, then an operate request, then a refetch.
 */
#include "pages/strategy/list/my_strategy_list_controller.h"

#include <spdlog/spdlog.h>
#include <QFutureWatcher>
#include <QLabel>

#include "command/admin_commands.h"
#include "controllers/user_controller.h"
#include "grpc/grpc_request.h"
#include "pages/strategy/list/quote_detail_link.h"
#include "pages/trade/trade_home_controller.h"
#include "utils/fetch/all_pages.h"
#include "widgets/notify.h"

namespace velkan {

using namespace strategy;
namespace admin = gateway::rules::admin;

namespace {

// Runs `then` when the user answers OK.
void whenConfirmed(QObject* context, ConfirmOptions options, std::function<void()> then) {
  // The watcher is a child of context and deletes itself once it has read the answer, so each
  // confirmation leaves nothing behind.
  auto* watcher = new QFutureWatcher<bool>(context);
  QObject::connect(watcher, &QFutureWatcher<bool>::finished, context, [watcher, then = std::move(then)] {
    const bool ok = watcher->result();
    watcher->deleteLater();
    if (ok) then();
  });
  watcher->setFuture(confirm(std::move(options)));
}

}  // namespace

MyStrategyListController::MyStrategyListController(int pollMs) {
  // Every tick goes through fetch, so a tick while a request runs only marks another as due.
  every(pollMs, [this] { fetch(); });
}

void MyStrategyListController::onInit() {
  // The 测试器 tab finds the quick test under its own type.
  if (Registry::findOrNull<MyStrategyListController>() == this) Registry::alias<QuickTestState>(this);
  // Whoever writes the account filter (the home tab's filter writes it directly), replies for
  // the previous one no longer show; the poll sends the new filter at its next tick.
  connect(investorFilter.notifier(), &Notifier::changed, this, [this] { ++generation_; });
}

void MyStrategyListController::fetch() {
  if (inFlight_) {
    due_ = true;
    return;
  }
  const auto user = UserController::currentUserId();
  // Nothing is sent and inFlight_ stays false, so the next tick tries again once someone is logged
  // in.
  if (!user) {
    spdlog::warn("strategy list: nobody is logged in");
    return;
  }
  const auto chart = chartInstrument();
  std::optional<std::string> investor;
  // Without a chart instrument, the home tab's filter is sent as it is, even when empty. With one,
  // the trade home's current account is used, or no investor when there is no trade controller or
  // account.
  if (!chart) {
    investor = investorFilter().toStdString();
  } else if (auto* trade = Registry::findOrNull<TradeHomeController>()) {
    if (auto account = trade->currentAccount()) investor = account->investorid();
  }
  std::optional<std::string> instrument;
  if (chart && onlyCurrentInstrument()) instrument = chart->instrumentId;

  inFlight_ = true;
  // Replies are checked against this value. For example, if a reply sent at generation 3 arrives
  // after a filter change made it 4, its rows are dropped, but finally still runs.
  const int generation = generation_;
  // The whole list, page after page: the search and the sorting work on every strategy.
  fetch::fetchAllPages(
      gateway::cmd::GET_AI_STRATEGY_LIST_REQ_CMD, admin::kStrategyListLimit,
      [user = *user, instrument, investor](std::int32_t offset) {
        return admin::strategyListRequest(user, instrument, investor, offset);
      },
      [](const goproto::quant::admin::GetAiStrategyInfoListRsp& rsp) -> const auto& { return rsp.infolist(); },
      {.context = this, .quiet = true})
      .then([this, generation](std::vector<StrategyInfo> rows) {
        if (generation != generation_) return;
        loaded_ = true;
        sortStrategies(rows, sortOrder());
        strategies.update([&](auto& shown) { shown = std::move(rows); });
        listStale.set(false);
      })
      .fail([this](const gateway::GatewayError& e) {
        spdlog::info("strategy list: {}", e.describe());
        // Only after a good reply does a failure mark the list stale; a failure before the first
        // reply leaves it false.
        if (loaded_) listStale.set(true);
      })
      .finally([this] {
        inFlight_ = false;
        ++replies_;
        // However many ticks or refetches came during the request, one fetch follows it.
        if (due_) {
          due_ = false;
          fetch();
        }
      });
}

void MyStrategyListController::refetch() {
  // The generation is raised even while a request runs, so that reply is dropped and the due fetch
  // sends the new filter.
  ++generation_;
  if (inFlight_)
    due_ = true;
  else
    fetch();
}

void MyStrategyListController::sort(SortKey key) {
  sortOrder.set(pressSort(sortOrder(), key));
  // The rows already held are re-sorted here without asking the gateway.
  strategies.update([this](auto& rows) { sortStrategies(rows, sortOrder()); });
}

void MyStrategyListController::toggle(const StrategyInfo& info) {
  selectedIds.set(toggleSelection(selectedIds(), info.id()));
}

void MyStrategyListController::toggleAll() { selectedIds.set(toggleAllSelection(selectedIds(), strategies())); }

void MyStrategyListController::filter(bool onlyCurrent) {
  onlyCurrentInstrument.set(onlyCurrent);
  refetch();
}

void MyStrategyListController::activate(const StrategyInfo& info) {
  // Rows are matched by id, so a fresher copy of the active strategy still counts. A second tap on
  // the active row closes its bar; another row replaces it.
  if (activeStrategy() && activeStrategy()->id() == info.id())
    activeStrategy.set(std::nullopt);
  else
    activeStrategy.set(info);
}

void MyStrategyListController::tap(const StrategyInfo& info) {
  activate(info);
  handRowToQuoteDetail(info);
}

void MyStrategyListController::actionAll(StrategyOperation operation) {
  const auto title = batchConfirmTitle(selectedIds().size(), operation);
  whenConfirmed(this, {.title = title}, [this, operation] {
    // The ids are read again once confirmed, so ticks changed while the dialog was open are the
    // ones sent.
    const auto ids = selectedIds();
    if (operation == StrategyOperation::Delete) {
      const auto chosen = selectedStrategies(ids, strategies());
      if (!chosen) {
        // The list changed since the ticks were set; nothing is sent.
        spdlog::warn("strategy batch delete: a ticked strategy is no longer listed");
        return;
      }
      if (auto refusal = admin::checkBatchDelete(*chosen)) {
        warningMessage(QString::fromStdString(refusal->warning));
        return;
      }
    }
    operate(ids, operation, true);
  });
}

void MyStrategyListController::closePosition(const StrategyInfo& info) {
  auto* content = new QLabel(QStringLiteral("平仓，但策略继续运行"));
  whenConfirmed(this, {.title = QStringLiteral("确认对该策略全部平仓?"), .content = content},
                [this, id = info.id()] { operate({id}, StrategyOperation::CloseKeepRun, false); });
}

void MyStrategyListController::operate(std::vector<std::int64_t> ids, StrategyOperation operation, bool clearTicks) {
  const auto user = UserController::currentUserId();
  if (!user) return;
  gateway::grpcRequest(gateway::cmd::AI_STRATEGY_OPERATE_REQ_CMD, admin::strategyOperateRequest(*user, ids, operation),
                       {.context = this, .userStarted = true})
      .then([this, clearTicks] {
        successMessage(QString::fromUtf8(admin::kOperationDone.data(), qsizetype(admin::kOperationDone.size())));
        // Ticks clear only after success, so after a failure the same selection can be sent again.
        refetch();
        if (clearTicks) selectedIds.set({});
      });
}

}  // namespace velkan
