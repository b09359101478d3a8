#pragma once
// The template market under the strategy page's segment 模板: a search box, a row of tag
// filters and a grid of the templates on line.
//
//   content = new StrategyList;                                  // the 500 ms search on a QTimer
//   auto* list = new StrategyList(std::make_unique<HandTimer>());  // tests fire the search by hand

#include <QWidget>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "pages/strategy_template/search_debounce.h"
#include "pages/strategy_template/template_list_controller.h"
#include "widgets/data_grid/data_grid.h"

class QHBoxLayout;
class QLineEdit;
class QAction;
class QPushButton;

namespace velkan::strategy_template {

class StrategyList : public QWidget {
  Q_OBJECT
 public:
  static constexpr int kSearchHeight = 40;
  static constexpr double kMaxCellWidth = 500;
  static constexpr double kCellAspectRatio = 1.5;
  static constexpr double kCellSpacing = 10;

  // `timer` nullptr: a QTimer.
  explicit StrategyList(std::unique_ptr<SingleShot> timer = nullptr, QWidget* parent = nullptr);

  StrategyListController* controller() const { return c_; }
  DataGrid<TemplateInfo>* grid() const { return grid_; }
  QLineEdit* searchBox() const { return search_; }
  QWidget* tagRow() const { return tagRow_; }
  const QString& lastSearch() const { return debounce_.lastSearch(); }
  // The clear button: empties the box and reloads at once.
  void clearSearch();

 private:
  void rebuildTags();
  void showSelectedTags();

  StrategyListController* c_;
  SearchDebounce debounce_;
  QLineEdit* search_;
  QAction* clear_;
  QWidget* tagRow_;
  QHBoxLayout* tags_;
  std::vector<std::pair<std::int64_t, QPushButton*>> chips_;  // in the row's order
  DataGrid<TemplateInfo>* grid_;
};

}  // namespace velkan::strategy_template
