#pragma once
// The deep back-tests of the logged-in user as the panel's list shows them: the rows ticked for
// deletion, the filter on the chart's instrument and the search text, which outlive a list page
// (one controller, registered by type), and the paged rows (100 a page).
//
//   auto* c = Registry::put(std::make_unique<DeepTestListController>());   // kept when registered
//   c->toggle(task);  c->removeAll();  c->terminate(task);

#include <QString>
#include <QUrl>
#include <cstdint>
#include <functional>
#include <set>

#include "framework/observable.h"
#include "framework/registry.h"
#include "goproto/quant/db_model/db_model.pb.h"
#include "widgets/data_grid/data_grid_controller.h"

namespace velkan {

class DeepTestListController : public Controller {
  Q_OBJECT
 public:
  using Task = goproto::quant::db_model::SimulatorTaskInfoV2;

  Rx<std::set<std::int64_t>> selectedIds;
  Rx<bool> onlyCurrentInstrument{false};
  Rx<QString> searchText;

  void onInit() override;
  DataGridController<Task>* grid() const { return grid_; }

  void toggle(const Task& task);
  // Clears the selection when every loaded row is ticked, else ticks them all.
  void toggleAll();
  // Asks, then deletes every ticked task in one request.
  void removeAll();
  // Asks, then stops a queued or running task.
  void terminate(const Task& task);
  // Hands a finished task's indicator data address to the browser; only web addresses. Without
  // a browser to take it, the address goes to the clipboard and the user is told so.
  void download(const Task& task);
  // Where download hands the address (the desktop's URL handler; tests replace it, none restores
  // it); false when nothing could open it.
  using UrlOpener = std::function<bool(const QUrl&)>;
  static void setUrlOpener(UrlOpener open);

 private:
  DataGridController<Task>* grid_ = nullptr;
};

}  // namespace velkan
