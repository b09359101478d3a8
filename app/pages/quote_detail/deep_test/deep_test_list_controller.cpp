/*
 * Backs the deep back-test list. onInit builds and registers a paged grid controller; each page
 * fetch asks the gateway for the user's tasks by page number and search text, narrowed to the
 * chart's instrument when onlyCurrentInstrument is set. Ticks live in selectedIds. Delete and
 * terminate first ask for confirmation and then reload the grid once the gateway succeeds.
 * Download hands the address to a replaceable opener and falls back to the clipboard.
 */
#include "pages/quote_detail/deep_test/deep_test_list_controller.h"

#include <QClipboard>
#include <QDesktopServices>
#include <QGuiApplication>
#include <QUrl>
#include <vector>

#include "command/simulator_commands.h"
#include "controllers/user_controller.h"
#include "goproto/quant/admin/admin.pb.h"
#include "grpc/grpc_request.h"
#include "pages/quote_detail/quote_chart.h"
#include "pages/strategy/list/my_strategy_list_controller.h"
#include "utils/message_rules/records.h"
#include "utils/message_rules/simulator.h"
#include "widgets/fresh_content.h"
#include "widgets/notify.h"

namespace velkan {

namespace cmd = gateway::cmd;
namespace sim = gateway::rules::simulator;
using Task = DeepTestListController::Task;

namespace {

bool openInBrowser(const QUrl& url) { return QDesktopServices::openUrl(url); }

// A function-local static, so the opener is created on first use; setUrlOpener writes into this
// same object.
DeepTestListController::UrlOpener& opener() {
  static DeepTestListController::UrlOpener open = openInBrowser;
  return open;
}

// Gives 0 when nobody is logged in or the user has no id; the requests then carry 0.
std::int64_t userId() {
  const auto* user = UserController::current();
  return user ? user->userId().value_or(0) : 0;
}

}  // namespace

void DeepTestListController::onInit() {
  auto fresh = std::make_unique<DataGridController<Task>>(DataGridController<Task>::Options{
      .fetchItems =
          [this](const PageInfo& page) {
            // The grid controller gets what rows.call() returns. The gateway reply resolves rows
            // with the reply's tasks, and a gateway error rejects it.
            gateway::GatewayPromise<std::vector<Task>> rows(this);
            std::optional<std::string> instrument;
            // The instrument filter needs a registered QuoteChart; without one, instrument stays
            // none even when the filter is on.
            if (onlyCurrentInstrument())
              if (auto* chart = Registry::findOrNull<QuoteChart>()) instrument = chart->instrumentId();
            gateway::grpcRequest(cmd::GET_SIMULATOR_TASK_V2_LIST_REQ_CMD,
                                 sim::taskListRequest(userId(), page.current(), instrument, searchText().toStdString()),
                                 {.context = this, .quiet = true})
                .then([rows](const sim::pb::GetSimulatorTaskV2ListRsp& rsp) {
                  rows.resolve({rsp.infolist().begin(), rsp.infolist().end()});
                })
                .fail([rows](const gateway::GatewayError& e) { rows.reject(e); });
            return rows.call();
          },
      .pageSize = sim::kTaskPageSize});
  // Ownership of the grid controller moves to the registry; grid_ only points at it.
  grid_ = Registry::put(std::move(fresh));
  // The task just submitted (开始深度回测 shows this list next) is the row the user opens next: it
  // counts as new when the list brings it, first load included, as long as the toast that says it
  // was taken stays up, which keeps off it then.
  if (auto* strategies = Registry::findOrNull<MyStrategyListController>())
    watch(
        this,
        [this, strategies] {
          const auto& task = strategies->deepTestSubmitted();
          // An id of 0 means no task has been submitted, so no row is expected.
          if (task.id == 0) return;
          // The row whose id matches is treated as fresh until task.at + kFreshFor, on whichever
          // load brings it.
          grid_->expectRow([id = task.id](const Task& t) { return t.id() == id; }, task.at + kFreshFor);
        },
        strategies->deepTestSubmitted);
}

void DeepTestListController::toggle(const Task& task) {
  selectedIds.update([&](auto& ids) {
    // erase returns 0 when the id was not ticked, so one call flips it: ticked ids are removed,
    // others are inserted.
    if (!ids.erase(task.id())) ids.insert(task.id());
  });
}

void DeepTestListController::toggleAll() {
  const auto& rows = grid_->items();
  // Only the counts are compared. Example: 5 loaded rows and 5 ticked ids clear the selection; 3
  // ticked ids tick all 5.
  if (selectedIds().size() == rows.size()) {
    selectedIds.set({});
    return;
  }
  std::set<std::int64_t> all;
  for (const Task& t : rows) all.insert(t.id());
  selectedIds.set(std::move(all));
}

void DeepTestListController::removeAll() {
  // The ids are copied before the dialog opens, so the request deletes what was ticked when the
  // button was pressed.
  const std::vector<std::int64_t> ids(selectedIds().begin(), selectedIds().end());
  confirm({.title = QString::fromStdString(sim::deleteTasksQuestion(ids.size()))}).then(this, [this, ids](bool ok) {
    if (!ok) return;
    gateway::grpcRequest(cmd::DELETE_SIMULATOR_TASK_INFO_V2_REQ_CMD, sim::deleteTasksRequest(userId(), ids),
                         {.context = this, .userStarted = true})
        .then([this] {
          // The ticks are cleared only after a successful delete; a failed request leaves them as
          // they were.
          selectedIds.set({});
          grid_->requestReload();
        });
  });
}

void DeepTestListController::terminate(const Task& task) {
  const std::int64_t id = task.id();
  confirm(
      {.title = QString::fromUtf8(sim::kTerminateQuestion.data(), static_cast<int>(sim::kTerminateQuestion.size()))})
      .then(this, [this, id](bool ok) {
        if (!ok) return;
        gateway::grpcRequest(cmd::SIMULATOR_TASK_TERMINATE_REQ_CMD, sim::terminateRequest(userId(), id),
                             {.context = this, .userStarted = true})
            .then([this] { grid_->requestReload(); });
      });
}

void DeepTestListController::download(const Task& task) {
  // A server address of another scheme (file:, a custom handler) is never handed on.
  const auto address = gateway::rules::records::taskDownloadAddress(task);
  if (!address) return;
  const QString text = QString::fromStdString(*address);
  // When the opener takes the address, nothing more happens; the clipboard is used only when it
  // returns false.
  if (opener()(QUrl(text))) return;
  // No browser (or none that took it): the user can still paste the address somewhere.
  QGuiApplication::clipboard()->setText(text);
  warningMessage(QStringLiteral("没有可用的浏览器, 下载地址已复制到剪贴板"));
}

// An empty function puts openInBrowser back, so opener() never holds an empty function.
void DeepTestListController::setUrlOpener(UrlOpener open) { opener() = open ? std::move(open) : openInBrowser; }

}  // namespace velkan
