#pragma once
// A paged list or grid of records: placeholder rows while the first page loads, the next page
// loaded when the last cell comes into view, optional periodic reloads, and "暂无数据" when
// there is nothing.
//
//   auto* grid = new DataGrid<Notification>({
//       .controller = std::make_unique<DataGridController<Notification>>(...),  // or a registered one
//       .itemBuilder = [](const Notification* n) { return new NotificationRow(n); },  // nullptr: placeholder
//   });
//   grid->addTopWidget(header);   // widgets above the rows scroll with them
//
// The grid registers its controller under (DataGridController<T>, tag) and keeps using the one
// already registered there, so a page opened again shows its earlier rows at once while page 1
// reloads. A controller that a page registered under its own type is passed as a pointer and
// found under both. The registration outlives the grid; logout drops it.
//
// `itemBuilder` gets a pointer into the controller's rows that is valid during the call only.
// Any view inside a row reaches the grid's controller with DataGrid<T>::controllerOf(view).

#include <concepts>
#include <functional>
#include <memory>
#include <stdexcept>

#include "widgets/data_grid/data_grid_controller.h"
#include "widgets/data_grid/data_grid_widget.h"

namespace velkan {

// The controller a grid is given: a new one (registered by the grid unless one is registered
// already) or one registered by a page under its own type.
template <class T>
class GridController {
 public:
  GridController() = default;
  template <class U>
  requires std::derived_from<U, DataGridController<T>> GridController(std::unique_ptr<U> fresh)
      : fresh_(std::move(fresh)) {}
  GridController(DataGridController<T>* registered) : registered_(registered) {}

  // The controller the grid uses under (DataGridController<T>, tag).
  DataGridController<T>* resolve(const QString& tag) {
    if (fresh_) return Registry::put<DataGridController<T>>(std::move(fresh_), tag);
    if (registered_) return Registry::alias<DataGridController<T>>(registered_, tag);
    if (auto* existing = Registry::findOrNull<DataGridController<T>>(tag)) return existing;
    throw std::logic_error("a data grid needs a controller");
  }

 private:
  std::unique_ptr<DataGridController<T>> fresh_;
  DataGridController<T>* registered_ = nullptr;
};

template <class T>
struct DataGridOptions {
  QString tag{};
  GridController<T> controller{};
  std::function<QWidget*(const T*)> itemBuilder{};
  int refreshInterval = 0;
  bool isList = true;
  double maxCrossAxisExtent = 200;
  std::optional<double> mainAxisExtent{};
  double childAspectRatio = 1.0;
  double mainAxisSpacing = 0;
  QMargins padding{};
};

template <class T>
class DataGrid : public DataGridWidget {
 public:
  explicit DataGrid(DataGridOptions<T> options, QWidget* parent = nullptr)
      : DataGridWidget(layoutOf(options), parent), itemBuilder_(std::move(options.itemBuilder)) {
    controller_ = options.controller.resolve(options.tag);
    bind(controller_);
  }

  DataGridController<T>* controller() const { return controller_; }
  // The controller of the grid around `context`; throws std::logic_error without one.
  static DataGridController<T>& controllerOf(const QWidget* context) {
    auto* c = dynamic_cast<DataGridController<T>*>(DataGridWidget::of(context).DataGridWidget::controller());
    if (!c) throw std::logic_error("the grid around the view shows other records");
    return *c;
  }

 protected:
  QWidget* buildCell(int index, CellKind kind) override {
    if (!itemBuilder_) return nullptr;
    if (kind == CellKind::Item) return itemBuilder_(&controller_->items()[index]);
    return itemBuilder_(nullptr);
  }

 private:
  static DataGridLayout layoutOf(const DataGridOptions<T>& o) {
    return {o.isList,  o.maxCrossAxisExtent, o.mainAxisExtent, o.childAspectRatio, o.mainAxisSpacing,
            o.padding, o.refreshInterval};
  }
  std::function<QWidget*(const T*)> itemBuilder_;
  DataGridController<T>* controller_ = nullptr;
};

}  // namespace velkan
