/*
 * Stamps each request with its underlying and a rising number, and admits a reply only while that
 * underlying is current and nothing newer was taken.
 */
#include "pages/quotes/option/reply_gate.h"

#include <google/protobuf/util/message_differencer.h>

namespace velkan::options {

using goproto::quant::quote_stat::UnderlyingInstrument;

bool sameUnderlying(const UnderlyingInstrument& a, const UnderlyingInstrument& b) {
  return google::protobuf::util::MessageDifferencer::Equals(a, b);
}

ReplyStamp ReplyGate::stamp(const UnderlyingInstrument& underlying) { return {underlying, ++sent_}; }

bool ReplyGate::wanted(const ReplyStamp& stamp, const UnderlyingInstrument& current) const {
  // If stamps 1 and 2 are sent and reply 2 is taken first, reply 1 is then refused, because 1 is
  // not above 2.
  return stamp.generation > taken_ && sameUnderlying(stamp.underlying, current);
}

bool ReplyGate::take(const ReplyStamp& stamp, const UnderlyingInstrument& current) {
  if (!wanted(stamp, current)) return false;
  taken_ = stamp.generation;
  return true;
}

}  // namespace velkan::options
