#pragma once
// The push stream: one long-lived Router call while a user is logged in. It carries the
// heart-beat and stream requests out, and notifications and stream replies in, and reopens
// itself after every failure: at once after a stream that worked, every 2 s while failures
// follow each other. A stream works once it has stayed open for a heart-beat interval; one
// that the gateway ends right after its first message is a failure like any other, and so is
// one whose heart-beat gets no reply in time (the connection kept, nothing coming back).
//
//   startGrpcStream();   // after a login or a restored session
//   stopGrpcStream();    // on logout
//   QObject::connect(connectionStream(), &PushStream::connected, this, &X::reload);

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include <QObject>
#include <QTimer>

#include "command/command.h"
#include "grpc/gateway_call.h"
#include "grpc/grpc_request.h"
#include "grpc/told_notifications.h"

namespace goproto::quant::msg {
class Msg;
}

namespace velkan::gateway {

// What the stream lets through to the UI thread at most, whatever the gateway sends: a flood of
// notifications is shown as a few and a count, and handled in slices between the UI's events.
struct StreamBounds {
  static constexpr std::size_t kInboxMessages = 1024;  // waiting for the UI thread
  static constexpr std::size_t kInboxBytes = 16 * 1024 * 1024;
  static constexpr std::size_t kSlice = 128;         // handled in one turn of the event loop
  static constexpr int kNotificationsPerSecond = 3;  // shown one by one
  static constexpr int kLogLinesPerSecond = 10;      // about what the gateway sent wrong
};

// Intervals of the stream; the defaults are the app's, tests shorten them.
struct StreamTimings {
  std::chrono::milliseconds heartbeat{10000};
  std::chrono::milliseconds retryDelay{2000};       // before a reconnection after a failed one
  std::chrono::milliseconds restartDelay{50};       // between closing and reopening
  std::chrono::milliseconds requestTimeout{30000};  // a stream request without reply fails
};

class RouterCall;
class PushInbox;
class FloodGate;

class PushStream : public QObject {
  Q_OBJECT
 public:
  static PushStream* instance();  // created on first use on the UI thread

  // Returns false when nothing was opened (no host, nobody logged in, unusable token).
  // Starts afresh: the first failure is retried at once.
  bool start();
  void stop();
  bool isOpen() const;

  void setTimings(const StreamTimings& timings);
  StreamTimings timings() const { return timings_; }

  // Sends a request on the stream; done runs once with the reply, an error or the time-out.
  void sendRequest(std::uint32_t number, std::uint32_t selector, const google::protobuf::Message& request,
                   std::shared_ptr<google::protobuf::Message> response, std::function<void(const GatewayError*)> done);

 signals:
  // A newly opened or reopened stream delivered its first message, after a start, after a
  // stream that had worked, or after attempts that reached nobody: whatever the app showed may
  // have missed something. Streams that keep ending right after their first message signal it
  // once, not at every reconnection.
  void connected();

 private:
  struct Pending {
    std::uint32_t number = 0;
    std::shared_ptr<google::protobuf::Message> response;
    std::function<void(const GatewayError*)> done;
    QTimer* timer = nullptr;
    bool listening = true;
  };

  friend class RouterCall;
  PushStream();
  bool open();
  // Handles one slice of what the call received, the rest in later turns of the event loop; or
  // with `everything` all of it now.
  void drain(std::uint64_t generation, const std::shared_ptr<PushInbox>& inbox, bool everything = false);
  void deliver(std::uint64_t generation, const goproto::quant::msg::Msg& outer);
  void ended(std::uint64_t generation, int status, const std::string& message, const std::shared_ptr<PushInbox>& inbox);
  // A heart-beat of the stream of that generation got no reply in time.
  void unanswered(std::uint64_t generation);
  // Opens the stream again after the failure of the one of that generation (once per stream).
  void reopen(std::uint64_t generation);
  void onReply(const goproto::quant::msg::Msg& inner);
  void finishPending(std::uint32_t seq, const GatewayError* error);
  void heartbeat();
  void closeCall();

  StreamTimings timings_;
  std::shared_ptr<RouterCall> call_;
  std::uint64_t generation_ = 0;
  bool firstMessage_ = true;
  std::uint32_t lastCode_ = 0;
  int failures_ = 0;
  bool working_ = false;  // the current stream has stayed open for a heart-beat interval
  bool announce_ = true;  // the next stream's first message signals `connected`
  std::uint64_t reopening_ = 0;  // the generation whose failure a reconnection answers
  std::uint64_t heard_ = 0;      // slices of what the stream brought, counted as they are taken
  QTimer* heartbeat_ = nullptr;
  std::map<std::uint32_t, Pending> pending_;
  FloodGate* shown_;   // notifications handed to the host
  FloodGate* logged_;  // log lines about messages the gateway got wrong
  // Notifications handed to the host or counted for it since the session's stream started, over
  // its reconnections: one sent again is neither.
  ToldNotifications told_;
};

bool startGrpcStream();
void stopGrpcStream();
PushStream* connectionStream();

// A request sent on the push stream and matched by its sequence number.
template <DefaultSelectorCommand C>
GatewayCall<typename C::Response> grpcStreamRequest(C, const typename C::Request& req, QObject* context = nullptr) {
  using Rsp = typename C::Response;
  GatewayPromise<Rsp> promise(context);
  auto response = std::make_shared<Rsp>();
  PushStream::instance()->sendRequest(C::number, C::defaultSelector, req, response,
                                      [promise, response](const GatewayError* e) {
                                        if (e)
                                          promise.reject(*e);
                                        else
                                          promise.resolve(std::move(*response));
                                      });
  return promise.call();
}

}  // namespace velkan::gateway
