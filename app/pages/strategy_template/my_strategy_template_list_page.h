#pragma once
// "我的策略模板": the user's own templates in every state, with 编辑, 删除, 上线 / 下线 and the
// review state on each card. The my page's menu opens it.

#include "framework/page.h"
#include "pages/strategy_template/template_list_controller.h"
#include "widgets/data_grid/data_grid.h"

namespace velkan::strategy_template {

class MyStrategyTemplateListPage : public Page {
  Q_OBJECT
 public:
  static constexpr double kCellAspectRatio = 4.0 / 3.0;

  explicit MyStrategyTemplateListPage(QWidget* parent = nullptr);
  MyStrategyTemplateListController* controller() const { return c_; }
  DataGrid<TemplateInfo>* grid() const { return grid_; }

 private:
  MyStrategyTemplateListController* c_;
  DataGrid<TemplateInfo>* grid_;
};

}  // namespace velkan::strategy_template
