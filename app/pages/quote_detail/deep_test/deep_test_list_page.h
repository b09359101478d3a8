#pragma once
// The panel tab 深度测试 of the quote detail page: the user's deep back-tests, the first page
// reloaded every second while shown, a search by task label, a filter on the chart's
// instrument, ticking rows for deletion, 中止 for a queued or running task and 下载 for a
// finished one's indicator data. A tap on a row opens its result inside the panel.
//
//   panel->addWidget(new NestedNavigator(new DeepTestListPage));

#include <QPointer>
#include <vector>

#include "framework/page.h"
#include "pages/quote_detail/deep_test/deep_test_list_controller.h"
#include "widgets/data_grid/data_grid.h"
#include "widgets/data_grid/data_grid_column.h"

class QLineEdit;
class QToolButton;

namespace velkan {

class ScrollGroup;

class DeepTestListPage : public Page {
  Q_OBJECT
 public:
  using Task = DeepTestListController::Task;
  static constexpr int kRefreshMs = 1000;

  explicit DeepTestListPage(QWidget* parent = nullptr);

  DeepTestListController* controller() const { return controller_; }
  DataGrid<Task>* grid() const { return grid_; }
  QLineEdit* searchInput() const { return search_; }
  QToolButton* filterButton() const { return filter_; }
  QToolButton* deleteButton() const { return delete_; }

  // Empties the search text and reloads at once.
  void clearSearch();
  // Opens a task's result inside the panel.
  void open(const Task& task);

  // The nine columns shared by the header and the rows.
  std::vector<DataGridColumn<Task>> columns();

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  DeepTestListController* controller_;
  ScrollGroup* group_;
  DataGrid<Task>* grid_ = nullptr;
  QLineEdit* search_ = nullptr;
  QToolButton* filter_ = nullptr;
  QToolButton* delete_ = nullptr;
};

}  // namespace velkan
