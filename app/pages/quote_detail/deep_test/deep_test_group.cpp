// The deep back-tests plug into the quote detail page's panel tab 深度测试, each panel view with a
// navigator of its own so that a result opens inside the panel.
#include "pages/home/page_group.h"
#include "pages/quote_detail/deep_test/deep_test_list_page.h"
#include "pages/quote_detail/page_seams.h"
#include "widgets/nested_navigator.h"

namespace velkan {

void plugInDeepTestPages(PageGroupPlugs&) {
  quote_detail::setPanelFactory(quote_detail::Panel::deepTest, [](const quote_detail::PanelOptions&) -> QWidget* {
    return new NestedNavigator(new DeepTestListPage);
  });
}

}  // namespace velkan
