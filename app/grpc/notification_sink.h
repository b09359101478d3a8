#pragma once

#include <string>

namespace velkan::gateway {
class FloodGate;
class ToldNotifications;
}

namespace velkan::gateway::detail {

// Decodes a pushed notification body and hands it to the host, as long as `shown` lets it
// through, unless the app was told of it already (`told`); an undecodable body is logged as long
// as `logged` lets it.
void deliverNotification(const std::string& body, FloodGate& shown, FloodGate& logged, ToldNotifications& told);

}  // namespace velkan::gateway::detail
