#include "pages/quote_detail/target_instrument_info.h"

#include <gtest/gtest.h>

#include <QLabel>

#include "command/quote_commands.h"
#include "command/wire.h"
#include "gateway_outage.h"
#include "model/merge.h"
#include "quote_detail_fixture.h"
#include "user_input.h"
#include "utils/format/format.h"

namespace velkan::test {
namespace {

using goproto::quant::quote_stat::UnderlyingInstrument;
namespace cmd = gateway::cmd;

class UnderlyingStripTest : public QuoteDetailFixture {
 protected:
  UnderlyingInstrument underlyingOf(const local_gateway::sim::Instrument& i) {
    UnderlyingInstrument u;
    u.set_exchangeid(i.exchangeId);
    u.set_instrumentid(i.instrumentId);
    u.set_instrumentname(i.name);
    return u;
  }
  static bool coloured(const QLabel* label, const QColor& color) {
    return label->styleSheet().contains(color.name(), Qt::CaseInsensitive);
  }
  int barRequests() const { return received(cmd::QUOTE_GET_BATCH_NEWEST_BAR_REQ_CMD.number); }
};

TEST_F(UnderlyingStripTest, PriceAndChangeAgainstThePreviousSettlement) {
  const auto& future = mainContract("rb");
  TargetInstrumentInfo strip(underlyingOf(future), nullptr, 20);
  // Before the first reply: the name; the price and the change are not known, "--" in the hint
  // colour.
  EXPECT_EQ(strip.nameLabel()->text().toStdString(), future.name);
  EXPECT_EQ(strip.priceLabel()->text().toStdString(), "--");
  EXPECT_EQ(strip.changeLabel()->text().toStdString(), "--");
  EXPECT_TRUE(coloured(strip.priceLabel(), hintColor(&strip)));
  EXPECT_TRUE(coloured(strip.changeLabel(), hintColor(&strip)));
  EXPECT_EQ(barRequests(), 0);  // nothing is asked while off screen

  market().setOverride(future.instrumentId, [](local_gateway::sim::Quote& q) { q.last = q.preSettlement * 1.01; });
  strip.show();
  ASSERT_TRUE(waitUntil([&] { return strip.bar() && strip.bar()->close() > 0; }));
  EXPECT_EQ(strip.priceLabel()->text(), decimal(strip.bar()->close()));
  EXPECT_EQ(strip.changeLabel()->text(), "1.00%");
  EXPECT_TRUE(coloured(strip.priceLabel(), kRiseColor));
  EXPECT_TRUE(coloured(strip.changeLabel(), kRiseColor));

  // It polls quietly: a failed poll shows nothing and keeps the bar; the next one moves it.
  gateway_.setFault(gateway::kSelectorQuote, cmd::QUOTE_GET_BATCH_NEWEST_BAR_REQ_CMD.number,
                    {.innerError = std::string("行情繁忙"), .times = 1});
  market().clearOverrides();
  market().setOverride(future.instrumentId, [](local_gateway::sim::Quote& q) { q.last = q.preSettlement * 0.98; });
  ASSERT_TRUE(waitUntil([&] { return strip.changeLabel()->text() == "-2.00%"; }));
  EXPECT_TRUE(coloured(strip.changeLabel(), kFallColor));
  EXPECT_TRUE(host_->toasts.empty());
}

TEST_F(UnderlyingStripTest, AnotherUnderlyingShowsNoPriceUnderTheWrongName) {
  const auto& a = mainContract("rb");
  const auto& b = mainContract("cu");
  TargetInstrumentInfo strip(underlyingOf(a), nullptr, 20);
  strip.show();
  ASSERT_TRUE(waitUntil([&] { return strip.bar() && strip.bar()->close() > 0; }));
  // The new underlying's reply is late: until it comes there is no price at all.
  gateway_.setFault(gateway::kSelectorQuote, cmd::QUOTE_GET_BATCH_NEWEST_BAR_REQ_CMD.number,
                    {.delay = std::chrono::milliseconds(300)});
  strip.setUnderlying(underlyingOf(b));
  EXPECT_EQ(strip.nameLabel()->text().toStdString(), b.name);
  EXPECT_EQ(strip.priceLabel()->text().toStdString(), "--");
  EXPECT_EQ(strip.changeLabel()->text().toStdString(), "--");
  ASSERT_TRUE(waitUntil([&] { return strip.bar() && strip.bar()->close() > 0; }));
  EXPECT_EQ(strip.bar()->instrumentid(), b.instrumentId);
  // Replies asked for the old underlying are dropped.
  EXPECT_FALSE(waitUntil([&] { return strip.bar()->instrumentid() != b.instrumentId; }, 700));
}

// The strip shows its underlying's bar and no other: a reply whose bars name other instruments
// (another request's reply) is no answer, and the price stays unknown while the poll goes on; a
// reply that holds the underlying's bar among others shows that one. Once the gateway answers
// properly the underlying's own price shows.
TEST_F(UnderlyingStripTest, ABarOfAnotherInstrumentIsNoAnswer) {
  const auto& underlying = mainContract("rb");
  const auto& other = mainContract("cu");
  const auto bar = [](const local_gateway::sim::Instrument& i, double close) {
    goproto::quant::quote::BarInfo b;
    b.set_exchangeid(i.exchangeId);
    b.set_instrumentid(i.instrumentId);
    b.set_close(close);
    b.set_presettlementprice(close);
    return b;
  };
  struct Case {
    const char* what;
    std::vector<goproto::quant::quote::BarInfo> answered;
    QString price;  // shown while the gateway answers so
  };
  const Case cases[] = {
      {"another instrument's bar alone", {bar(other, 71230)}, utf8Text(kNoFigure)},
      {"another instrument's bar before the underlying's",
       {bar(other, 71230), bar(underlying, 1234)},
       decimal(1234, FigureKind::price)},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    goproto::quant::quote::GetBatchNewestBarRsp reply;
    for (const auto& b : k.answered) *reply.add_infolist() = b;
    gateway_.setFault(gateway::kSelectorQuote, cmd::QUOTE_GET_BATCH_NEWEST_BAR_REQ_CMD.number, answeredWith(reply));
    TargetInstrumentInfo strip(underlyingOf(underlying), nullptr, 20);
    const int asked = barRequests();
    showExposed(&strip);
    ASSERT_TRUE(waitUntil([&] { return barRequests() >= asked + 3; })) << "the poll stopped";
    test::processPending();
    EXPECT_EQ(strip.nameLabel()->text().toStdString(), underlying.name);
    EXPECT_EQ(strip.priceLabel()->text(), k.price);

    gateway_.clearFaults();
    ASSERT_TRUE(waitUntil([&] {
      return strip.bar() && strip.bar()->instrumentid() == underlying.instrumentId && strip.bar()->close() != 1234;
    }));
    EXPECT_EQ(strip.priceLabel()->text(), decimal(strip.bar()->close(), FigureKind::price));
  }
}

TEST_F(UnderlyingStripTest, TapIsReported) {
  TargetInstrumentInfo strip(underlyingOf(mainContract("rb")));
  int taps = 0;
  QObject::connect(&strip, &TargetInstrumentInfo::tapped, [&] { ++taps; });
  strip.resize(400, 40);
  strip.show();
  QTest::mouseClick(&strip, Qt::LeftButton);
  EXPECT_EQ(taps, 1);
}

}  // namespace
}  // namespace velkan::test
