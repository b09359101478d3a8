#pragma once
// The ways the local gateway fails to answer that a page must come back from, as faults of one
// command: no answer at all (the connection fails) and an answer that cannot be read. An answer
// that comes after the deadline counts the same, and costs a deadline each time.
//
//   for (const test::Outage& o : test::kOutages) {
//     SCOPED_TRACE(o.what);
//     gateway_->setFault(selector, command, o.fault);  ...  gateway_->clearFaults();
//   }

#include "local_gateway/local_gateway.h"

namespace velkan::test {

inline const local_gateway::Fault kUnreachable{.transportFailure = true};
inline const local_gateway::Fault kUnreadable{.malformedInnerBody = true};

struct Outage {
  const char* what;
  local_gateway::Fault fault;
};
inline const Outage kOutages[] = {{"the gateway cannot be reached", kUnreachable},
                                  {"its answer cannot be read", kUnreadable}};

}  // namespace velkan::test
