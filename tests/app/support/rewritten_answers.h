#pragma once
// A relay between the app and the gateway that rewrites the figures of one command's answers, as a
// relay that zeroes, negates or garbles numbers would: the gateway's own reply, decoded, changed
// and sent on whole. It is one of the gateway's faults, so `clearFaults()` brings the gateway's
// own answers back.
//
//   test::rewriteAnswers(gateway, cmd::QUOTE_GET_BATCH_NEWEST_BAR_REQ_CMD, [](auto& reply) {
//     for (auto& bar : *reply.mutable_infolist()) bar.set_close(0);
//   });
//   ...
//   gateway.clearFaults();
//
// Header-only: the tests that use it link the gateway already.

#include <functional>
#include <string>

#include "command/command.h"
#include "goproto/quant/msg/msg.pb.h"
#include "local_gateway/local_gateway.h"

namespace velkan::test {

// `rewrite` runs on the gateway's threads, once for each answer of `command`: it must hold what
// it reads by value. An answer that carries no reply (a refusal) passes unchanged.
template <gateway::DefaultSelectorCommand C>
void rewriteAnswers(local_gateway::LocalGateway& gateway, C, std::function<void(typename C::Response&)> rewrite) {
  gateway.setFault(C::defaultSelector, C::number, {.garbleInner = [rewrite](const std::string& encoded) {
                     goproto::quant::msg::Msg inner;
                     typename C::Response reply;
                     if (!inner.ParseFromString(encoded) || inner.errmsg() != gateway::kSuccessText ||
                         !reply.ParseFromString(inner.body()))
                       return encoded;
                     rewrite(reply);
                     inner.set_body(reply.SerializeAsString());
                     return inner.SerializeAsString();
                   }});
}

}  // namespace velkan::test
