// The chart in the quote detail page's chart area, plugged in through the page's chart seam.
#include <gtest/gtest.h>

#include "framework/registry.h"
#include "pages/candlestick/candlestick_quote_chart.h"
#include "pages/candlestick/candlestick_widget.h"
#include "pages/candlestick/current_info.h"
#include "pages/home/page_group.h"
#include "pages/quote_detail/page_seams.h"
#include "qt_app.h"
#include "sandbox.h"

namespace velkan {

// Declared here because the test calls it without a header.
void plugInCandlestickPages(PageGroupPlugs& app);

namespace {

class QuoteChartTest : public ::testing::Test {
 protected:
  // Each test starts with the candlestick pages plugged into the installed page group, which is
  // what makes makeQuoteChart return a CandlestickQuoteChart.
  void SetUp() override { plugInCandlestickPages(PageGroupPlugs::installed()); }
  // Clears the registry, the detail page's seams and the option source, so a chart or controller
  // from one test does not reach the next.
  void TearDown() override {
    test::Sandbox::resetRegistry();
    quote_detail::resetSeams();
    setCurrentOptionSource({});
  }
  test::Sandbox sandbox_;
};

TEST_F(QuoteChartTest, TheDetailPagesChartIsTheCandlestickChartWithItsPageController) {
  QuoteChart* chart = Registry::put<QuoteChart>(quote_detail::makeQuoteChart());
  auto* candlestick = dynamic_cast<CandlestickQuoteChart*>(chart);
  ASSERT_NE(candlestick, nullptr);
  auto* page = Registry::findOrNull<CandlestickChartController>();
  ASSERT_NE(page, nullptr);
  // The chart built for the detail page uses the controller found in the registry.
  EXPECT_EQ(candlestick->controller(), page);

  // What the detail page reads of its chart comes from the page controller.
  goproto::quant::quote::BarInfo bar;
  bar.set_instrumentid("rb2505");
  bar.set_close(3300);
  page->newestBar.set(bar);
  ASSERT_TRUE(chart->newestBar());
  EXPECT_EQ(chart->newestBar()->close(), 3300);
  page->indicatorAnalysis.update([](auto& items) { items = {IndicatorAnalysisItem{}}; });
  EXPECT_EQ(chart->indicatorAnalysis().size(), 1u);

  QWidget area;
  // createWidget gives a CandlestickWidget under the area passed in.
  EXPECT_NE(qobject_cast<CandlestickWidget*>(chart->createWidget(&area)), nullptr);

  // The page controller leaves with the detail page's chart.
  Registry::remove<QuoteChart>();
  // The controller that the chart registered goes away when the chart is removed.
  EXPECT_FALSE(Registry::isRegistered<CandlestickChartController>());
}

// A controller registered before the chart is reused by it, and removing the chart leaves that
// controller registered.
TEST_F(QuoteChartTest, AChartAlreadyOpenIsSharedAndKept) {
  auto* open = Registry::put(std::make_unique<CandlestickChartController>());
  QuoteChart* chart = Registry::put<QuoteChart>(quote_detail::makeQuoteChart());
  EXPECT_EQ(dynamic_cast<CandlestickQuoteChart*>(chart)->controller(), open);
  Registry::remove<QuoteChart>();
  EXPECT_EQ(Registry::findOrNull<CandlestickChartController>(), open);
}

}  // namespace
}  // namespace velkan
