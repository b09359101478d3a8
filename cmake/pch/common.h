// Standard, Protocol Buffers and spdlog headers that most of our files include; precompiled once
// per kind of target (cmake/VelkanBuildSpeed.cmake). Only headers that change with the system.
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include <google/protobuf/message.h>
#include <google/protobuf/repeated_field.h>
#include <spdlog/spdlog.h>
