/*
 * Turns the simulated market's quotes, bars, instruments and blocks into the gateway's protobuf
 * messages, one message per call, without reading the market or its clock again. Every function
 * that takes a Quote dereferences its instrument, so it needs a quote from Market::quote or
 * Market::ticks rather than a default one. Average prices pass through averagePriceScale so each
 * exchange keeps its own convention. Times of day are shown in Beijing time through bizTime.
 */
#include "local_gateway/sim/messages.h"

#include <cstdio>
#include <ctime>

namespace velkan::local_gateway::sim {
namespace {

// A zero date becomes empty text rather than "0", so an instrument with no delivery dates reports
// blanks.
std::string ymdText(int ymd) { return ymd ? std::to_string(ymd) : std::string(); }

// "HH:MM:SS" in Beijing time.
std::string bizTime(std::int64_t ms) {
  // The Beijing offset is added before taking the second of the day, e.g. ms = 0 gives 28800 s,
  // shown as "08:00:00".
  const std::int64_t secondOfDay = ((ms + kBeijingOffsetMs) / 1000) % 86'400;
  char buf[16];
  std::snprintf(buf, sizeof buf, "%02d:%02d:%02d", int(secondOfDay / 3600), int(secondOfDay / 60 % 60),
                int(secondOfDay % 60));
  return buf;
}

}  // namespace

// Quote::averagePrice already divides by the multiplier, so the scale puts back the factor each
// exchange carries. With a multiplier of 10 and a mean price of 3520, SHFE reports 35200, CZCE
// 3520 and SSE 35200000.
double averagePriceScale(std::string_view exchangeId, double volumeMultiple) {
  if (exchangeId == "CZCE") return 1;
  if (exchangeId == "SSE" || exchangeId == "SZSE") return 10000;
  return volumeMultiple;
}

double exchangeAveragePrice(const Quote& q) {
  // Before the day's first trade, or with no instrument, the result is 0 instead of a quotient of
  // zeros.
  if (q.volume <= 0 || !q.instrument) return 0;
  return q.averagePrice() * averagePriceScale(q.instrument->exchangeId, q.instrument->volumeMultiple);
}

// The whole day so far is one bar of 86400 seconds, stamped in seconds. Change and ratio are
// measured from the previous settlement, not the previous close: last 3520 against 3500 gives
// change 20 and ratio of about 0.0057. The ratio stays 0 when an override zeroes the settlement.
goproto::quant::quote::BarInfo newestBar(const Quote& q) {
  goproto::quant::quote::BarInfo b;
  const Instrument& i = *q.instrument;
  b.set_exchangeid(i.exchangeId);
  b.set_instrumentid(i.instrumentId);
  b.set_open(q.open);
  b.set_close(q.last);
  b.set_high(q.high);
  b.set_low(q.low);
  b.set_preclose(q.preClose);
  b.set_amount(q.turnover);
  b.set_volume(q.volume);
  b.set_openinterest(q.openInterest);
  b.set_tradedate(q.tradingDay);
  b.set_timestamp(q.timeMs / 1000);
  b.set_barduration(86'400);
  b.set_uplimit(q.upLimit);
  b.set_downlimit(q.downLimit);
  b.set_change(q.last - q.preSettlement);
  b.set_ratio(q.preSettlement != 0 ? (q.last - q.preSettlement) / q.preSettlement : 0);
  b.set_openinteresttotal(q.openInterest);
  b.set_volumetotal(q.volume);
  b.set_biztime(bizTime(q.timeMs));
  b.set_totalamount(q.turnover);
  b.set_presettlementprice(q.preSettlement);
  b.set_settlementprice(q.settlement);
  b.set_preopeninterest(q.preOpenInterest);
  b.set_todayavgprice(exchangeAveragePrice(q));
  b.set_avgprice(exchangeAveragePrice(q));
  return b;
}

// The timestamp and business time are the bar's start. The average comes from the bar's own
// turnover, not the day's.
goproto::quant::quote::BarInfo barInfo(const Instrument& i, const Bar& bar) {
  goproto::quant::quote::BarInfo b;
  b.set_exchangeid(i.exchangeId);
  b.set_instrumentid(i.instrumentId);
  b.set_open(bar.open);
  b.set_close(bar.close);
  b.set_high(bar.high);
  b.set_low(bar.low);
  b.set_amount(bar.turnover);
  b.set_volume(bar.volume);
  b.set_openinterest(bar.openInterest);
  b.set_tradedate(bar.tradingDay);
  b.set_timestamp(bar.startSec);
  b.set_barduration(int(bar.durationSec));
  b.set_ticktotal(bar.tickCount);
  b.set_biztime(bizTime(bar.startSec * 1000));
  b.set_totalamount(bar.turnover);
  // A bar with no volume, such as one wholly after the clock, or an instrument with no multiplier
  // gives 0. Otherwise, turnover 352000 over 10 lots at multiplier 10 gives 3520.
  const double price = bar.volume > 0 && i.volumeMultiple > 0 ? bar.turnover / bar.volume / i.volumeMultiple : 0;
  b.set_avgprice(price * averagePriceScale(i.exchangeId, i.volumeMultiple));
  return b;
}

// Unlike bars, the timestamp stays in milliseconds, and only its sub-second part goes to the
// update field. The action day and trading day are equal because a trading day is the Beijing
// calendar date.
goproto::quant::quote::Tick tick(const Quote& q) {
  goproto::quant::quote::Tick t;
  const Instrument& i = *q.instrument;
  t.set_instrumentid(i.instrumentId);
  t.set_exchangeid(i.exchangeId);
  t.set_updatemillisec(int(q.timeMs % 1000));
  t.set_lastprice(q.last);
  t.set_presettlementprice(q.preSettlement);
  t.set_precloseprice(q.preClose);
  t.set_preopeninterest(q.preOpenInterest);
  t.set_openprice(q.open);
  t.set_highestprice(q.high);
  t.set_lowestprice(q.low);
  t.set_volume(q.volume);
  t.set_turnover(q.turnover);
  t.set_openinterest(q.openInterest);
  t.set_upperlimitprice(q.upLimit);
  t.set_lowerlimitprice(q.downLimit);
  t.set_bidprice1(q.bid1);
  t.set_bidvolume1(q.bidVolume1);
  t.set_askprice1(q.ask1);
  t.set_askvolume1(q.askVolume1);
  t.set_actionday(q.tradingDay);
  t.set_tradingday(q.tradingDay);
  t.set_sourcetype(goproto::quant::quote::TickSourceType_CTP);
  t.set_timestamp(q.timeMs);
  t.set_settlementprice(q.settlement);
  t.set_averageprice(exchangeAveragePrice(q));
  return t;
}

// The creation date repeats the open date. The lifecycle, position and margin-algorithm codes are
// fixed. Options get smaller order-size caps than futures: 100 and 200 against 500 and 1000.
goproto::quant::db_model::InstrumentInfo instrumentInfo(const Instrument& i) {
  goproto::quant::db_model::InstrumentInfo r;
  r.set_instrumentid(i.instrumentId);
  r.set_exchangeid(i.exchangeId);
  r.set_instrumentname(i.name);
  r.set_exchangeinstid(i.instrumentId);
  r.set_productid(i.productId);
  r.set_productclass(i.productClass);
  r.set_deliveryyear(i.deliveryYear);
  r.set_deliverymonth(i.deliveryMonth);
  r.set_pricetick(i.priceTick);
  r.set_createdate(ymdText(i.openDate));
  r.set_opendate(ymdText(i.openDate));
  r.set_expiredate(ymdText(i.expireDate));
  r.set_startdelivdate(ymdText(i.startDelivDate));
  r.set_enddelivdate(ymdText(i.endDelivDate));
  r.set_instlifephase("1");  // trading
  r.set_istrading(1);
  r.set_positiontype("2");      // gross
  r.set_positiondatetype("2");  // without history split
  r.set_longmarginratio(i.marginRatio);
  r.set_shortmarginratio(i.marginRatio);
  r.set_maxmarginsidealgorithm("1");
  r.set_underlyinginstrid(i.underlyingId);
  r.set_strikeprice(i.strikePrice);
  r.set_optionstype(i.optionsType);
  r.set_underlyingmultiple(i.underlyingMultiple);
  r.set_maxmarketordervolume(i.isOption() ? 100 : 500);
  r.set_minmarketordervolume(1);
  r.set_maxlimitordervolume(i.isOption() ? 200 : 1000);
  r.set_minlimitordervolume(1);
  r.set_volumemultiple(i.volumeMultiple);
  return r;
}

goproto::quant::admin::InstrumentCodeInfo codeInfo(const Instrument& i) {
  goproto::quant::admin::InstrumentCodeInfo r;
  r.set_exchangeid(i.exchangeId);
  r.set_instrumentid(i.instrumentId);
  r.set_instrumentname(i.name);
  r.set_productclass(i.productClass);
  return r;
}

goproto::quant::db_model::InstrumentDailyQuoteStatInfo dailyStat(const Quote& q) {
  goproto::quant::db_model::InstrumentDailyQuoteStatInfo s;
  const Instrument& i = *q.instrument;
  // The id is the trading day times 1000 plus the seed's last three digits, e.g. a seed of 4321
  // adds 321.
  s.set_id(std::int64_t(q.tradingDay) * 1000 + std::int64_t(i.contractSeed % 1000));
  s.set_exchangeid(i.exchangeId);
  s.set_instrumentid(i.instrumentId);
  s.set_instrumentname(i.name);
  s.set_tradingday(q.tradingDay);
  s.set_openprice(q.open);
  s.set_highprice(q.high);
  s.set_lowprice(q.low);
  s.set_closeprice(q.last);
  s.set_volume(q.volume);
  s.set_precloseprice(q.preClose);
  s.set_openinterest(q.openInterest);
  s.set_preopeninterest(q.preOpenInterest);
  // Today's margin uses the last price and yesterday's uses the previous settlement. OI 100 at
  // 3500 against 90 at 3400, with multiplier 10 and ratio 0.1, gives 350000 against 306000, a flow
  // of 44000.
  const double deposit = q.openInterest * q.last * i.volumeMultiple * i.marginRatio;
  const double before = q.preOpenInterest * q.preSettlement * i.volumeMultiple * i.marginRatio;
  s.set_depositcapitalvalue(deposit);
  s.set_captialflowvalue(deposit - before);
  s.set_timestamp(q.timeMs / 1000);
  s.set_updatetime(q.timeMs / 1000);
  s.set_settlementprice(q.settlement);
  s.set_presettlementprice(q.preSettlement);
  s.set_turnover(q.turnover);
  return s;
}

// Children are counted by scanning every block for this block's id as parent, so each call walks
// the whole list. The short name repeats the name.
goproto::quant::db_model::QuoteBlockInfo quoteBlockInfo(const Block& block) {
  goproto::quant::db_model::QuoteBlockInfo r;
  r.set_id(block.id);
  r.set_blockid(block.blockId);
  r.set_blockname(block.name);
  r.set_blocktype(1);
  r.set_blocklevel(block.level);
  r.set_parentblockid(block.parentId);
  r.set_codeshort(block.codeShort);
  r.set_nameshort(block.name);
  r.set_marketnameshort(block.marketNameShort);
  int children = 0;
  for (const auto& b : blocks())
    if (b.parentId == block.blockId) ++children;
  r.set_subblockcount(children);
  return r;
}

}  // namespace velkan::local_gateway::sim
