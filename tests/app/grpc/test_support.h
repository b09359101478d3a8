#pragma once
// Shared pieces of the transport tests: an event loop, a fake host and a log capture.

#include <QCoreApplication>
#include <QTcpServer>
#include <QTest>

#include <algorithm>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include <spdlog/sinks/base_sink.h>
#include <spdlog/spdlog.h>

#include "grpc/gateway_host.h"

namespace velkan::gateway::testing {

inline void ensureApp() {
  static int argc = 1;
  static char name[] = "transport_test";
  static char* argv[] = {name, nullptr};
  static QCoreApplication* app = new QCoreApplication(argc, argv);
  (void)app;
}

// Spins the event loop until pred holds or the time runs out.
inline bool waitFor(const std::function<bool()>& pred, int ms = 5000) { return QTest::qWaitFor(pred, ms); }

// An address on this machine where nobody listens, so that a connection to it is refused: a
// port just let go. Empty when no port could be had.
inline std::string refusingEndpoint() {
  QTcpServer server;
  if (!server.listen(QHostAddress::LocalHost, 0)) return {};
  const std::string endpoint = "127.0.0.1:" + std::to_string(server.serverPort());
  server.close();
  return endpoint;
}

class FakeHost : public GatewayHost {
 public:
  std::optional<std::string> token;
  std::string endpointAddress;
  bool allowPlaintext = false;
  std::string package = "com.velkan.app";
  std::string guid = "0190c2de-5a1f-8d2e-9f00-1234567890ab";
  std::string version = "1.0.0";
  bool autoCloseAlerts = true;

  std::vector<std::string> toasts;
  std::vector<std::string> alerts;
  std::vector<std::function<void()>> openAlerts;
  int logouts = 0;
  std::function<void()> onLogout;
  std::vector<std::string> notifications;  // Title of each notification

  std::optional<std::string> sessionToken() const override { return token; }
  std::string packageName() const override { return package; }
  std::string deviceId() const override { return guid; }
  std::string appVersion() const override { return version; }
  EndpointSetting endpoint() const override { return {endpointAddress, allowPlaintext}; }
  void showErrorToast(const std::string& text) override { toasts.push_back(text); }
  void showAlert(const std::string& text, std::function<void()> onClosed) override {
    alerts.push_back(text);
    if (autoCloseAlerts)
      onClosed();
    else
      openAlerts.push_back(std::move(onClosed));
  }
  // Closes the oldest open alert as its button does. The alert lets go of its callback, as the
  // app's own alerts do: the callback holds the host, which would otherwise never be freed.
  void closeAlert() {
    auto onClosed = std::move(openAlerts.front());
    openAlerts.erase(openAlerts.begin());
    onClosed();
  }
  void logout() override {
    ++logouts;
    token.reset();
    if (onLogout) onLogout();
  }
  void notify(const goproto::quant::push::Notification& notification) override;
  std::uint64_t held = 0;  // notifications counted instead of handed on
  void notificationsHeld(std::uint64_t count) override { held += count; }
};

struct LogLine {
  spdlog::level::level_enum level;
  std::string text;
};

// Collects every line of the default logger while it lives.
class LogCapture {
 public:
  LogCapture() : sink_(std::make_shared<Sink>()) {
    previous_ = spdlog::default_logger();
    auto logger = std::make_shared<spdlog::logger>("capture", sink_);
    logger->set_level(spdlog::level::trace);
    spdlog::set_default_logger(logger);
  }
  ~LogCapture() { spdlog::set_default_logger(previous_); }

  std::vector<LogLine> lines() const {
    std::lock_guard lock(sink_->linesMutex);
    return sink_->captured;
  }
  bool has(spdlog::level::level_enum level, const std::string& text) const {
    auto all = lines();
    return std::any_of(all.begin(), all.end(), [&](const LogLine& l) { return l.level == level && l.text == text; });
  }
  bool contains(const std::string& fragment) const {
    auto all = lines();
    return std::any_of(all.begin(), all.end(),
                       [&](const LogLine& l) { return l.text.find(fragment) != std::string::npos; });
  }
  int count(const std::string& text) const {
    auto all = lines();
    return int(std::count_if(all.begin(), all.end(), [&](const LogLine& l) { return l.text == text; }));
  }
  std::string dump() const {
    std::string out;
    for (const auto& l : lines()) out += "[" + std::to_string(int(l.level)) + "] " + l.text + "\n";
    return out;
  }
  void clear() {
    std::lock_guard lock(sink_->linesMutex);
    sink_->captured.clear();
  }

 private:
  struct Sink : spdlog::sinks::base_sink<std::mutex> {
    mutable std::mutex linesMutex;
    std::vector<LogLine> captured;
    void sink_it_(const spdlog::details::log_msg& msg) override {
      std::lock_guard lock(linesMutex);
      captured.push_back({msg.level, std::string(msg.payload.data(), msg.payload.size())});
    }
    void flush_() override {}
  };
  std::shared_ptr<Sink> sink_;
  std::shared_ptr<spdlog::logger> previous_;
};

}  // namespace velkan::gateway::testing
