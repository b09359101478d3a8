#pragma once
// Pages and navigation.
//
//   class LogsSettingPage : public velkan::Page {
//     LogsSettingPage() {
//       c_ = useController(std::make_unique<LogsSettingPageController>());  // dropped with the page
//       velkan::watch(sizeLabel_, [this] { ... }, c_->logFileSize);
//     }
//   };
//   velkan::to(this, new LogsSettingPage, [](QVariant result) { ... });   // push on nearest navigator
//   velkan::pop(this, 42);                                                // close with a result
//
// The timers of every controller a page uses start when the page is first shown and stop when
// the last shown page that uses the controller is disposed.

#include <QPointer>
#include <QStackedWidget>
#include <QVariant>
#include <QWidget>
#include <functional>
#include <memory>
#include <vector>

#include "framework/registry.h"

namespace velkan {

class Page : public QWidget {
  Q_OBJECT
 public:
  explicit Page(QWidget* parent = nullptr);
  ~Page() override;

  // Registers `c`; when the type was already registered the registered instance is used.
  // A controller registered by a page is removed when the last page using it this way is
  // disposed, so a second page that took it over never holds a destroyed controller; one
  // registered elsewhere (a page group's shared controller) stays.
  template <class T>
  T* useController(std::unique_ptr<T> c, const QString& tag = {}) {
    T* raw = c.get();
    T* kept = Registry::put(std::move(c), tag);
    attach(kept, shareRegistration(kept, kept == raw));
    return kept;
  }
  // Uses a controller that lives longer than the page (found in the registry).
  void attach(Controller* c, bool ownsRegistration = false);

  // What the page's widgets keep while the page lives (an expansion tile's open state), so that
  // a widget built again finds it; gone with the page.
  QVariantHash& storage() { return storage_; }
  // The page that holds `widget` (itself included), or nullptr.
  static Page* of(QWidget* widget);

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  static bool shareRegistration(Controller* c, bool registeredNow);
  struct Use {
    QPointer<Controller> controller;
    bool ownsRegistration;
  };
  std::vector<Use> uses_;
  bool shown_ = false;
  QVariantHash storage_;
};

// A stack of pages; the top one is visible.
class Navigator : public QStackedWidget {
  Q_OBJECT
 public:
  explicit Navigator(QWidget* parent = nullptr);
  void push(QWidget* page, std::function<void(QVariant)> onPopped = {});
  // Closes the top page (never the first) with `result`.
  bool pop(const QVariant& result = {});
  // Disposes every page and shows `root` alone.
  void replaceAll(QWidget* root);
  int depth() const { return count(); }
  QWidget* top() const { return currentWidget(); }

  // The navigator nearest to `context` (itself or its closest ancestor), or nullptr.
  static Navigator* of(QWidget* context);

 signals:
  void changed();

 private:
  std::vector<std::function<void(QVariant)>> onPopped_;
};

// Pushes `page` on the navigator nearest to `context`; `onPopped` gets the page's result.
void to(QWidget* context, QWidget* page, std::function<void(QVariant)> onPopped = {});
// Closes the dialog or sheet around `context` (a page pushed inside the dialog's own navigator
// goes back to the page below it instead), else pops the navigator nearest to it.
void pop(QWidget* context, const QVariant& result = {});
// Wide layout: the window is wider than 1024 logical pixels.
bool isWideWidth(double logicalWidth);
bool lg(const QWidget* context);

}  // namespace velkan
