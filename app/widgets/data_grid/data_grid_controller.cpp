/*
 * Runs the paging state machine for every grid controller: one fetch at a time, counting pages
 * from 1, with a generation number that marks older replies as stale. fetch builds the PageInfo
 * and hands off to startLoad, and the typed part reports back through finishLoad.
 */
#include "widgets/data_grid/data_grid_controller.h"

#include <spdlog/spdlog.h>
#include <QTimer>

#include "goproto/quant/admin/admin.pb.h"

namespace velkan {

DataGridControllerBase::DataGridControllerBase(int pageSize) : pageSize_(pageSize) {}

void DataGridControllerBase::fetch(bool reload) {
  // A call made while a fetch runs is dropped, not queued; requestReload is the queued form.
  if (loading_) return;
  if (!reload && noMore_) return;
  if (reload) {
    page_ = 1;
    // Whatever an earlier view left in flight must not land on the reloaded rows.
    ++generation_;
  }
  loading_ = true;
  // Views see the loading state after what they are building now.
  QTimer::singleShot(0, this, [this] { emit updated(); });
  PageInfo request;
  request.set_current(page_);
  request.set_pagesize(pageSize_);
  startLoad(request, {generation_, reload});
}

void DataGridControllerBase::requestReload() {
  if (loading_) {
    reloadQueued_ = true;
    return;
  }
  fetch(true);
}

void DataGridControllerBase::reloadIfFailed() {
  if (failed_ && !loading_ && !closed()) fetch(true);
}

void DataGridControllerBase::viewDisposed() {
  loading_ = false;
  reloadQueued_ = false;
  // A new generation makes any reply still in flight stale, and clearing loading_ lets the next
  // fetch start at once.
  ++generation_;
}

void DataGridControllerBase::finishLoad(Ticket ticket, int rows) {
  if (!current(ticket)) return;
  loading_ = false;
  loaded_ = true;
  failed_ = rows < 0;
  if (rows >= 0) {
    ++page_;
    // With a page size of 20, a page of 20 rows keeps paging, while 13 rows marks the end.
    noMore_ = rows < pageSize_;
  } else {
    noMore_ = true;
  }
  emit updated();
  afterUpdate();
  // The queued reload starts only after this fetch's rows and signal have been delivered.
  if (reloadQueued_ && !closed()) {
    reloadQueued_ = false;
    fetch(true);
  }
}

gateway::GatewayError DataGridControllerBase::missingLoader() {
  spdlog::error("a data grid has no page loader: give it fetchItems or override fetchItemsInternal");
  return gateway::GatewayError::rejected("not implemented");
}

}  // namespace velkan
