/*
 * Hosts plug-in libraries through a C interface. The constructor fills the messenger and registrar
 * tables with static entry points, which find the host again through their host pointer. A send
 * from any thread is moved to the thread that built the host, queued, and dispatched one message
 * per event-loop turn. Each dispatched message gets a new reply id in waiting_, and the handler's
 * respond call posts the reply back through the event loop. The destructor sets closing_ first, so
 * any call made during teardown gets an empty reply or an immediate release.
 */
#include "shell/plugin_host.h"

#include <spdlog/spdlog.h>

#include <QCoreApplication>
#include <QFileInfo>
#include <QLibrary>
#include <QObject>
#include <QThread>
#include <utility>

#include "plugin/host_messenger.h"

namespace velkan {

// The thread that constructs the host counts as the UI thread: onUiThread compares against
// context_'s thread, and all queued work is posted to it.
PluginHost::PluginHost() : context_(std::make_unique<QObject>()) {
  messenger_.host = this;
  messenger_.set_message_handler = &PluginHost::setMessageHandlerEntry;
  messenger_.send = &PluginHost::sendEntry;
  messenger_.respond = &PluginHost::respondEntry;
  registrar_.abi = VELKAN_PLUGIN_ABI;
  registrar_.messenger = &messenger_;
  registrar_.host = this;
  registrar_.add_plugin = &PluginHost::addPluginEntry;
  plugin::setHostMessenger(&messenger_);
}

PluginHost::~PluginHost() {
  closing_ = true;
  if (plugin::hostMessenger() == &messenger_) plugin::setHostMessenger(nullptr);
  // Resetting context_ first drops every pump, answer and moved-over send still posted to it.
  context_.reset();

  // Every sender gets its one reply; a callback that sends again is answered at once (closing_).
  auto queued = std::exchange(queue_, {});
  for (const auto& m : queued) {
    if (m.reply) m.reply(nullptr, 0, m.userData);
  }
  auto waiting = std::exchange(waiting_, {});
  for (const auto& [id, w] : waiting) {
    if (w.reply) w.reply(nullptr, 0, w.userData);
  }
  // Handlers hold pointers into the plug-ins, so they go before the plug-ins do.
  auto handlers = std::exchange(handlers_, {});
  // Handlers are swapped out first, so a release callback that sets a handler again takes the
  // closing_ path.
  for (const auto& [channel, h] : handlers) release(h);
  // Destroyed in reverse order of registration.
  for (auto it = plugins_.rbegin(); it != plugins_.rend(); ++it) {
    if (it->destroy) it->destroy(it->object);
  }
  plugins_.clear();
  // The libraries stay mapped: code of theirs may still be referenced until the process ends.
}

void PluginHost::loadBundledPlugins() {
  loadPlugin(QCoreApplication::applicationDirPath() + QLatin1Char('/') + QLatin1String(kBrevikLibrary),
             kBrevikRegister);
}

bool PluginHost::loadPlugin(const QString& path, const char* registerFunction) {
  if (!QFileInfo(path).isFile()) {
    spdlog::warn("plug-in {} not loaded: no such file", path.toStdString());
    return false;
  }
  auto library = std::make_unique<QLibrary>(path);
  if (!library->load()) {
    spdlog::warn("plug-in {} not loaded: {}", path.toStdString(), library->errorString().toStdString());
    return false;
  }
  // resolve gives null when the library has no such symbol.
  auto function = reinterpret_cast<VelkanPluginRegisterFunction>(library->resolve(registerFunction));
  if (!function) {
    spdlog::warn("plug-in {} not loaded: it has no {}", path.toStdString(), registerFunction);
    library->unload();
    return false;
  }
  libraries_.push_back(std::move(library));
  // The library stays held even when its registration adds nothing.
  return registerPlugin(function, QFileInfo(path).fileName());
}

bool PluginHost::registerPlugin(VelkanPluginRegisterFunction registerFunction, const QString& name) {
  const auto before = plugins_.size();
  registerFunction(&registrar_);
  // Success means plugins_ grew. A registration function that calls add_plugin twice returns true.
  // One that registers during teardown adds nothing, because addPluginEntry destroys the plug-in
  // at once.
  if (plugins_.size() == before) {
    spdlog::warn("plug-in {} registered nothing", name.toStdString());
    return false;
  }
  spdlog::info("plug-in {} registered", name.toStdString());
  return true;
}

PluginHost* PluginHost::of(const VelkanBinaryMessenger* messenger) { return static_cast<PluginHost*>(messenger->host); }

void PluginHost::setMessageHandlerEntry(const VelkanBinaryMessenger* messenger, const char* channel,
                                        VelkanMessageHandler handler, void* userData, VelkanRelease release) {
  if (!channel) return;
  of(messenger)->setHandler(channel, {handler, userData, release});
}

void PluginHost::sendEntry(const VelkanBinaryMessenger* messenger, const char* channel, const std::uint8_t* message,
                           std::size_t size, VelkanReplyCallback reply, void* userData) {
  Message m{channel ? channel : "", {}, reply, userData};
  // The bytes are copied, so the sender's buffer is free once send returns.
  if (message && size > 0) m.bytes.assign(message, message + size);
  of(messenger)->enqueue(std::move(m));
}

void PluginHost::respondEntry(const VelkanBinaryMessenger* messenger, std::uint64_t reply, const std::uint8_t* data,
                              std::size_t size) {
  std::vector<std::uint8_t> bytes;
  if (data && size > 0) bytes.assign(data, data + size);
  of(messenger)->answer(reply, std::move(bytes));
}

void PluginHost::addPluginEntry(VelkanPluginRegistrar* registrar, void* plugin, VelkanRelease destroy) {
  auto* host = static_cast<PluginHost*>(registrar->host);
  if (host->closing_) {
    if (destroy) destroy(plugin);
    return;
  }
  host->plugins_.push_back({plugin, destroy});
}

bool PluginHost::onUiThread() const { return !context_ || QThread::currentThread() == context_->thread(); }

void PluginHost::setHandler(const std::string& channel, Handler handler) {
  if (closing_) {
    release(handler);
    return;
  }
  Handler previous;
  if (auto it = handlers_.find(channel); it != handlers_.end()) {
    previous = it->second;
    handlers_.erase(it);
  }
  // A handler with no function only removes the channel.
  if (handler.function) handlers_[channel] = handler;
  // A handler may replace itself while it runs; its data must outlive that run.
  if (dispatching_) {
    // previous may be empty. release() does nothing when it has no release function.
    releaseAfterDispatch_.push_back(previous);
  } else {
    release(previous);
  }
}

void PluginHost::release(const Handler& handler) {
  if (handler.release) handler.release(handler.userData);
}

void PluginHost::enqueue(Message message) {
  if (closing_) {
    if (message.reply) message.reply(nullptr, 0, message.userData);
    return;
  }
  if (!onUiThread()) {
    // The message moves into the posted call and re-enters enqueue on the UI thread.
    QMetaObject::invokeMethod(
        context_.get(), [this, m = std::move(message)]() mutable { enqueue(std::move(m)); }, Qt::QueuedConnection);
    return;
  }
  queue_.push_back(std::move(message));
  // One pump is posted per message. A pump that finds the queue empty or a dispatch running
  // returns, so extra pumps cost nothing.
  schedulePump();
}

void PluginHost::answer(std::uint64_t reply, std::vector<std::uint8_t> bytes) {
  // A reply that arrives while closing is dropped here. The destructor's drain of waiting_ already
  // gave that sender its empty reply.
  if (closing_) return;
  // Always through the event loop: the sender never gets its reply inside the handler's run.
  QMetaObject::invokeMethod(
      context_.get(),
      [this, reply, bytes = std::move(bytes)] {
        auto it = waiting_.find(reply);
        // A second respond with the same id finds nothing, because the first removed it.
        if (it == waiting_.end()) {
          spdlog::warn("plug-in reply {} is unknown or was answered before; ignored", reply);
          return;
        }
        // Copied and erased before the callback runs, so a callback that sends again cannot touch
        // this entry.
        const Waiting w = it->second;
        waiting_.erase(it);
        if (w.reply) w.reply(bytes.data(), bytes.size(), w.userData);
      },
      Qt::QueuedConnection);
}

void PluginHost::schedulePump() {
  QMetaObject::invokeMethod(
      context_.get(), [this] { pump(); }, Qt::QueuedConnection);
}

void PluginHost::pump() {
  // One message at a time, even when a handler spins an event loop of its own.
  if (dispatching_ || queue_.empty()) return;
  Message m = std::move(queue_.front());
  queue_.pop_front();

  auto it = handlers_.find(m.channel);
  if (it == handlers_.end()) {
    spdlog::warn("no plug-in answers the channel \"{}\"", m.channel);
    if (m.reply) m.reply(nullptr, 0, m.userData);
  } else {
    // Copied, because the handler may replace itself and erase its map entry during the call.
    const Handler h = it->second;
    // Ids start at 1 and are never reused.
    const std::uint64_t id = ++lastReply_;
    // Recorded before the call, so the handler can respond from inside its run. The answer is
    // queued regardless.
    waiting_[id] = {m.reply, m.userData};
    dispatching_ = true;
    h.function(m.bytes.data(), m.bytes.size(), id, h.userData);
    dispatching_ = false;
    for (const auto& r : std::exchange(releaseAfterDispatch_, {})) release(r);
  }
  // Only one message is dispatched per turn, so other events run between messages.
  if (!queue_.empty()) schedulePump();
}

}  // namespace velkan
