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
// A page (or any view inside one) that uses a controller holds it while it lives: the
// registration goes with its last holder when views made it, never before, whichever view goes
// first. A controller's polls run while at least one holding view that asked for them is visible
// (shown, on the current tab, not covered by a page pushed over it in its navigator; dialogs and
// sheets over it do not count), and resume with a refresh at once when one shows again.
//
//   auto* list = velkan::useController(view, std::make_unique<MyStrategyListController>());
//   velkan::hold(view, velkan::Registry::findOrNull<QuotesController>());          // asks for its polls
//   velkan::hold(view, store, velkan::Polls::none);                               // only keeps it

#include <QPointer>
#include <QStackedWidget>
#include <QVariant>
#include <QWidget>
#include <functional>
#include <memory>
#include <vector>

#include "framework/focus_return.h"
#include "framework/registry.h"

namespace velkan {

// Whether a holding view asks for the controller's polls.
enum class Polls { ask, none };

// `view` holds `c` until the view goes; with Polls::ask its polls run while the view is visible.
// Nothing for a null controller.
void hold(QWidget* view, Controller* c, Polls polls = Polls::ask);
// Registers `c` for its holders (the registered instance is kept when there is one) and holds it.
template <class T>
T* useController(QWidget* view, std::unique_ptr<T> c, const QString& tag = {}, Polls polls = Polls::ask) {
  T* kept = Registry::putHeld(std::move(c), tag);
  hold(view, kept, polls);
  return kept;
}

class Page : public QWidget {
  Q_OBJECT
 public:
  explicit Page(QWidget* parent = nullptr);

  // Registers `c`; when the type was already registered the registered instance is used.
  // A controller registered by pages is removed when the last page holding it is disposed; one
  // registered elsewhere (a page group's shared controller) stays.
  template <class T>
  T* useController(std::unique_ptr<T> c, const QString& tag = {}, Polls polls = Polls::ask) {
    return velkan::useController(this, std::move(c), tag, polls);
  }
  // Uses a controller registered elsewhere (found in the registry): holds it while the page
  // lives, asking for its polls while the page is visible.
  void attach(Controller* c, Polls polls = Polls::ask) { hold(this, c, polls); }

  // What the page's widgets keep while the page lives (an expansion tile's open state), so that
  // a widget built again finds it; gone with the page.
  QVariantHash& storage() { return storage_; }
  // The page that holds `widget` (itself included), or nullptr.
  static Page* of(QWidget* widget);

 private:
  QVariantHash storage_;
};

// A stack of pages; the top one is visible. A page popped while it holds the focus gives it back to
// the control that had it when the page was pushed (or to the first stop of the page below).
class Navigator : public QStackedWidget {
  Q_OBJECT
 public:
  // A page on the stack with what came with it: what runs when it is popped, the view it was
  // opened from, whether it was opened where the layout puts pages (the nearest navigator) and so
  // moves with the layout (widgets/nested_navigator.h), and where the focus goes back when it is
  // popped (the control that had it when the page was pushed).
  struct Entry {
    QPointer<QWidget> page;
    std::function<void(QVariant)> onPopped{};
    QPointer<QWidget> opener{};
    bool followsLayout = false;
    FocusReturn focusBack{};
  };

  explicit Navigator(QWidget* parent = nullptr);
  void push(QWidget* page, std::function<void(QVariant)> onPopped = {});
  void push(Entry entry);
  // Closes the top page (never the first) with `result`.
  bool pop(const QVariant& result = {});
  // Disposes every page and shows `root` alone.
  void replaceAll(QWidget* root);
  int depth() const { return count(); }
  QWidget* top() const { return currentWidget(); }

  // Moving pages between navigators without disposing them (a layout change): take a page (not the
  // first) off the stack with its entry, and put one in at `index`. The top page shows.
  const Entry& entryAt(int index) const { return entries_[std::size_t(index)]; }
  Entry take(QWidget* page);
  void insert(int index, Entry entry);
  // The index of the page that holds `view` (itself or an ancestor), -1 when none does.
  int indexOfPageHolding(const QWidget* view) const;

  // The navigator nearest to `context` (itself or its closest ancestor), or nullptr.
  static Navigator* of(QWidget* context);

 signals:
  void changed();

 private:
  std::vector<Entry> entries_;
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
