#include "framework/page.h"

#include <QShowEvent>

#include "framework/overlay.h"

namespace velkan {

namespace {
// How many live pages share a page-made registration, kept on the controller itself.
constexpr char kPageOwners[] = "velkanPageOwners";

// True when the last page sharing the registration let go of it.
bool releaseRegistration(Controller* c) {
  const int owners = c->property(kPageOwners).toInt() - 1;
  c->setProperty(kPageOwners, owners);
  return owners <= 0;
}
}  // namespace

Page::Page(QWidget* parent) : QWidget(parent) {}

Page::~Page() {
  for (Use& u : uses_) {
    if (!u.controller) continue;
    if (shown_) u.controller->pageDisposed();
    if (u.ownsRegistration && releaseRegistration(u.controller)) Registry::removeInstance(u.controller);
  }
}

bool Page::shareRegistration(Controller* c, bool registeredNow) {
  const int owners = c->property(kPageOwners).toInt();
  if (!registeredNow && owners <= 0) return false;
  c->setProperty(kPageOwners, owners + 1);
  return true;
}

void Page::attach(Controller* c, bool ownsRegistration) {
  uses_.push_back({c, ownsRegistration});
  if (shown_) c->pageShown();
}

void Page::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  if (shown_) return;
  shown_ = true;
  for (Use& u : uses_)
    if (u.controller) u.controller->pageShown();
}

Page* Page::of(QWidget* widget) {
  for (QWidget* w = widget; w; w = w->parentWidget())
    if (auto* p = qobject_cast<Page*>(w)) return p;
  return nullptr;
}

Navigator::Navigator(QWidget* parent) : QStackedWidget(parent) {}

void Navigator::push(QWidget* page, std::function<void(QVariant)> onPopped) {
  addWidget(page);
  onPopped_.push_back(std::move(onPopped));
  setCurrentWidget(page);
  emit changed();
}

bool Navigator::pop(const QVariant& result) {
  if (count() <= 1) return false;
  QWidget* page = widget(count() - 1);
  auto done = std::move(onPopped_.back());
  onPopped_.pop_back();
  removeWidget(page);
  setCurrentIndex(count() - 1);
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
  onPopped_.clear();
  push(root);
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
  n->push(page, std::move(onPopped));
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
