#include "widgets/nested_navigator.h"

#include <QEvent>
#include <QVBoxLayout>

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

RootNestedNavigator::RootNestedNavigator(QWidget* child, QWidget* parent) : QWidget(parent), child_(child) {
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  child->setParent(this);
  column->addWidget(child);
  followWindowWidth(this, [this] { apply(); });
}

void RootNestedNavigator::apply() {
  const bool wide = lg(this);
  if (decided_ && wide == wide_) return;
  decided_ = true;
  wide_ = wide;
  if (!child_) return;
  auto* column = static_cast<QVBoxLayout*>(layout());
  if (wide) {
    column->removeWidget(child_);
    nested_ = new NestedNavigator(child_);
    column->addWidget(nested_);
  } else if (nested_) {
    // Pages opened inside the frame belong to the wide layout; the tab's own page stays.
    child_->setParent(this);
    column->addWidget(child_);
    child_->show();
    column->removeWidget(nested_);
    nested_->deleteLater();
    nested_ = nullptr;
  }
}

Navigator* rootNavigatorOf(QWidget* context) {
  Navigator* outer = nullptr;
  for (QWidget* w = context; w; w = w->parentWidget())
    if (auto* n = qobject_cast<Navigator*>(w)) outer = n;
  return outer;
}

void toRoot(QWidget* context, QWidget* page) {
  if (Navigator* n = rootNavigatorOf(context)) {
    n->push(page);
    return;
  }
  to(context, page);
}

}  // namespace velkan
