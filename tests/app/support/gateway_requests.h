#pragma once
// What an in-process local gateway received: how many requests of one command (of them, how many
// of a kind), and the last one decoded (empty when none came).

#include <cstdint>

#include "local_gateway/local_gateway.h"

namespace velkan::test {

inline int receivedCount(const local_gateway::LocalGateway& gateway, std::uint32_t cmd) {
  int n = 0;
  for (const auto& m : gateway.received()) n += m.cmd() == cmd;
  return n;
}

// How many requests of `cmd` came that `counts` takes, given each decoded (those about one
// instrument, say).
template <class Req, class Counts>
int receivedCount(const local_gateway::LocalGateway& gateway, std::uint32_t cmd, Counts counts) {
  int n = 0;
  for (const auto& m : gateway.received()) {
    Req req;
    n += m.cmd() == cmd && req.ParseFromString(m.body()) && counts(req);
  }
  return n;
}

template <class Req>
Req lastReceived(const local_gateway::LocalGateway& gateway, std::uint32_t cmd) {
  Req req;
  const auto all = gateway.received();
  for (auto it = all.rbegin(); it != all.rend(); ++it)
    if (it->cmd() == cmd) {
      req.ParseFromString(it->body());
      break;
    }
  return req;
}

}  // namespace velkan::test
