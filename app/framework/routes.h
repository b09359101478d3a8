#pragma once
// Named routes: pages that one page group opens for another without depending on it. The group
// that owns a page provides its factory under a name (framework/route_names.h lists the names);
// a page that opens it builds it by name, and hides its entry while no group provides the name.
//
//   routes::provide(routes::kDashboard, [](const QVariant&) { return new DashboardPage; });  // owner
//   if (QWidget* page = routes::build(routes::kCreateOrder, 1)) to(this, page);              // user
//   entry->setVisible(routes::provided(routes::kDashboard));
//
// Groups provide their routes through their plug-in function (pages/home/page_group.h).

#include <QString>
#include <QVariant>
#include <functional>

class QWidget;

namespace velkan {

// Builds a page; `argument` is what the route's name documents (often nothing).
using PageFactory = std::function<QWidget*(const QVariant& argument)>;

namespace routes {

// A second factory under the same name replaces the first.
void provide(const QString& name, PageFactory factory);
bool provided(const QString& name);
// The page, or nullptr when no group provides `name`.
QWidget* build(const QString& name, const QVariant& argument = {});
// Forgets every factory (before the groups are plugged in again, and in tests).
void clear();

}  // namespace routes
}  // namespace velkan
