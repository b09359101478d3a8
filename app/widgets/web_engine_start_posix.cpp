#include <spdlog/spdlog.h>
#include <unistd.h>

#include <QtGlobal>

#include "widgets/web_engine_start.h"

namespace velkan {
namespace {

// The engine reads it when it starts, in this process and in its helper processes.
constexpr char kDisableSandbox[] = "QTWEBENGINE_DISABLE_SANDBOX";

}  // namespace

bool prepareWebEngine() {
  static const bool off = [] {
    if (qEnvironmentVariableIsSet(kDisableSandbox)) return true;
    if (getuid() != 0 && geteuid() != 0) return false;
    qputenv(kDisableSandbox, "1");
    spdlog::warn("web view: the app runs as root, so the web engine starts without its sandbox");
    return true;
  }();
  return off;
}

}  // namespace velkan
