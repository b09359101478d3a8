#pragma once
// What an in-process local gateway received: how many requests of one command, and the last one
// decoded (empty when none came).

#include <cstdint>

#include "local_gateway/local_gateway.h"

namespace velkan::test {

inline int receivedCount(const local_gateway::LocalGateway& gateway, std::uint32_t cmd) {
  int n = 0;
  for (const auto& m : gateway.received()) n += m.cmd() == cmd;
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
