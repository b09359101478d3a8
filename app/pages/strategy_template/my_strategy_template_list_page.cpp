/*
 * Lays out a zero-margin column with an app bar above a grid of template cards that takes all
 * remaining height. The grid reads its rows from the page's controller. Each card is built as one
 * of the user's own and is given that same controller.
 */
#include "pages/strategy_template/my_strategy_template_list_page.h"

#include <QVBoxLayout>

#include "pages/strategy_template/strategy_list.h"
#include "pages/strategy_template/strategy_template_item.h"
#include "widgets/app_bar.h"

namespace velkan::strategy_template {

// The controller goes to useController as a unique_ptr, and the raw pointer it returns is kept in
// c_. The page itself never deletes it.
MyStrategyTemplateListPage::MyStrategyTemplateListPage(QWidget* parent)
    : Page(parent), c_(useController(std::make_unique<MyStrategyTemplateListController>())) {
  setObjectName(QStringLiteral("myStrategyTemplateListPage"));
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  column->addWidget(new AppBar(QStringLiteral("我的策略模板")));
  // The item builder captures only the controller pointer, not this. Each card therefore holds c_,
  // and the cast hands the grid the controller's DataGrid face.
  grid_ = new DataGrid<TemplateInfo>({
      .tag = MyStrategyTemplateListController::kGridTag,
      .controller = static_cast<DataGridController<TemplateInfo>*>(c_),
      .itemBuilder = [c = c_](const TemplateInfo* t) { return new StrategyTemplateItem(t, /*isMine*/ true, c); },
      .isList = false,
      .maxCrossAxisExtent = StrategyList::kMaxCellWidth,
      .childAspectRatio = kCellAspectRatio,
      .mainAxisSpacing = StrategyList::kCellSpacing,
      .padding = QMargins(8, 8, 8, 8),
  });
  grid_->setObjectName(QStringLiteral("myTemplateGrid"));
  grid_->setFrameShape(QFrame::NoFrame);
  column->addWidget(grid_, 1);
}

}  // namespace velkan::strategy_template
