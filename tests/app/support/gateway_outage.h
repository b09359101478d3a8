#pragma once
// A gateway that fails for a while, for the tests of what a page shows then and once it answers
// again: the ways it fails, and a deadline short enough that a stalled answer fails within the
// test.
//
//   test::ShortDeadline deadline(gateway, std::chrono::milliseconds(700));
//   for (const auto& outage : test::kOutages) {
//     SCOPED_TRACE(outage.name);
//     gateway.setFault(selector, command, outage.fault);
//     ...
//     gateway.clearFaults();
//   }
//
// Header-only: the tests that use it link the gateway and the transport already.

#include <chrono>
#include <string>

#include "goproto/quant/admin/admin.pb.h"
#include "goproto/quant/msg/msg.pb.h"
#include "goproto/quant/quote/quote.pb.h"
#include "grpc/channel.h"
#include "local_gateway/local_gateway.h"

namespace velkan::test {

// No answer at all (the connection fails), and an answer that cannot be read.
inline const local_gateway::Fault kUnreachable{.transportFailure = true};
inline const local_gateway::Fault kUnreadable{.malformedInnerBody = true};

struct Outage {
  const char* name;
  local_gateway::Fault fault;
};
// The two ways of failing that cost no deadline: enough for a page that must come back once the
// gateway answers, since an answer past the deadline counts as no answer too.
inline const Outage kNoAnswers[] = {
    {"failing", kUnreachable},
    {"answering nonsense", kUnreadable},
};
// Answers that cannot be read, each in its own way, for the pages that must come back after them:
// bytes that are no envelope, a reply cut in half (it decodes no further than the cut) and an
// envelope that says neither success nor why it failed.
inline const Outage kUnreadableAnswers[] = {
    {"answering 48 bytes of 0xFF", {.garbleOuter = local_gateway::unreadableBytes}},
    {"answering replies cut in half", {.garbleOuter = local_gateway::firstHalf}},
    {"answering replies that say nothing", {.innerError = ""}},
};
// The instrument records (INSTRUMENTINFO_LIST_REQ) answered by another message's body: the newest
// bars of the same instruments. It decodes, each bar as the record of an instrument named after
// the exchange, on an exchange named after the instrument.
inline std::string recordsAsBars(const std::string& innerReply) {
  goproto::quant::msg::Msg inner;
  inner.ParseFromString(innerReply);
  goproto::quant::admin::InstrumentInfoListRsp records;
  records.ParseFromString(inner.body());
  goproto::quant::quote::GetBatchNewestBarRsp bars;
  for (const auto& r : records.instrumentinfolist()) {
    auto* bar = bars.add_infolist();
    bar->set_exchangeid(r.exchangeid());
    bar->set_instrumentid(r.instrumentid());
  }
  inner.set_body(bars.SerializeAsString());
  return inner.SerializeAsString();
}
inline const local_gateway::Fault kRecordsOfOtherInstruments{.garbleInner = recordsAsBars};
// The reply's body replaced by `other`, the reply to another request (the trading records of
// another account, the newest bar of another instrument): it decodes as the reply asked for and
// answers something else. Only the next `times` calls when above 0.
inline local_gateway::Fault answeredWith(const google::protobuf::Message& other, int times = 0) {
  return {.garbleInner =
              [body = other.SerializeAsString()](const std::string& innerReply) {
                goproto::quant::msg::Msg inner;
                inner.ParseFromString(innerReply);
                inner.set_body(body);
                return inner.SerializeAsString();
              },
          .times = times};
}
// The latest ticks (TICKS_LAST_REQ_CMD) of `instrumentId` answered by `other`, the reply to another
// instrument's request; the answers about every other instrument stay as they are.
inline local_gateway::Fault ticksAnsweredWith(std::string instrumentId,
                                              const goproto::quant::quote::TicksLastRsp& other) {
  return {.garbleInner = [instrumentId = std::move(instrumentId),
                          body = other.SerializeAsString()](const std::string& innerReply) {
    goproto::quant::msg::Msg inner;
    inner.ParseFromString(innerReply);
    goproto::quant::quote::TicksLastRsp ticks;
    ticks.ParseFromString(inner.body());
    for (const auto& t : ticks.data())
      if (t.instrumentid() == instrumentId) {
        inner.set_body(body);
        break;
      }
    return inner.SerializeAsString();
  }};
}

// The call fails, its answer cannot be read, or it comes only after 3 seconds (past a
// ShortDeadline, within the transport's own).
inline const Outage kOutages[] = {
    kNoAnswers[0],
    kNoAnswers[1],
    {"stalling", {.delay = std::chrono::seconds(3)}},
};

// The calls' deadline while it lives. When the test ends the gateway stops first, cutting short
// an answer it still holds, before the handler that answer would reach goes with the test.
class ShortDeadline {
 public:
  ShortDeadline(local_gateway::LocalGateway& gateway, std::chrono::milliseconds deadline) : gateway_(gateway) {
    gateway::setTransportSettings({.unaryDeadline = deadline});
  }
  ~ShortDeadline() {
    gateway_.stop();
    gateway::setTransportSettings({});
  }
  ShortDeadline(const ShortDeadline&) = delete;
  ShortDeadline& operator=(const ShortDeadline&) = delete;

 private:
  local_gateway::LocalGateway& gateway_;
};

}  // namespace velkan::test
