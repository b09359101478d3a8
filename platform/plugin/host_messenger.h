#pragma once
// The messenger through which the app's own code reaches its plug-ins. The plug-in host sets it
// while it lives; null when there is none (before start, after shutdown, in tests without a host).
// UI thread only.

#include "plugin/plugin_api.h"

namespace velkan::plugin {

inline const VelkanBinaryMessenger*& hostMessengerSlot() {
  static const VelkanBinaryMessenger* messenger = nullptr;
  return messenger;
}
inline const VelkanBinaryMessenger* hostMessenger() { return hostMessengerSlot(); }
inline void setHostMessenger(const VelkanBinaryMessenger* messenger) { hostMessengerSlot() = messenger; }

}  // namespace velkan::plugin
