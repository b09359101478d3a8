#pragma once

#include <string>

namespace velkan::gateway::detail {

// Decodes a pushed notification body and hands it to the host.
void deliverNotification(const std::string& body);

}  // namespace velkan::gateway::detail
