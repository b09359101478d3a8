#include "grpc/push_stream.h"

#include <deque>
#include <mutex>
#include <random>

#include <grpcpp/grpcpp.h>
#include <spdlog/spdlog.h>

#include "command/qgate_commands.h"
#include "command/wire.h"
#include "goproto/quant/gateway_rpc/gateway_rpc.grpc.pb.h"
#include "goproto/quant/msg/msg.pb.h"
#include "goproto/quant/qgate/qgate.pb.h"
#include "grpc/channel.h"
#include "grpc/flood_gate.h"
#include "grpc/gateway_host.h"
#include "grpc/notification_sink.h"
#include "grpc/push_inbox.h"
#include "grpc/transport_util.h"

namespace velkan::gateway {

using goproto::quant::msg::Msg;

namespace {
constexpr std::uint32_t kMaxSeq = 2147483646;
}  // namespace

// One Router call. gRPC drives it from its own threads; what it receives goes into its inbox,
// which the UI thread empties slice by slice, tagged with the generation it belongs to, so that a
// call that was replaced can never disturb its successor.
class RouterCall : public grpc::ClientBidiReactor<Msg, Msg>, public std::enable_shared_from_this<RouterCall> {
 public:
  RouterCall(std::shared_ptr<grpc::Channel> channel, std::uint64_t generation)
      : stub_(goproto::quant::gateway_rpc::GatewayRpc::NewStub(std::move(channel))), generation_(generation) {}

  void addMetadata(const std::string& key, const std::string& value) { context_.AddMetadata(key, value); }

  void start() {
    self_ = shared_from_this();
    stub_->async()->Router(&context_, this);
    // Writes start on the UI thread, outside the reactions; without a hold gRPC may free
    // the call between its last reaction and OnDone, under a write that starts just then.
    // The hold is let go once the call is ending (the read fails) and no write may start.
    AddHold();
    StartRead(&incoming_);
    StartCall();
  }

  void write(const Msg& msg) {
    std::lock_guard lock(mutex_);
    if (ending_) return;
    queue_.push_back(msg);
    if (!writing_) {
      writing_ = true;
      StartWrite(&queue_.front());
    }
  }

  void cancel() { context_.TryCancel(); }

  void OnReadDone(bool ok) override {
    if (!ok) {
      // The call is ending; OnDone follows once the hold is gone.
      {
        std::lock_guard lock(mutex_);
        ending_ = true;  // a write in flight still finishes in OnWriteDone
      }
      RemoveHold();
      return;
    }
    // One wake-up for whatever arrives until the UI thread has emptied the inbox.
    if (inbox_->add(std::move(incoming_))) {
      detail::postToUi([generation = generation_, inbox = inbox_] {
        if (auto* stream = PushStream::instance()) stream->drain(generation, inbox);
      });
    }
    StartRead(&incoming_);
  }

  void OnWriteDone(bool ok) override {
    std::lock_guard lock(mutex_);
    if (!ok || ending_) {
      queue_.clear();
      writing_ = false;
      return;
    }
    queue_.pop_front();
    if (queue_.empty())
      writing_ = false;
    else
      StartWrite(&queue_.front());
  }

  void OnDone(const grpc::Status& status) override {
    auto generation = generation_;
    int code = status.error_code();
    std::string message = status.error_message();
    detail::postToUi([generation, code, message, inbox = inbox_] {
      if (auto* stream = PushStream::instance()) stream->ended(generation, code, message, inbox);
    });
    auto keep = std::move(self_);  // may release the last reference; nothing follows
  }

 private:
  std::unique_ptr<goproto::quant::gateway_rpc::GatewayRpc::Stub> stub_;
  grpc::ClientContext context_;
  std::uint64_t generation_;
  std::shared_ptr<PushInbox> inbox_ =
      std::make_shared<PushInbox>(PushInbox::Limits{StreamBounds::kInboxMessages, StreamBounds::kInboxBytes});
  Msg incoming_;
  std::mutex mutex_;
  std::deque<Msg> queue_;
  bool writing_ = false;
  bool ending_ = false;  // no write may start any more
  std::shared_ptr<RouterCall> self_;
};

PushStream* PushStream::instance() {
  static PushStream* stream = new PushStream();
  return stream;
}

PushStream::PushStream()
    : shown_(new FloodGate(
          StreamBounds::kNotificationsPerSecond, std::chrono::seconds(1),
          [](std::uint64_t n) {
            spdlog::info("grpc stream: {} notifications not shown one by one", n);
            if (auto host = gatewayHost()) host->notificationsHeld(n);
          },
          this)),
      logged_(new FloodGate(
          StreamBounds::kLogLinesPerSecond, std::chrono::seconds(1),
          [](std::uint64_t n) { spdlog::warn("grpc stream: {} more faulty messages not logged", n); }, this)) {}

bool PushStream::isOpen() const { return call_ != nullptr; }

void PushStream::setTimings(const StreamTimings& timings) { timings_ = timings; }

bool PushStream::start() {
  failures_ = 0;
  told_.clear();
  announce_ = true;
  return open();
}

bool PushStream::open() {
  auto host = gatewayHost();
  if (!host) return false;
  spdlog::info("start grpc stream guid: {}", host->deviceId());
  auto token = host->sessionToken();
  if (!token) return false;

  // gRPC aborts the process on a metadata value it cannot send, so check them first.
  const std::string clientType = "3", platformType = "PLATFORM_TYPE_UNKNOW", appStore = "0";
  const std::pair<const char*, std::string> metadata[] = {
      {"token", *token},
      {"clienttype", clientType},
      {"bundleidentifier", host->packageName()},
      {"platformtype", platformType},
      {"guid", host->deviceId()},
      {"version", host->appVersion()},
      {"appstore", appStore},
  };
  for (const auto& [key, value] : metadata) {
    if (!detail::isValidMetadataValue(value)) {
      spdlog::error("grpc stream not started: {} is not printable ASCII", key);
      return false;
    }
  }
  std::string channelError;
  auto channel = gatewayChannel(currentEndpoint(), &channelError, ChannelUse::Stream);
  if (!channel) {
    spdlog::error("grpc stream not started: {}", channelError);
    return false;
  }

  detail::openUiGate();
  closeCall();  // never two calls at once
  lastCode_ = 0;
  firstMessage_ = true;
  working_ = false;
  auto call = std::make_shared<RouterCall>(channel, ++generation_);
  for (const auto& [key, value] : metadata) call->addMetadata(key, value);
  call_ = call;
  call->start();
  return true;
}

void PushStream::stop() {
  spdlog::info("stop grpc stream");
  closeCall();
}

void PushStream::closeCall() {
  if (heartbeat_) heartbeat_->stop();
  ++generation_;  // whatever the old call still reports is ignored
  if (call_) call_->cancel();
  call_.reset();
}

void PushStream::drain(std::uint64_t generation, const std::shared_ptr<PushInbox>& inbox, bool everything) {
  bool more = true;
  while (more) {
    if (generation != generation_) return;  // a replaced call: what it still held goes with it
    PushInbox::Batch batch = inbox->take(StreamBounds::kSlice);
    more = batch.more;
    if (!batch.messages.empty() || !batch.droppedNotifications.empty() || batch.droppedOthers > 0) ++heard_;
    // The rest after the events that came meanwhile (input, painting, timers).
    if (more && !everything)
      QMetaObject::invokeMethod(
          this, [this, generation, inbox] { drain(generation, inbox); }, Qt::QueuedConnection);
    // Those that gave way are counted, each once however often it was sent.
    std::uint64_t held = 0;
    for (std::int64_t id : batch.droppedNotifications) held += told_.firstTime(id);
    shown_->hold(held);
    if (batch.droppedOthers > 0 && logged_->admit())
      spdlog::warn("grpc stream: {} messages dropped, more came than the app could handle", batch.droppedOthers);
    for (const Msg& outer : batch.messages) {
      deliver(generation, outer);
      if (generation != generation_) return;  // stopped or replaced by what was just handled
    }
    if (!everything) return;
  }
}

void PushStream::deliver(std::uint64_t generation, const Msg& outer) {
  if (generation != generation_) return;
  lastCode_ = outer.code();

  if (firstMessage_) {
    firstMessage_ = false;
    if (!heartbeat_) {
      heartbeat_ = new QTimer(this);
      connect(heartbeat_, &QTimer::timeout, this, &PushStream::heartbeat);
    }
    heartbeat_->start(timings_.heartbeat);
    if (announce_) {
      announce_ = false;
      emit connected();
    }
  }

  if (outer.code() == kSessionEndedCode) {
    spdlog::info("登录验证失败: ");
    if (auto host = gatewayHost()) {
      std::weak_ptr<GatewayHost> weak = host;
      host->showAlert(outer.errmsg(), [weak] {
        if (auto h = weak.lock()) h->logout();
      });
    }
    return;
  }
  if (!outer.errmsg().empty() && outer.errmsg() != kSuccessText) {
    // The gateway's text, as much of it as a log line holds.
    if (logged_->admit()) spdlog::error("gate error: {:.2000}", outer.errmsg());
    return;
  }
  switch (outer.cmd()) {
    case kBarePushCmd:
      // A bare body carries no sequence number, so it answers no stream request.
      return;
    case kNotificationPushCmd:
      detail::deliverNotification(outer.body(), *shown_, *logged_, told_);
      return;
    default: {
      if (outer.body().empty()) return;
      goproto::quant::qgate::QGateRsp wrapper;
      if (!wrapper.ParseFromString(outer.body())) {
        if (logged_->admit()) spdlog::error("grpc stream: undecodable reply dropped");
        return;
      }
      onReply(wrapper.msg());
    }
  }
}

void PushStream::ended(std::uint64_t generation, int status, const std::string& message,
                       const std::shared_ptr<PushInbox>& inbox) {
  // What came before the end is handled before it, as it arrived: a session's end among it
  // decides whether the stream is opened again.
  drain(generation, inbox, true);
  if (generation != generation_) return;  // our own stop, or a call already replaced
  call_.reset();
  if (heartbeat_) heartbeat_->stop();
  // A normal end or a cancel from the gateway's side leaves us deaf to notifications just
  // like an error does, so every end of the current call counts as a failure.
  spdlog::warn("grpc stream ended: {} {}", detail::statusName(status), message);
  if (lastCode_ == kSessionEndedCode) return;  // the session is being ended
  reopen(generation);
}

void PushStream::unanswered(std::uint64_t generation) {
  if (generation != generation_ || !call_ || lastCode_ == kSessionEndedCode) return;
  // The connection is kept but nothing comes back on it: the gateway's notifications do not
  // either, so the stream has failed as surely as one that ended.
  spdlog::warn("grpc stream: heart-beat unanswered, the stream is opened again");
  if (heartbeat_) heartbeat_->stop();
  reopen(generation);
}

void PushStream::reopen(std::uint64_t generation) {
  if (reopening_ == generation) return;  // the call's end after its silence, or the other way round
  reopening_ = generation;
  // A stream that never answered, or one that had worked, leaves a gap; one that answered and
  // ended at once does not, or a gateway doing that would have every view reload at every try.
  if (firstMessage_ || working_) announce_ = true;
  auto delay = failures_ > 0 ? timings_.retryDelay : std::chrono::milliseconds(0);
  spdlog::info("连接中断，{}s 后重连…", delay.count() / 1000);
  // A stop or start in the meantime (logout, a new login) supersedes the reconnection.
  QTimer::singleShot(delay, this, [this, generation] {
    if (generation != generation_) return;
    ++failures_;
    stop();
    QTimer::singleShot(timings_.restartDelay, this, [this, stopped = generation_] {
      if (stopped == generation_) open();
    });
  });
}

void PushStream::sendRequest(std::uint32_t number, std::uint32_t selector, const google::protobuf::Message& request,
                             std::shared_ptr<google::protobuf::Message> response,
                             std::function<void(const GatewayError*)> done) {
  static std::mt19937 random(std::random_device{}());
  std::uniform_int_distribution<std::uint32_t> draw(0, kMaxSeq);
  std::uint32_t seq = draw(random);
  while (pending_.count(seq)) seq = draw(random);

  Msg inner;
  inner.set_body(request.SerializeAsString());
  inner.set_bigcmd(selector);
  inner.set_cmd(number);
  inner.set_seq(seq);
  goproto::quant::qgate::QGateReq wrapper;
  *wrapper.mutable_msg() = std::move(inner);
  Msg outer;
  outer.set_body(wrapper.SerializeAsString());
  outer.set_bigcmd(kSelectorQGate);
  outer.set_cmd(kStreamOuterCmd);

  auto* timer = new QTimer(this);
  timer->setSingleShot(true);
  connect(timer, &QTimer::timeout, this, [this, seq] {
    auto error = GatewayError::timeout("stream request " + std::to_string(seq));
    finishPending(seq, &error);
  });
  timer->start(timings_.requestTimeout);
  pending_[seq] = Pending{number, std::move(response), std::move(done), timer, true};

  if (call_) call_->write(outer);
  // Without an open call the request is lost, as a stopped stream drops what it held;
  // its time-out reports that.
}

void PushStream::onReply(const Msg& inner) {
  auto it = pending_.find(inner.seq());
  if (it == pending_.end() || !it->second.listening) return;
  Pending& pending = it->second;
  pending.listening = false;  // the first envelope with this seq ends the listening
  if (!inner.errmsg().empty() && inner.errmsg() != kSuccessText) {
    auto error = GatewayError::command(inner);
    return finishPending(inner.seq(), &error);
  }
  if (inner.cmd() != pending.number + 1) return;  // left to its time-out
  if (!pending.response->ParseFromString(inner.body())) {
    auto error = GatewayError::malformed(pending.response->GetTypeName());
    return finishPending(inner.seq(), &error);
  }
  finishPending(inner.seq(), nullptr);
}

void PushStream::finishPending(std::uint32_t seq, const GatewayError* error) {
  auto it = pending_.find(seq);
  if (it == pending_.end()) return;
  Pending pending = std::move(it->second);
  pending_.erase(it);
  pending.timer->deleteLater();
  pending.done(error);
}

void PushStream::heartbeat() {
  // The stream has stayed open for an interval: it works, and its end will be retried at once.
  if (!working_) {
    working_ = true;
    failures_ = 0;
  }
  // Nothing waits for the reply; a failure reaches the log, and one that got no reply while
  // nothing else came either says the stream no longer carries anything. A reply late behind a
  // flood of notifications is no sign of that: the stream is busy, not deaf.
  grpcStreamRequest(cmd::GATE_BIZ_HEARTBEAT_REQ_CMD, goproto::quant::qgate::QGateHeartbeatReq(), this)
      .fail([this, generation = generation_, heard = heard_](const GatewayError& error) {
        spdlog::error("heart-beat failed: {}", error.describe());
        if (error.kind == GatewayError::Kind::Timeout && heard == heard_) unanswered(generation);
      });
}

bool startGrpcStream() { return PushStream::instance()->start(); }
void stopGrpcStream() { PushStream::instance()->stop(); }
PushStream* connectionStream() { return PushStream::instance(); }

}  // namespace velkan::gateway
