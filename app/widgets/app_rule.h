#pragma once
// A rule of the whole application: an event filter of the application object, installed once and
// found again by its name, so that each window or test that asks for it may.
//
//   if (installAppRule<WheelFocusRule>(QStringLiteral("wheelFocusRule"))) ...;   // new: set up the rest

#include <QApplication>
#include <QString>

namespace velkan {

// Installs a `Rule` (an event filter made with the application as its parent) unless one of that
// name is installed already. The new rule; nullptr when one was there (or there is no application).
template <class Rule>
Rule* installAppRule(const QString& name) {
  auto* app = qApp;
  if (!app || app->findChild<QObject*>(name, Qt::FindDirectChildrenOnly)) return nullptr;
  auto* rule = new Rule(app);
  rule->setObjectName(name);
  app->installEventFilter(rule);
  return rule;
}

}  // namespace velkan
