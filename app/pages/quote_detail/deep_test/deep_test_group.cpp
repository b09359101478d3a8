// The back-tests plug into the quote detail page's panel: the quick test's tab 测试器, and the tab
// 深度测试 with a navigator of its own in each panel view, so that a result opens inside the panel.
#include "pages/home/page_group.h"
#include "pages/quote_detail/deep_test/deep_test_list_page.h"
#include "pages/quote_detail/page_seams.h"
#include "pages/quote_detail/tester_result/tester_result_page.h"
#include "widgets/nested_navigator.h"

namespace velkan {

void plugInDeepTestPages(PageGroupPlugs&) {
  quote_detail::setPanelFactory(
      quote_detail::Panel::tester,
      [](const quote_detail::PanelOptions&, QWidget* parent) -> QWidget* { return new TesterResultPage(parent); });
  quote_detail::setPanelFactory(quote_detail::Panel::deepTest,
                                [](const quote_detail::PanelOptions&, QWidget* parent) -> QWidget* {
                                  return new NestedNavigator(new DeepTestListPage, std::nullopt, parent);
                                });
}

}  // namespace velkan
