#include "widgets/nested_navigator.h"

#include <QEvent>
#include <QVBoxLayout>
#include <algorithm>
#include <vector>

#include "framework/page.h"
#include "widgets/form_container.h"

namespace velkan {

NestedNavigator::NestedNavigator(QWidget* child, std::optional<QPalette> theme, QWidget* parent)
    : QWidget(parent), nav_(new Navigator), child_(child) {
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->addWidget(nav_);
  if (theme) {
    setPalette(*theme);
    setAutoFillBackground(true);
  }
  nav_->push(child);
}

AreaPages::AreaPages(QWidget* area) : QObject(area), area_(area) {}

void AreaPages::follow(Navigator* outer) {
  if (!outer || outer == outer_) return;
  if (outer_) outer_->disconnect(this);
  outer_ = outer;
  // Each push announces itself: the view that opened the page is still there to be asked.
  connect(outer, &Navigator::changed, this, &AreaPages::claim);
  claim();
}

void AreaPages::adopt(QWidget* page) {
  if (page && !owns(page)) pages_.emplace_back(page);
}

bool AreaPages::owns(const QWidget* page) const {
  return std::any_of(pages_.begin(), pages_.end(), [&](const QPointer<QWidget>& p) { return p == page; });
}

void AreaPages::claim() {
  std::erase_if(pages_, [](const QPointer<QWidget>& p) { return p.isNull(); });
  if (!outer_) return;
  const auto opensHere = [&](const QWidget* opener) {
    if (!opener) return false;
    if (area_->isAncestorOf(opener)) return true;
    return std::any_of(pages_.begin(), pages_.end(),
                       [&](const QPointer<QWidget>& p) { return p->isAncestorOf(opener); });
  };
  for (int i = outer_->indexOfPageHolding(area_) + 1; i > 0 && i < outer_->depth(); ++i) {
    const Navigator::Entry& entry = outer_->entryAt(i);
    if (entry.followsLayout && !owns(entry.page) && opensHere(entry.opener)) pages_.emplace_back(entry.page);
  }
}

std::vector<QWidget*> AreaPages::onOuter() {
  claim();
  std::vector<QWidget*> ours;
  if (!outer_) return ours;
  for (int i = outer_->indexOfPageHolding(area_) + 1; i > 0 && i < outer_->depth(); ++i) {
    const Navigator::Entry& entry = outer_->entryAt(i);
    if (entry.followsLayout && owns(entry.page)) ours.push_back(entry.page);
  }
  return ours;
}

RootNestedNavigator::RootNestedNavigator(QWidget* child, QWidget* parent)
    : QWidget(parent), child_(child), pages_(new AreaPages(this)) {
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  child->setParent(this);
  column->addWidget(child);
  followWindowWidth(this, [this] { apply(); });
}

void RootNestedNavigator::apply() {
  const bool wide = lg(this);
  if (decided_ && wide == wide_) return;
  if (!child_) return;
  Navigator* outer = Navigator::of(this);
  pages_->follow(outer);
  // Nowhere to move the frame's pages to: the frame stays rather than lose them.
  if (!wide && nested_ && nested_->navigator()->depth() > 1 && !outer) return;
  // Decided before any page moves: moving one shows or hides this area, which comes back here.
  const bool relayout = decided_;
  decided_ = true;
  wide_ = wide;
  auto* column = static_cast<QVBoxLayout*>(layout());
  if (wide) {
    column->removeWidget(child_);
    nested_ = new NestedNavigator(child_);
    column->addWidget(nested_);
    if (relayout && outer) movePagesIn(outer);
  } else if (nested_) {
    movePagesOut(outer);
    child_->setParent(this);
    column->addWidget(child_);
    child_->show();
    column->removeWidget(nested_);
    nested_->deleteLater();
    nested_ = nullptr;
  }
}

void RootNestedNavigator::movePagesOut(Navigator* outer) {
  Navigator* inner = nested_->navigator();
  if (inner->depth() <= 1 || !outer) return;
  // Right above the page that holds this area, below whatever was opened over the whole window.
  int at = outer->indexOfPageHolding(this) + 1;
  while (inner->depth() > 1) {
    Navigator::Entry entry = inner->take(inner->widget(1));
    entry.followsLayout = true;
    pages_->adopt(entry.page);
    outer->insert(at++, std::move(entry));
  }
}

void RootNestedNavigator::movePagesIn(Navigator* outer) {
  // The pages opened from this area, and from the pages opened from it, in their order; a page
  // opened over the whole window on purpose stays there.
  for (QWidget* page : pages_->onOuter()) nested_->navigator()->push(outer->take(page));
}

Navigator* rootNavigatorOf(QWidget* context) {
  Navigator* outer = nullptr;
  for (QWidget* w = context; w; w = w->parentWidget())
    if (auto* n = qobject_cast<Navigator*>(w)) outer = n;
  return outer;
}

void toRoot(QWidget* context, QWidget* page) {
  if (Navigator* n = rootNavigatorOf(context)) {
    n->push({page, {}, context, false});
    return;
  }
  to(context, page);
}

}  // namespace velkan
