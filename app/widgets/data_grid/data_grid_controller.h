#pragma once
// The paged loader behind a DataGrid: it asks for one page of rows at a time and keeps what
// arrived.
//
//   // A loader given at construction...
//   auto c = std::make_unique<DataGridController<Notification>>(DataGridController<Notification>::Options{
//       .fetchItems = commandLoader<Notification>(cmd::NOTIFICATIONS_LIST_REQ_CMD, buildReq, rowsOf)});
//   // ...or a subclass that loads its pages itself:
//   class OrdersController : public DataGridController<Order> {
//     gateway::GatewayCall<std::vector<Order>> fetchItemsInternal(const PageInfo& page) override;
//   };
//   c->fetch();                 // the next page, unless one is loading or there is no more
//   c->fetch(/*reload*/ true);  // page 1 again; the old rows stay until it arrives
//   c->requestReload();         // like fetch(true), but waits for a running fetch instead of being dropped
//
// One fetch runs at a time. A failed fetch ends the paging, keeps the rows and leaves failed()
// set until a fetch succeeds; a grid on screen whose last fetch failed reloads once when the
// gateway answers again. Views rebuild on updated(). A view that goes away (and every reload)
// starts a new generation: a reply of an earlier generation is dropped, so a late page never
// lands on rows that were reloaded since.

#include <algorithm>
#include <chrono>
#include <concepts>
#include <functional>
#include <string>
#include <unordered_set>
#include <utility>
#include <vector>

#include "framework/registry.h"
#include "grpc/gateway_call.h"

namespace goproto::quant::admin {
class PageInfo;
}

namespace velkan {

using PageInfo = goproto::quant::admin::PageInfo;

class DataGridControllerBase : public Controller {
  Q_OBJECT
 public:
  static constexpr int kDefaultPageSize = 20;
  explicit DataGridControllerBase(int pageSize = kDefaultPageSize);

  // A fetch is under way; further fetches are ignored.
  bool loading() const { return loading_; }
  // At least one fetch has ended, well or not.
  bool loaded() const { return loaded_; }
  // The last page was short, or a fetch failed.
  bool noMore() const { return noMore_; }
  // The last fetch failed: the rows (if any) are what earlier fetches brought, and the views
  // say that the rest could not be loaded.
  bool failed() const { return failed_; }
  // The number of the next page to load, from 1.
  int page() const { return page_; }
  int pageSize() const { return pageSize_; }
  virtual int itemCount() const = 0;
  // Changes whenever rows that a view may show were replaced or edited (not when rows were
  // only appended), so that a view knows which row views to build anew.
  int rowsVersion() const { return rowsVersion_; }
  // Changes whenever row `index` was replaced or edited: with rowsVersion, and alone when a
  // reload changed only some rows in place.
  int rowVersion(int index) const {
    return index >= 0 && index < static_cast<int>(rowStamps_.size()) && rowStamps_[index] > rowsVersion_
               ? rowStamps_[index]
               : rowsVersion_;
  }

  // Row `index` is one that the last reload brought and no row before it showed (a record just
  // added, or one whose figures changed), or one the user asked for (expectRow) that a load
  // brought: what the user looks at next. After a first load, only the latter.
  bool rowAdded(int index) const {
    return index >= 0 && index < static_cast<int>(added_.size()) && added_[static_cast<std::size_t>(index)];
  }

  void fetch(bool reload = false);
  // Reloads now, or as soon as the running fetch has ended.
  void requestReload();
  // Reloads when the last fetch failed and none runs now (what a failed fetch showed is stale).
  void reloadIfFailed();
  // What a view does when it goes away: a fetch still in flight no longer blocks the next one,
  // and its reply is dropped.
  void viewDisposed();

 signals:
  void updated();

 protected:
  struct Ticket {
    int generation;
    bool reload;
  };
  // Starts loading `page`; the result comes back through finishLoad with the same ticket.
  virtual void startLoad(const PageInfo& page, Ticket ticket) = 0;
  // Whether a reply of `ticket` still counts; a stale one must change nothing.
  bool current(Ticket ticket) const { return ticket.generation == generation_; }
  // Ends a fetch: `rows` is the number of rows the page brought (-1 for a failure), which the
  // typed part has already applied.
  void finishLoad(Ticket ticket, int rows);
  // After every fetch, with the rows (the typed part calls onUpdate).
  virtual void afterUpdate() {}
  void rowsReplaced() {
    rowsVersion_ = ++stamp_;
    rowStamps_.clear();
  }
  // Row `index` was replaced in place; the others keep their views.
  void rowChanged(int index) {
    if (static_cast<int>(rowStamps_.size()) <= index) rowStamps_.resize(index + 1, 0);
    rowStamps_[index] = ++stamp_;
  }
  // The failure of a grid that was given no way to load its pages; logged, since it is a
  // mistake in the page that made the grid.
  static gateway::GatewayError missingLoader();
  // Which of the rows that a load put at `from` (0 for a reload, whose marks replace the earlier
  // ones) count as added.
  void setAddedRows(const std::vector<char>& added, int from) {
    added_.resize(static_cast<std::size_t>(from), 0);
    added_.insert(added_.end(), added.begin(), added.end());
  }

 private:
  bool loading_ = false;
  bool loaded_ = false;
  bool noMore_ = false;
  bool failed_ = false;
  int page_ = 1;
  int pageSize_;
  int generation_ = 0;
  int rowsVersion_ = 0;
  int stamp_ = 0;
  std::vector<int> rowStamps_;
  std::vector<char> added_;
  bool reloadQueued_ = false;
};

template <class T>
class DataGridController : public DataGridControllerBase {
 public:
  using Loader = std::function<gateway::GatewayCall<std::vector<T>>(const PageInfo&)>;
  using UpdateHandler = std::function<void(const std::vector<T>&)>;
  struct Options {
    Loader fetchItems{};
    UpdateHandler onUpdate{};
    int pageSize = kDefaultPageSize;
  };

  DataGridController() : DataGridController(Options{}) {}
  explicit DataGridController(Options options)
      : DataGridControllerBase(options.pageSize),
        fetchItems(std::move(options.fetchItems)),
        onUpdate(std::move(options.onUpdate)) {}

  // Loads one page when fetchItemsInternal is not overridden.
  Loader fetchItems;
  // Called with all rows after every fetch.
  UpdateHandler onUpdate;
  // When given, a reload keeps the rows it brings unchanged at the same place (and their views),
  // replacing only those that differ, rather than replacing every row.
  std::function<bool(const T&, const T&)> sameRow;

  // A row the user has just asked for (a record he submitted), which a coming load brings: until
  // `until`, the rows that `match` accepts count as added in every load that brings them, the
  // first load included, where no earlier rows tell a new one from the others.
  void expectRow(std::function<bool(const T&)> match, std::chrono::steady_clock::time_point until) {
    expected_ = std::move(match);
    expectedUntil_ = until;
  }

  // The rows loaded so far, in load order.
  const std::vector<T>& items() const { return items_; }
  int itemCount() const override { return static_cast<int>(items_.size()); }
  // Changes rows in place (a page updating a position, removing a cancelled order) and rebuilds
  // the views.
  template <class F>
  void editItems(F&& edit) {
    edit(items_);
    rowsReplaced();
    emit updated();
  }

 protected:
  // Loads one page; the one operation a subclass overrides to load pages itself.
  virtual gateway::GatewayCall<std::vector<T>> fetchItemsInternal(const PageInfo& page) {
    if (fetchItems) return fetchItems(page);
    gateway::GatewayPromise<std::vector<T>> none(nullptr);
    none.reject(missingLoader());
    return none.call();
  }

 private:
  void startLoad(const PageInfo& page, Ticket ticket) override {
    // The loader may deliver without a context of its own: the reply is taken only while
    // this controller exists.
    QPointer<DataGridController> self(this);
    fetchItemsInternal(page)
        .then([self, ticket](const std::vector<T>& rows) {
          if (!self || !self->current(ticket)) return;
          self->setAddedRows(self->addedIn(rows, ticket.reload), ticket.reload ? 0 : self->itemCount());
          if (ticket.reload && self->sameRow) {
            self->applyInPlace(rows);
          } else {
            if (ticket.reload) {
              self->items_.clear();
              self->rowsReplaced();
            }
            self->items_.insert(self->items_.end(), rows.begin(), rows.end());
          }
          self->finishLoad(ticket, static_cast<int>(rows.size()));
        })
        .fail([self, ticket](const gateway::GatewayError&) {
          if (self && self->current(ticket)) self->finishLoad(ticket, -1);
        });
  }
  // A reload's first page over the rows loaded so far: rows beyond it go, and of the rows it
  // brings only those that differ from the row at their place are replaced.
  void applyInPlace(const std::vector<T>& rows) {
    if (items_.size() > rows.size()) items_.resize(rows.size());
    for (std::size_t i = 0; i < rows.size(); ++i) {
      if (i >= items_.size()) {
        items_.push_back(rows[i]);
      } else if (!sameRow(items_[i], rows[i])) {
        items_[i] = rows[i];
        rowChanged(static_cast<int>(i));
      }
    }
  }
  // Which of the rows a load brought count as added: after a first load, on a reload, those that
  // no row loaded so far equals; and any the user asked for (expectRow).
  std::vector<char> addedIn(const std::vector<T>& rows, bool reload) {
    std::vector<char> added = reload && loaded() ? addedAmong(rows) : std::vector<char>(rows.size(), 0);
    if (expected_ && std::chrono::steady_clock::now() >= expectedUntil_) expected_ = nullptr;
    if (expected_)
      for (std::size_t i = 0; i < rows.size(); ++i) added[i] = added[i] || expected_(rows[i]);
    return added;
  }
  // Which of `rows` no row loaded so far equals; none when rows cannot be compared.
  std::vector<char> addedAmong(const std::vector<T>& rows) const {
    std::vector<char> added(rows.size(), 0);
    if constexpr (requires(const T& t) { t.SerializeAsString(); }) {
      std::unordered_set<std::string> before;
      for (const T& item : items_) before.insert(item.SerializeAsString());
      for (std::size_t i = 0; i < rows.size(); ++i) added[i] = !before.count(rows[i].SerializeAsString());
    } else if constexpr (std::equality_comparable<T>) {
      for (std::size_t i = 0; i < rows.size(); ++i)
        added[i] = std::find(items_.begin(), items_.end(), rows[i]) == items_.end();
    }
    return added;
  }
  std::vector<T> items_;
  std::function<bool(const T&)> expected_;
  std::chrono::steady_clock::time_point expectedUntil_{};

 protected:
  void afterUpdate() override {
    if (onUpdate) onUpdate(items_);
  }
};

}  // namespace velkan
