#include "framework/page.h"

#include <QApplication>
#include <algorithm>

#include "framework/double_click_guard.h"
#include "framework/overlay.h"
#include "framework/poll.h"

namespace velkan {

namespace {

// A view's hold on a controller, given back when the view goes.
class ControllerHold : public QObject {
 public:
  ControllerHold(QWidget* view, Controller* c) : QObject(view), controller_(c) { Registry::hold(c); }
  ~ControllerHold() override {
    if (controller_) Registry::release(controller_);
  }

 private:
  QPointer<Controller> controller_;
};

}  // namespace

void hold(QWidget* view, Controller* c, Polls polls) {
  if (!c) return;
  new ControllerHold(view, c);
  if (polls == Polls::none) return;
  followVisibility(view, [c = QPointer<Controller>(c)](bool visible) {
    if (!c) return;
    visible ? c->askPolls() : c->releasePolls();
  });
}

Page::Page(QWidget* parent) : QWidget(parent) { guardDoubleClicks(); }

Page* Page::of(QWidget* widget) {
  for (QWidget* w = widget; w; w = w->parentWidget())
    if (auto* p = qobject_cast<Page*>(w)) return p;
  return nullptr;
}

Navigator::Navigator(QWidget* parent) : QStackedWidget(parent) { guardDoubleClicks(); }

void Navigator::push(QWidget* page, std::function<void(QVariant)> onPopped) { push(Entry{page, std::move(onPopped)}); }

void Navigator::push(Entry entry) {
  QWidget* page = entry.page;
  entry.focusBack = FocusReturn::fromFocus();
  addWidget(page);
  entries_.push_back(std::move(entry));
  setCurrentWidget(page);
  emit changed();
}

bool Navigator::pop(const QVariant& result) {
  if (count() <= 1) return false;
  QWidget* page = widget(count() - 1);
  auto done = std::move(entries_.back().onPopped);
  const FocusReturn back = entries_.back().focusBack;
  entries_.pop_back();
  // Taken from the page before it hides, which would hand it on to the start of the window.
  QWidget* focused = QApplication::focusWidget();
  const bool hadFocus = focused && (focused == page || page->isAncestorOf(focused));
  if (hadFocus) focused->clearFocus();
  removeWidget(page);
  setCurrentIndex(count() - 1);
  if (hadFocus) back.restore(currentWidget());
  page->deleteLater();
  emit changed();
  if (done) done(result);
  return true;
}

void Navigator::replaceAll(QWidget* root) {
  while (count() > 0) {
    QWidget* page = widget(count() - 1);
    removeWidget(page);
    page->deleteLater();
  }
  entries_.clear();
  push(root);
}

Navigator::Entry Navigator::take(QWidget* page) {
  const int i = indexOf(page);
  if (i <= 0) return {};
  Entry entry = std::move(entries_[std::size_t(i)]);
  entries_.erase(entries_.begin() + i);
  removeWidget(page);
  setCurrentIndex(count() - 1);
  emit changed();
  return entry;
}

void Navigator::insert(int index, Entry entry) {
  if (!entry.page) return;
  index = std::clamp(index, count() == 0 ? 0 : 1, count());
  insertWidget(index, entry.page);
  entries_.insert(entries_.begin() + index, std::move(entry));
  setCurrentIndex(count() - 1);
  emit changed();
}

int Navigator::indexOfPageHolding(const QWidget* view) const {
  for (int i = 0; i < count(); ++i)
    if (widget(i) == view || widget(i)->isAncestorOf(view)) return i;
  return -1;
}

Navigator* Navigator::of(QWidget* context) {
  for (QWidget* w = context; w; w = w->parentWidget())
    if (auto* n = qobject_cast<Navigator*>(w)) return n;
  return nullptr;
}

void to(QWidget* context, QWidget* page, std::function<void(QVariant)> onPopped) {
  Navigator* n = Navigator::of(context);
  if (!n) {
    delete page;
    throw std::logic_error("no navigator above the given view");
  }
  // Opened where the layout puts the pages of `context`: it moves with them (nested_navigator.h).
  n->push({page, std::move(onPopped), context, true});
}

void pop(QWidget* context, const QVariant& result) {
  Navigator* n = Navigator::of(context);
  // A dialog or sheet closes first: it lies above every navigator. Only a page pushed on a
  // navigator of the dialog's own goes back to the page below it, inside the dialog.
  if (Overlay* o = Overlay::of(context)) {
    if (n && o->isAncestorOf(n) && n->depth() > 1) {
      n->pop(result);
      return;
    }
    o->closeWith(result);
    return;
  }
  if (n) n->pop(result);
}

bool isWideWidth(double logicalWidth) { return logicalWidth > 1024.0; }

bool lg(const QWidget* context) { return isWideWidth(context->window()->width()); }

}  // namespace velkan
