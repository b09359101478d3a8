#pragma once
// The single routing point of the root page: which pages it shows for the login and home
// screens and which session controller the app controller registers. installRoutes() is the
// one place that plugs them in.

#include <QWidget>
#include <functional>

namespace velkan {

struct RootRoutes {
  std::function<QWidget*()> loginPage;
  std::function<QWidget*()> homePage;
};

RootRoutes& rootRoutes();
// Plugs in the session's controller and pages; called once at start.
void installRoutes();

}  // namespace velkan
