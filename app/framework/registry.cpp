/*
 * Gives controllers their polls and keeps a process-wide list of registrations in one static
 * vector. Each entry is either an instance's own registration or an alias pointing at an instance
 * that already has one. Views start and stop a controller's polls through askPolls/releasePolls,
 * and keep a held registration alive through hold/release. When the holder count on a non-pinned
 * own entry reaches zero, removeImpl erases that entry with its aliases and disposes the
 * controller.
 */
#include "framework/registry.h"

#include <algorithm>

#include "framework/poll.h"

namespace velkan {

Controller::Controller() = default;

Controller::~Controller() {
  // Polls are children of the controller; halting them first keeps a body from firing
  // while the derived parts are already gone.
  for (Poll* p : polls_) p->halt();
}

Poll* Controller::every(int ms, std::function<void()> body) {
  auto* p = new Poll(ms, std::move(body), this);
  // A poll declared after runClose starts halted, so a later resume() does nothing.
  if (closed_) p->halt();
  polls_.push_back(p);
  // Declared while views already ask (a poll set up late): it joins them.
  if (askers_ > 0) p->resume();
  return p;
}

void Controller::startTimers() {
  if (closed_) return;
  for (Poll* p : polls_) p->resume();
}

void Controller::stopTimers() {
  for (Poll* p : polls_) p->pause();
}

bool Controller::timersRunning() const {
  return std::any_of(polls_.begin(), polls_.end(), [](const Poll* p) { return p->active(); });
}

// Only the change from zero to one asker resumes the polls; further askers just count.
void Controller::askPolls() {
  if (++askers_ == 1) startTimers();
}

void Controller::releasePolls() {
  // An extra release at zero is ignored, so the count cannot go negative and pause an asker's
  // polls.
  if (askers_ == 0) return;
  if (--askers_ == 0) stopTimers();
}

void Controller::runInit() {
  // A controller closed before it was ever inited never gets onInit.
  if (inited_ || closed_) return;
  inited_ = true;
  onInit();
}

void Controller::runClose() {
  if (closed_) return;
  closed_ = true;
  for (Poll* p : polls_) p->halt();
  onClose();
}

namespace {

struct Entry {
  std::type_index type;
  QString tag;
  Controller* instance;
  // Alias entries are never counted as holders: ownEntry skips them.
  bool alias = false;
  // Registered for the session (put), not only for its holders (putHeld).
  bool pinned = true;
  int holders = 0;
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

namespace {

// The instance's own registration (not an alias), or nullptr.
Entry* ownEntry(const Controller* instance) {
  for (Entry& e : entries())
    if (e.instance == instance && !e.alias) return &e;
  return nullptr;
}

}  // namespace

Controller* Registry::putImpl(std::type_index type, const QString& tag, std::unique_ptr<Controller> c, bool pinned) {
  // When the type and tag are taken, `c` is destroyed on return and the registered instance is
  // kept, whatever its pinned flag.
  if (Controller* existing = findImpl(type, tag)) return existing;
  Controller* raw = c.release();
  entries().push_back({type, tag, raw, false, pinned});
  raw->runInit();
  return raw;
}

void Registry::hold(Controller* instance) {
  if (Entry* own = ownEntry(instance)) ++own->holders;
}

void Registry::release(Controller* instance) {
  Entry* own = ownEntry(instance);
  if (!own || own->holders == 0) return;
  // E.g. putHeld, then two holds give 2; the first release leaves 1; the second leaves 0 and
  // removes the controller. After put() the count also falls to 0, but the pinned registration
  // stays.
  if (--own->holders > 0 || own->pinned) return;
  removeImpl(typeid(void), {}, instance);
}

int Registry::holders(const Controller* instance) {
  const Entry* own = ownEntry(instance);
  return own ? own->holders : 0;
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
    // With `only`, just the instance's own entry matches; otherwise the (type, tag) lookup may hit
    // an alias, which goes alone.
    return only ? (e.instance == only && !e.alias) : (e.type == type && e.tag == tag);
  });
  if (it == list.end()) return false;
  if (it->alias) {
    list.erase(it);
    return true;
  }
  Controller* c = it->instance;
  // Every entry for the instance, aliases included, is erased before dispose, so onClose no longer
  // finds it.
  std::erase_if(list, [c](const Entry& e) { return e.instance == c; });
  dispose(c);
  return true;
}

bool Registry::removeInstance(Controller* instance) { return removeImpl(typeid(void), {}, instance); }

void Registry::reset() {
  auto& list = entries();
  // The loop re-checks emptiness each turn and copies the entry before popping it. Only own
  // entries are disposed, newest first.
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
