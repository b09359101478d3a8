#pragma once
// The wire names of the terminal information channel, shared by the plug-in and the app.

namespace ctp_info {

inline constexpr const char* kChannel = "ctp_info";
inline constexpr const char* kGetSystemInfo = "getSystemInfo";

}  // namespace ctp_info
