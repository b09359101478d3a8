#pragma once
// How a page group plugs into the app. A group that owns a home tab, controllers that several
// pages share, or pages that other groups open (named routes) defines one function in its folder,
//
//   // pages/quotes/quotes_group.cpp
//   void plugInQuotesPages(velkan::PageGroupPlugs& app) {
//     app.homeTab(velkan::HomeTab::Quotes, [] { return new QuotesPage; });
//     app.sharedController<QuotesController>();
//     app.route(velkan::routes::kDashboard, [](const QVariant&) { return new DashboardPage; });
//   }
//
// and adds the line X(Quotes) to the list in app/shell/page_groups.h, which calls every group's
// function once at start.

#include <QString>
#include <array>
#include <functional>
#include <memory>
#include <vector>

#include "framework/registry.h"
#include "framework/routes.h"

class QWidget;

namespace velkan {

// The home tabs, in their order; the home page keeps their labels and icons.
enum class HomeTab { Recommend, Quotes, Trade, Strategy, My };
inline constexpr int kHomeTabCount = 5;

class PageGroupPlugs {
 public:
  // What the groups plugged in; the home page and its controller read it.
  static PageGroupPlugs& installed();

  // The page a home tab shows, built afresh each time the tab is chosen.
  void homeTab(HomeTab tab, std::function<QWidget*()> page);
  // A controller several pages share: the home controller's init step registers it, once per
  // session, in the order the groups plugged them in.
  void sharedController(std::function<void()> registerIt);
  template <class C>
  void sharedController() {
    sharedController([] { Registry::put(std::make_unique<C>()); });
  }
  // A page other groups open by name (framework/route_names.h).
  void route(const QString& name, PageFactory factory);

  // The page of `tab`, or an empty function while no group has plugged one in.
  const std::function<QWidget*()>& tabPage(HomeTab tab) const;
  void registerSharedControllers() const;
  // Forgets every plug, the named routes included (before the groups are plugged in again).
  void clear();

 private:
  std::array<std::function<QWidget*()>, kHomeTabCount> tabs_;
  std::vector<std::function<void()>> sharedControllers_;
};

}  // namespace velkan
