#include "grpc/transport_util.h"

#include <QCoreApplication>
#include <QMetaObject>

#include <mutex>

#include <google/protobuf/message.h>

#include "model/masked_text.h"

namespace velkan::gateway::detail {

namespace {
// gRPC threads may still report while the application shuts down; posting to an
// application object that is being destroyed would crash, so posting goes through a gate
// that its destructor closes first.
std::mutex uiGateMutex;
QCoreApplication* uiApp = nullptr;

void closeUiGate() {
  std::lock_guard lock(uiGateMutex);
  uiApp = nullptr;
}
}  // namespace

void openUiGate() {
  auto* app = QCoreApplication::instance();
  std::lock_guard lock(uiGateMutex);
  if (uiApp == app || !app) return;
  uiApp = app;
  qAddPostRoutine(closeUiGate);
}

void postToUi(std::function<void()> f) {
  std::lock_guard lock(uiGateMutex);
  if (uiApp) QMetaObject::invokeMethod(uiApp, std::move(f), Qt::QueuedConnection);
}

std::string requestLogText(const google::protobuf::Message& request) { return maskedText(request); }

std::string trimmed(std::string_view text) {
  // The white space outside ASCII, in UTF-8: next line, no-break space, ogham space, the
  // spaces U+2000 to U+200A, line and paragraph separators, narrow no-break space, medium
  // mathematical space, ideographic space and the zero-width no-break space.
  static constexpr std::string_view kWide[] = {
      "\xC2\x85",     "\xC2\xA0",     "\xE1\x9A\x80", "\xE2\x80\x80", "\xE2\x80\x81", "\xE2\x80\x82", "\xE2\x80\x83",
      "\xE2\x80\x84", "\xE2\x80\x85", "\xE2\x80\x86", "\xE2\x80\x87", "\xE2\x80\x88", "\xE2\x80\x89", "\xE2\x80\x8A",
      "\xE2\x80\xA8", "\xE2\x80\xA9", "\xE2\x80\xAF", "\xE2\x81\x9F", "\xE3\x80\x80", "\xEF\xBB\xBF"};
  auto strip = [&](bool front) {
    bool changed = true;
    while (changed && !text.empty()) {
      changed = false;
      char c = front ? text.front() : text.back();
      if (c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v') {
        front ? text.remove_prefix(1) : text.remove_suffix(1);
        changed = true;
        continue;
      }
      for (auto w : kWide) {
        if (front ? text.starts_with(w) : text.ends_with(w)) {
          front ? text.remove_prefix(w.size()) : text.remove_suffix(w.size());
          changed = true;
          break;
        }
      }
    }
  };
  strip(true);
  strip(false);
  return std::string(text);
}

std::string statusName(int code) {
  static constexpr const char* kNames[] = {
      "OK",        "CANCELLED",      "UNKNOWN",           "INVALID_ARGUMENT",   "DEADLINE_EXCEEDED",
      "NOT_FOUND", "ALREADY_EXISTS", "PERMISSION_DENIED", "RESOURCE_EXHAUSTED", "FAILED_PRECONDITION",
      "ABORTED",   "OUT_OF_RANGE",   "UNIMPLEMENTED",     "INTERNAL",           "UNAVAILABLE",
      "DATA_LOSS", "UNAUTHENTICATED"};
  if (code >= 0 && code < int(std::size(kNames))) return kNames[code];
  return std::to_string(code);
}

bool isValidMetadataValue(std::string_view value) {
  for (unsigned char c : value)
    if (c < 0x20 || c > 0x7E) return false;
  return true;
}

}  // namespace velkan::gateway::detail
