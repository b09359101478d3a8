/*
 * Keeps one process-wide PageGroupPlugs. Tab page factories sit in a fixed array indexed by
 * HomeTab, shared controller registrations are kept in plug order, and named routes are passed on
 * to the routes module.
 */
#include "pages/home/page_group.h"

namespace velkan {

PageGroupPlugs& PageGroupPlugs::installed() {
  static PageGroupPlugs plugs;
  return plugs;
}

void PageGroupPlugs::homeTab(HomeTab tab, std::function<QWidget*()> page) {
  // Plugging the same tab again replaces its earlier factory.
  tabs_[static_cast<std::size_t>(tab)] = std::move(page);
}

void PageGroupPlugs::sharedController(std::function<void()> registerIt) {
  sharedControllers_.push_back(std::move(registerIt));
}

void PageGroupPlugs::route(const QString& name, PageFactory factory) { routes::provide(name, std::move(factory)); }

const std::function<QWidget*()>& PageGroupPlugs::tabPage(HomeTab tab) const {
  return tabs_[static_cast<std::size_t>(tab)];
}

void PageGroupPlugs::registerSharedControllers() const {
  // Each registration runs as many times as it was added.
  for (const auto& registerIt : sharedControllers_) registerIt();
}

void PageGroupPlugs::clear() {
  tabs_ = {};
  sharedControllers_.clear();
  routes::clear();
}

}  // namespace velkan
