#pragma once
// A desktop notifier that records what the app asked of it, and fails to show when told to.

#include <QStringList>
#include <functional>

#include "controllers/desktop_notifier.h"

namespace velkan::test {

class FakeNotifier : public DesktopNotifier {
 public:
  void setUp(const QString& name) override { setUps.append(name); }
  void show(const QString& id, const QString& title, const QString&, std::function<void()> failed) override {
    ids.append(id);
    titles.append(title);
    if (fail) failed();
  }
  QStringList setUps, ids, titles;
  bool fail = false;
};

}  // namespace velkan::test
