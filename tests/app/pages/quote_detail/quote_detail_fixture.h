#pragma once
// The quote detail page group against the local gateway: a market stopped at a fixed time and a
// session of the demo user; the chart is the placeholder the page uses until the chart group
// plugs in its own.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "gateway_requests.h"
#include "local_gateway/local_gateway.h"
#include "local_gateway/services/market_service.h"
#include "pages/quote_detail/page_seams.h"
#include "pages/quote_detail/quote_chart.h"
#include "pages/quote_detail/quote_detail_controller.h"
#include "qt_app.h"
#include "sandbox.h"
#include "test_support.h"

namespace velkan::test {

inline constexpr std::int64_t kDayOpenMs = 1797177600000;                // 2026-12-14 00:00 Beijing
inline constexpr std::int64_t kMorningMs = kDayOpenMs + 10 * 3'600'000;  // 10:00 Beijing

class QuoteDetailFixture : public ::testing::Test {
 protected:
  explicit QuoteDetailFixture(std::int64_t marketStartMs = kMorningMs)
      : gateway_({.port = 0, .marketStartMs = marketStartMs}) {}

  void SetUp() override {
    app();
    ASSERT_TRUE(gateway_.start());
    host_ = std::make_shared<gateway::testing::FakeHost>();
    host_->endpointAddress = gateway_.endpoint();
    host_->token = gateway_.sessions().issue(gateway_.sessions().demoUserId(), "demo");
    gateway::setGatewayHost(host_);
  }
  void TearDown() override {
    Sandbox::resetRegistry();
    quote_detail::resetSeams();
    flushDeletes();
    gateway::setGatewayHost(nullptr);
  }

  // Requests of one command the gateway received so far.
  int received(std::uint32_t cmd) const { return receivedCount(gateway_, cmd); }
  template <class Req>
  Req lastRequest(std::uint32_t cmd) const {
    return lastReceived<Req>(gateway_, cmd);
  }

  local_gateway::sim::Market& market() { return gateway_.service<local_gateway::MarketService>().market(); }
  const local_gateway::sim::Instrument& mainContract(const std::string& product) {
    return *market().mainContract(product);
  }
  // The first call option listed on a contract of a futures product.
  const local_gateway::sim::Instrument& firstCall(const std::string& product) {
    for (const auto& i : market().instruments())
      if (i.isCall() && i.underlying && i.underlying->productId == product) return i;
    throw std::logic_error("no such option");
  }

  // The chart placeholder and the controller, registered as the page registers them.
  QuoteDetailController* registerControllers(const std::string& instrumentId, const std::string& exchangeId) {
    chart_ = Registry::put<QuoteChart>(std::make_unique<PlaceholderQuoteChart>());
    chart_->init(instrumentId, exchangeId);
    return Registry::put(std::make_unique<QuoteDetailController>());
  }

  Sandbox sandbox_;
  local_gateway::LocalGateway gateway_;
  std::shared_ptr<gateway::testing::FakeHost> host_;
  QuoteChart* chart_ = nullptr;
};

}  // namespace velkan::test
