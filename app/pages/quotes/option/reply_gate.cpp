#include "pages/quotes/option/reply_gate.h"

namespace velkan::options {

ReplyStamp ReplyGate::stamp(const goproto::quant::quote_stat::UnderlyingInstrument& underlying) {
  return {underlying.exchangeid(), underlying.instrumentid(), ++sent_};
}

bool ReplyGate::wanted(const ReplyStamp& stamp, const goproto::quant::quote_stat::UnderlyingInstrument& current) const {
  return stamp.generation > taken_ && stamp.exchangeId == current.exchangeid() &&
         stamp.instrumentId == current.instrumentid();
}

bool ReplyGate::take(const ReplyStamp& stamp, const goproto::quant::quote_stat::UnderlyingInstrument& current) {
  if (!wanted(stamp, current)) return false;
  taken_ = stamp.generation;
  return true;
}

}  // namespace velkan::options
