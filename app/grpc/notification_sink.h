#pragma once

#include <string>

namespace velkan::gateway {
class FloodGate;
}

namespace velkan::gateway::detail {

// Decodes a pushed notification body and hands it to the host, as long as `shown` lets it
// through; an undecodable body is logged as long as `logged` does.
void deliverNotification(const std::string& body, FloodGate& shown, FloodGate& logged);

}  // namespace velkan::gateway::detail
