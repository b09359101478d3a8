#include "framework/registry.h"

#include <QTimer>
#include <algorithm>

namespace velkan {

Controller::Controller() = default;

Controller::~Controller() {
  // Timers are children of the controller; stopping them first keeps a body from firing
  // while the derived parts are already gone.
  stopTimers();
}

QTimer* Controller::every(int ms, std::function<void()> body) {
  auto* t = new QTimer(this);
  t->setInterval(ms);
  connect(t, &QTimer::timeout, this, [this, body = std::move(body)] {
    if (!closed_) body();
  });
  timers_.push_back(t);
  return t;
}

void Controller::startTimers() {
  if (closed_) return;
  for (QTimer* t : timers_) t->start();
}

void Controller::stopTimers() {
  for (QTimer* t : timers_) t->stop();
}

bool Controller::timersRunning() const {
  for (QTimer* t : timers_)
    if (t->isActive()) return true;
  return false;
}

void Controller::pageShown() {
  ++shownPages_;
  startTimers();
}

void Controller::pageDisposed() {
  if (shownPages_ > 0 && --shownPages_ > 0) return;
  stopTimers();
}

void Controller::runInit() {
  if (inited_ || closed_) return;
  inited_ = true;
  onInit();
}

void Controller::runClose() {
  if (closed_) return;
  closed_ = true;
  stopTimers();
  onClose();
}

namespace {

struct Entry {
  std::type_index type;
  QString tag;
  Controller* instance;
  bool alias = false;
};

std::vector<Entry>& entries() {
  static std::vector<Entry> e;
  return e;
}

// Destruction is deferred to the event loop: a controller may drop the registry (logout)
// from inside one of its own methods.
void dispose(Controller* c) {
  c->runClose();
  c->deleteLater();
}

}  // namespace

Controller* Registry::putImpl(std::type_index type, const QString& tag, std::unique_ptr<Controller> c) {
  if (Controller* existing = findImpl(type, tag)) return existing;
  Controller* raw = c.release();
  entries().push_back({type, tag, raw});
  raw->runInit();
  return raw;
}

Controller* Registry::findImpl(std::type_index type, const QString& tag) {
  for (const Entry& e : entries())
    if (e.type == type && e.tag == tag) return e.instance;
  return nullptr;
}

Controller* Registry::aliasImpl(std::type_index type, const QString& tag, Controller* instance) {
  if (Controller* existing = findImpl(type, tag)) return existing;
  auto& list = entries();
  const bool owned =
      std::any_of(list.begin(), list.end(), [instance](const Entry& e) { return e.instance == instance && !e.alias; });
  if (!owned) throw std::logic_error("an alias needs a registered instance: " + notRegisteredText(type, tag));
  list.push_back({type, tag, instance, true});
  return instance;
}

bool Registry::removeImpl(std::type_index type, const QString& tag, Controller* only) {
  auto& list = entries();
  auto it = std::find_if(list.begin(), list.end(), [&](const Entry& e) {
    return only ? (e.instance == only && !e.alias) : (e.type == type && e.tag == tag);
  });
  if (it == list.end()) return false;
  if (it->alias) {
    list.erase(it);
    return true;
  }
  Controller* c = it->instance;
  std::erase_if(list, [c](const Entry& e) { return e.instance == c; });
  dispose(c);
  return true;
}

bool Registry::removeInstance(Controller* instance) { return removeImpl(typeid(void), {}, instance); }

void Registry::reset() {
  auto& list = entries();
  while (!list.empty()) {
    const Entry last = list.back();
    list.pop_back();
    if (!last.alias) dispose(last.instance);
  }
}

int Registry::size() { return static_cast<int>(entries().size()); }

std::string Registry::notRegisteredText(std::type_index type, const QString& tag) {
  std::string text = std::string("controller not registered: ") + type.name();
  if (!tag.isEmpty()) text += " tag " + tag.toStdString();
  return text;
}

}  // namespace velkan
