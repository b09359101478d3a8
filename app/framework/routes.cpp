/*
 * Keeps one process-wide table from route name to page factory; provided and build treat a stored
 * empty factory the same as a missing name.
 */
#include "framework/routes.h"

#include <QHash>

namespace velkan::routes {
namespace {

// A function-local static, created on first call whatever order static initialisers run in.
QHash<QString, PageFactory>& factories() {
  static QHash<QString, PageFactory> map;
  return map;
}

}  // namespace

void provide(const QString& name, PageFactory factory) { factories().insert(name, std::move(factory)); }

bool provided(const QString& name) {
  auto it = factories().constFind(name);
  return it != factories().constEnd() && *it;
}

QWidget* build(const QString& name, const QVariant& argument) {
  auto it = factories().constFind(name);
  if (it == factories().constEnd() || !*it) return nullptr;
  return (*it)(argument);
}

void clear() { factories().clear(); }

}  // namespace velkan::routes
