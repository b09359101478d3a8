#pragma once
// A logged-in session against the local gateway, with the quote detail page's groups plugged in
// (the chart and the 交易 panel) and a navigator over the page the user came from, on a market
// stopped on a weekday morning. Only for programs that link those page groups.

#include <cstdint>
#include <memory>

#include "framework/page.h"
#include "framework/routes.h"
#include "gateway_fixture.h"
#include "pages/candlestick/current_info.h"
#include "pages/candlestick/settings.h"
#include "pages/home/page_group.h"
#include "pages/quote_detail/page_seams.h"

namespace velkan {

void plugInCandlestickPages(PageGroupPlugs& app);
void plugInCreateOrderPages(PageGroupPlugs& app);

namespace test {

inline constexpr std::int64_t kPageMorningMs = 1797177600000 + 10 * 3'600'000;  // 2026-12-14 10:00 Beijing

class QuoteDetailPageFixture : public GatewayFixture {
 protected:
  QuoteDetailPageFixture() : GatewayFixture({.rootWindow = true, .marketStartMs = kPageMorningMs}) {}

  void SetUp() override {
    GatewayFixture::SetUp();
    if (HasFatalFailure()) return;
    logIn();
    plugInCandlestickPages(PageGroupPlugs::installed());
    plugInCreateOrderPages(PageGroupPlugs::installed());
    nav_ = std::make_unique<Navigator>();
    nav_->push(new Page);  // the page the user came from
  }
  void TearDown() override {
    nav_.reset();
    flushDeletes();
    // Every slot the groups filled, for the tests after these.
    routes::clear();
    quote_detail::resetSeams();
    setCurrentOptionSource({});
    CandlestickSettings::setIndicatorsSettingPage({});
    GatewayFixture::TearDown();
  }

  std::unique_ptr<Navigator> nav_;
};

}  // namespace test
}  // namespace velkan
