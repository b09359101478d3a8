#pragma once
// Controllers and the instance registry.
//
// Usage:
//   class QuotesController : public velkan::Controller {
//     QuotesController() { every(2000, [this] { poll(); }); }   // polls while a view that asked shows
//   };
//   auto* q = velkan::Registry::put(std::make_unique<QuotesController>());  // init runs once
//   auto& same = velkan::Registry::find<QuotesController>();               // throws if absent
//   auto* maybe = velkan::Registry::findOrNull<QuotesController>("tag");   // nullptr if absent
//
// Pages, their timers and navigation: framework/page.h; polls: framework/poll.h; observable
// fields: framework/observable.h; dialogs and sheets over the root window: framework/overlay.h;
// settings: framework/storage.h.
//
// Putting a type (and tag) that is already registered keeps the registered instance and drops
// the new one. Registry::reset() (logout) closes and destroys every controller, newest first,
// so no timer of a previous session keeps running.
//
// Holders: views that use a controller hold it (framework/page.h: useController, hold). A
// registration that views made for themselves (putHeld) goes when the last holder lets go,
// whichever order they go in; one made by put() stays until it is removed or the registry is
// reset, however many views held it meanwhile. Nobody but the last holder ends a controller.
//
// One instance may also be found under a base type: a page registers its PositionsController
// under its own type, and the grid showing it adds an alias under DataGridController<Position>:
//   auto* used = velkan::Registry::alias<DataGridController<Position>>(positions, tag);
// An alias neither inits nor closes the instance; removing the instance's own registration
// drops its aliases with it, and removing an alias leaves the instance registered.

#include <QObject>
#include <QString>
#include <functional>
#include <memory>
#include <stdexcept>
#include <typeindex>
#include <vector>

namespace velkan {

class Poll;

class Controller : public QObject {
  Q_OBJECT
 public:
  Controller();
  ~Controller() override;

  // Runs once, right after the registry (or the page that owns the controller) took it.
  virtual void onInit() {}
  // Runs once before the controller is destroyed.
  virtual void onClose() {}

  // Declares a poll: `body` every `ms` milliseconds while at least one visible view asks for this
  // controller's polls (page.h), paused while none does, at once when one shows again after the
  // interval passed; it ends when the controller closes.
  Poll* every(int ms, std::function<void()> body);
  // Resume or pause every declared poll now; the askers below do this for them.
  void startTimers();
  void stopTimers();
  bool timersRunning() const;
  bool closed() const { return closed_; }

  // Called by the registry and by owning pages; runs onInit or onClose at most once each.
  void runInit();
  void runClose();

  // A visible view asks for the polls, and gives them back when it is hidden or goes: they run
  // while one asks at least.
  void askPolls();
  void releasePolls();
  int pollAskers() const { return askers_; }

 private:
  std::vector<Poll*> polls_;
  int askers_ = 0;
  bool inited_ = false;
  bool closed_ = false;
};

class NotRegistered : public std::runtime_error {
 public:
  explicit NotRegistered(const std::string& what) : std::runtime_error(what) {}
};

class Registry {
 public:
  // Registers for the session: stays until removed or reset. An instance already registered is
  // kept as it was registered.
  template <class T>
  static T* put(std::unique_ptr<T> instance, const QString& tag = {}) {
    return static_cast<T*>(putImpl(typeid(T), tag, std::move(instance), true));
  }
  // Registers for holders: the caller holds it next (hold), and it goes when the last holder lets
  // go. An instance already registered is kept as it was registered.
  template <class T>
  static T* putHeld(std::unique_ptr<T> instance, const QString& tag = {}) {
    return static_cast<T*>(putImpl(typeid(T), tag, std::move(instance), false));
  }
  // One more holder of a registered instance; nothing for an instance not registered.
  static void hold(Controller* instance);
  // One holder less; a registration made for holders goes with the last of them.
  static void release(Controller* instance);
  static int holders(const Controller* instance);
  template <class T>
  static T& find(const QString& tag = {}) {
    Controller* c = findImpl(typeid(T), tag);
    if (!c) throw NotRegistered(notRegisteredText(typeid(T), tag));
    return *static_cast<T*>(c);
  }
  template <class T>
  static T* findOrNull(const QString& tag = {}) {
    return static_cast<T*>(findImpl(typeid(T), tag));
  }
  template <class T>
  static bool isRegistered(const QString& tag = {}) {
    return findImpl(typeid(T), tag) != nullptr;
  }
  // Makes `instance`, already registered under its own type, findable as Base under `tag`.
  // When something is registered as (Base, tag) already, that one is kept and returned.
  // Throws std::logic_error when `instance` is not registered.
  template <class Base>
  static Base* alias(Base* instance, const QString& tag = {}) {
    return static_cast<Base*>(aliasImpl(typeid(Base), tag, instance));
  }
  // Closes and destroys the registered instance with its aliases; false when none was
  // registered. For an alias, only the alias goes.
  template <class T>
  static bool remove(const QString& tag = {}) {
    return removeImpl(typeid(T), tag, nullptr);
  }
  // Removes the registration, with its aliases, only when it is `instance` (a page dropping
  // what it registered).
  static bool removeInstance(Controller* instance);

  // Closes and destroys every registered controller, newest first.
  static void reset();
  static int size();

 private:
  static Controller* putImpl(std::type_index type, const QString& tag, std::unique_ptr<Controller> c, bool pinned);
  static Controller* findImpl(std::type_index type, const QString& tag);
  static Controller* aliasImpl(std::type_index type, const QString& tag, Controller* instance);
  static bool removeImpl(std::type_index type, const QString& tag, Controller* only);
  static std::string notRegisteredText(std::type_index type, const QString& tag);
};

}  // namespace velkan
