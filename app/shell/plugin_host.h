#pragma once
// The app's side of its plug-in libraries: loads them, hands them the registrar and carries
// messages between the app and their handlers on the UI thread.
//
//   velkan::PluginHost plugins;    // declared after the application object, so it goes first
//   plugins.loadBundledPlugins();  // a plug-in that does not load is logged; the app goes on
//
// While it lives it is the app's messenger (plugin::hostMessenger()). Messages are dispatched from
// the event loop one at a time; replies reach the sender queued. At destruction every sender still
// waiting gets an empty reply, every handler is released, then the plug-ins are destroyed in the
// reverse order of registration.

#include <QString>

#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "plugin/plugin_api.h"

class QLibrary;
class QObject;

namespace velkan {

class PluginHost {
 public:
  // The terminal information plug-in, beside the program.
  static constexpr const char* kBrevikLibrary = "libbrevik.so";
  static constexpr const char* kBrevikRegister = "BrevikCApiRegisterWithRegistrar";

  PluginHost();
  ~PluginHost();
  PluginHost(const PluginHost&) = delete;
  PluginHost& operator=(const PluginHost&) = delete;

  const VelkanBinaryMessenger* messenger() const { return &messenger_; }

  // Loads every plug-in shipped beside the program.
  void loadBundledPlugins();
  // Loads the library at `path` and calls its registration function; false, with a log line, when
  // the library or the function is missing or nothing was registered.
  bool loadPlugin(const QString& path, const char* registerFunction);
  // Calls a registration function with the host's registrar; false (logged) when it registered nothing.
  bool registerPlugin(VelkanPluginRegisterFunction registerFunction, const QString& name);

  int pluginCount() const { return static_cast<int>(plugins_.size()); }

 private:
  struct Handler {
    VelkanMessageHandler function = nullptr;
    void* userData = nullptr;
    VelkanRelease release = nullptr;
  };
  struct Message {
    std::string channel;
    std::vector<std::uint8_t> bytes;
    VelkanReplyCallback reply = nullptr;
    void* userData = nullptr;
  };
  struct Waiting {
    VelkanReplyCallback reply = nullptr;
    void* userData = nullptr;
  };
  struct OwnedPlugin {
    void* object = nullptr;
    VelkanRelease destroy = nullptr;
  };

  static PluginHost* of(const VelkanBinaryMessenger* messenger);
  static void setMessageHandlerEntry(const VelkanBinaryMessenger* messenger, const char* channel,
                                     VelkanMessageHandler handler, void* userData, VelkanRelease release);
  static void sendEntry(const VelkanBinaryMessenger* messenger, const char* channel, const std::uint8_t* message,
                        std::size_t size, VelkanReplyCallback reply, void* userData);
  static void respondEntry(const VelkanBinaryMessenger* messenger, std::uint64_t reply, const std::uint8_t* data,
                           std::size_t size);
  static void addPluginEntry(VelkanPluginRegistrar* registrar, void* plugin, VelkanRelease destroy);

  bool onUiThread() const;
  void setHandler(const std::string& channel, Handler handler);
  void enqueue(Message message);
  void answer(std::uint64_t reply, std::vector<std::uint8_t> bytes);
  void schedulePump();
  void pump();
  void release(const Handler& handler);

  std::unique_ptr<QObject> context_;  // posted work dies with it
  VelkanBinaryMessenger messenger_{};
  VelkanPluginRegistrar registrar_{};
  std::map<std::string, Handler> handlers_;
  std::deque<Message> queue_;
  std::unordered_map<std::uint64_t, Waiting> waiting_;
  std::vector<Handler> releaseAfterDispatch_;
  std::vector<OwnedPlugin> plugins_;
  std::vector<std::unique_ptr<QLibrary>> libraries_;
  std::uint64_t lastReply_ = 0;
  bool dispatching_ = false;
  bool closing_ = false;
};

}  // namespace velkan
