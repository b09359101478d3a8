#pragma once
// The quotes pages against the local gateway: a market stopped at 10:00 (Beijing time) on
// 2026-12-14 and a session of the demo user, whose favourites are six main contracts.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "command/command.h"
#include "gateway_fixture.h"
#include "local_gateway/services/market_service.h"
#include "pages/quotes/quotes_controller.h"
#include "utils/fetch/fetch.h"

namespace velkan::test {

inline constexpr std::int64_t kMarketStartMs = 1797213600000;  // 2026-12-14 10:00 Beijing

class QuotesFixture : public GatewayFixture {
 protected:
  QuotesFixture() : GatewayFixture({.marketStartMs = kMarketStartMs}) {}
  void SetUp() override {
    GatewayFixture::SetUp();
    if (HasFatalFailure()) return;
    useDemoToken();
  }

  local_gateway::sim::Market& market() { return gateway_->service<local_gateway::MarketService>().market(); }
  local_gateway::sim::Favourites& favourites() { return gateway_->service<local_gateway::MarketService>().favourites(); }
  std::string mainContract(const std::string& product) { return market().mainContract(product)->instrumentId; }
  // The store, registered and started as the home page does, with its blocks and favourites read.
  QuotesController* startedStore() {
    auto* store = Registry::put(std::make_unique<QuotesController>());
    EXPECT_TRUE(waitUntil([&] { return !store->blocks().empty() && store->portfolioData.has_value(); }));
    return store;
  }
  // Sends a search and waits for its reply: a test that delays the search past an earlier
  // delayed reply knows afterwards that the earlier one has been handled too.
  bool probe() {
    QObject context;
    auto call = fetch::fetchInstrumentInfoList("探针", &context);
    return waitUntil([&] { return call.finished(); }, 10'000);
  }
  // Counts the changes of an observable field from now on.
  template <class T>
  std::shared_ptr<int> changes(const Rx<T>& field) {
    auto count = std::make_shared<int>(0);
    QObject::connect(field.notifier(), &Notifier::changed, field.notifier(), [count] { ++*count; });
    return count;
  }
  // Waits until a call completed, whichever way.
  template <class Call>
  static bool finished(Call call) {
    return waitUntil([&] { return call.finished(); });
  }
};

}  // namespace velkan::test
