#pragma once
// A messenger and registrar for tests of plug-ins and channels, without an event loop: sends wait
// in a queue until flush(), which dispatches them and then delivers the replies, so nothing is
// answered inside send() or respond(). Shutdown keeps the host's order: handlers released, then
// plug-ins destroyed in reverse order.

#include <cstdint>
#include <deque>
#include <iterator>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "plugin/plugin_api.h"

namespace velkan::plugin::testing {

class FakeMessenger {
 public:
  FakeMessenger() {
    messenger_.host = this;
    messenger_.set_message_handler = &FakeMessenger::setHandlerEntry;
    messenger_.send = &FakeMessenger::sendEntry;
    messenger_.respond = &FakeMessenger::respondEntry;
    registrar_.abi = VELKAN_PLUGIN_ABI;
    registrar_.messenger = &messenger_;
    registrar_.host = this;
    registrar_.add_plugin = &FakeMessenger::addPluginEntry;
  }
  ~FakeMessenger() { shutDown(); }
  FakeMessenger(const FakeMessenger&) = delete;
  FakeMessenger& operator=(const FakeMessenger&) = delete;

  const VelkanBinaryMessenger* messenger() const { return &messenger_; }
  VelkanPluginRegistrar* registrar() { return &registrar_; }

  bool hasHandler(const std::string& channel) const { return handlers_.count(channel) > 0; }
  std::size_t pluginCount() const { return plugins_.size(); }
  // Answers given to a reply handle that was already answered or never given out.
  int strayAnswers() const { return strayAnswers_; }

  // Dispatches everything sent so far, then delivers the replies.
  void flush() {
    while (!queue_.empty() || !answered_.empty()) {
      auto queue = std::exchange(queue_, {});
      for (auto& m : queue) dispatch(m);
      auto answered = std::exchange(answered_, {});
      for (auto& [id, bytes] : answered) {
        auto it = waiting_.find(id);
        if (it == waiting_.end()) {
          ++strayAnswers_;
          continue;
        }
        auto w = it->second;
        waiting_.erase(it);
        if (w.reply) w.reply(bytes.data(), bytes.size(), w.userData);
      }
    }
  }

  // Sends raw bytes and returns the reply once flushed; none when the handler never answered.
  std::optional<std::vector<std::uint8_t>> call(const std::string& channel, const std::vector<std::uint8_t>& message) {
    struct Box {
      std::optional<std::vector<std::uint8_t>> reply;
    } box;
    messenger_.send(
        &messenger_, channel.c_str(), message.data(), message.size(),
        [](const std::uint8_t* data, std::size_t size, void* user) {
          static_cast<Box*>(user)->reply = std::vector<std::uint8_t>(data, data + size);
        },
        &box);
    flush();
    // A handler that kept its answer must not reach this stack frame later.
    for (auto it = waiting_.begin(); it != waiting_.end();) {
      it = it->second.userData == &box ? waiting_.erase(it) : std::next(it);
    }
    return box.reply;
  }

  void shutDown() {
    for (auto& [id, w] : std::exchange(waiting_, {})) {
      if (w.reply) w.reply(nullptr, 0, w.userData);
    }
    for (auto& [channel, h] : std::exchange(handlers_, {})) {
      if (h.release) h.release(h.userData);
    }
    auto plugins = std::exchange(plugins_, {});
    for (auto it = plugins.rbegin(); it != plugins.rend(); ++it) it->second(it->first);
  }

 private:
  struct Handler {
    VelkanMessageHandler function;
    void* userData;
    VelkanRelease release;
  };
  struct Message {
    std::string channel;
    std::vector<std::uint8_t> bytes;
    VelkanReplyCallback reply;
    void* userData;
  };
  struct Waiting {
    VelkanReplyCallback reply;
    void* userData;
  };

  static FakeMessenger* of(const VelkanBinaryMessenger* m) { return static_cast<FakeMessenger*>(m->host); }

  static void setHandlerEntry(const VelkanBinaryMessenger* m, const char* channel, VelkanMessageHandler handler,
                              void* userData, VelkanRelease release) {
    auto& handlers = of(m)->handlers_;
    if (auto it = handlers.find(channel); it != handlers.end()) {
      if (it->second.release) it->second.release(it->second.userData);
      handlers.erase(it);
    }
    if (handler) handlers[channel] = {handler, userData, release};
  }
  static void sendEntry(const VelkanBinaryMessenger* m, const char* channel, const std::uint8_t* message,
                        std::size_t size, VelkanReplyCallback reply, void* userData) {
    of(m)->queue_.push_back({channel, std::vector<std::uint8_t>(message, message + size), reply, userData});
  }
  static void respondEntry(const VelkanBinaryMessenger* m, std::uint64_t reply, const std::uint8_t* data,
                           std::size_t size) {
    of(m)->answered_.emplace_back(reply,
                                  data ? std::vector<std::uint8_t>(data, data + size) : std::vector<std::uint8_t>());
  }
  static void addPluginEntry(VelkanPluginRegistrar* r, void* plugin, VelkanRelease destroy) {
    static_cast<FakeMessenger*>(r->host)->plugins_.emplace_back(plugin, destroy);
  }

  void dispatch(Message& m) {
    auto it = handlers_.find(m.channel);
    if (it == handlers_.end()) {
      if (m.reply) m.reply(nullptr, 0, m.userData);
      return;
    }
    const std::uint64_t id = ++lastId_;
    waiting_[id] = {m.reply, m.userData};
    it->second.function(m.bytes.data(), m.bytes.size(), id, it->second.userData);
  }

  VelkanBinaryMessenger messenger_{};
  VelkanPluginRegistrar registrar_{};
  std::map<std::string, Handler> handlers_;
  std::deque<Message> queue_;
  std::vector<std::pair<std::uint64_t, std::vector<std::uint8_t>>> answered_;
  std::map<std::uint64_t, Waiting> waiting_;
  std::vector<std::pair<void*, VelkanRelease>> plugins_;
  std::uint64_t lastId_ = 0;
  int strayAnswers_ = 0;
};

}  // namespace velkan::plugin::testing
