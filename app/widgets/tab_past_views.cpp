/*
 * Turns off Tab key navigation in every item view. An application-wide filter handles each
 * widget's Polish event, and the setup call also sweeps the widgets that already exist.
 */
#include "widgets/tab_past_views.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QEvent>

#include "widgets/app_rule.h"

namespace velkan {
namespace {

void leaveTabToTheWindow(QObject* o) {
  if (auto* view = qobject_cast<QAbstractItemView*>(o)) view->setTabKeyNavigation(false);
}

class TabPastViewsRule : public QObject {
 public:
  using QObject::QObject;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Polish) leaveTabToTheWindow(watched);
    // The event is never consumed, so polishing goes on as usual.
    return false;
  }
};

}  // namespace

void letTabPastViews() {
  if (!installAppRule<TabPastViewsRule>(QStringLiteral("tabPastViewsRule"))) return;
  // Views made before the rule was installed.
  for (QWidget* w : QApplication::allWidgets()) leaveTabToTheWindow(w);
}

}  // namespace velkan
