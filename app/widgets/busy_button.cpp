#include "widgets/busy_button.h"

#include <QAbstractButton>
#include <QEvent>
#include <QGraphicsOpacityEffect>
#include <QKeyEvent>
#include <QPushButton>
#include <QStyle>

namespace velkan {
namespace {

const char kBusyProperty[] = "busy";
const char kDeafName[] = "busyButtonDeaf";
const char kFadeName[] = "busyButtonFade";
constexpr qreal kFadedOpacity = 0.45;

// Keys that press a button; Tab and the rest go on, so the trader can leave it.
bool presses(const QKeyEvent& key) {
  switch (key.key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
    case Qt::Key_Select:
      return true;
    default:
      return false;
  }
}

// Installed on the button the first time it is busy; lets everything through while it is not.
class Deaf : public QObject {
 public:
  explicit Deaf(QAbstractButton* button) : QObject(button) { setObjectName(QLatin1String(kDeafName)); }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (!isBusy(static_cast<QAbstractButton*>(watched))) return false;
    switch (event->type()) {
      case QEvent::MouseButtonPress:
      case QEvent::MouseButtonRelease:
      case QEvent::MouseButtonDblClick:
      case QEvent::Shortcut:
        break;
      case QEvent::KeyPress:
      case QEvent::KeyRelease:
        if (!presses(*static_cast<QKeyEvent*>(event))) return false;
        break;
      default:
        return false;
    }
    // Taken here: neither the button nor what lies under it acts on it.
    event->accept();
    return true;
  }
};

}  // namespace

void setBusy(QAbstractButton* button, bool busy) {
  if (!button || isBusy(button) == busy) return;
  if (!button->findChild<Deaf*>(QLatin1String(kDeafName), Qt::FindDirectChildrenOnly))
    button->installEventFilter(new Deaf(button));
  // A press that was under way when the answer was asked for ends without a click.
  if (busy && button->isDown()) button->setDown(false);
  button->setProperty(kBusyProperty, busy);
  if (qobject_cast<QPushButton*>(button)) {
    button->style()->unpolish(button);
    button->style()->polish(button);
  } else if (busy && !button->graphicsEffect()) {
    auto* fade = new QGraphicsOpacityEffect(button);
    fade->setObjectName(QLatin1String(kFadeName));
    fade->setOpacity(kFadedOpacity);
    button->setGraphicsEffect(fade);
  } else if (!busy && button->graphicsEffect() && button->graphicsEffect()->objectName() == QLatin1String(kFadeName)) {
    button->setGraphicsEffect(nullptr);
  }
  button->update();
}

bool isBusy(const QAbstractButton* button) { return button && button->property(kBusyProperty).toBool(); }

}  // namespace velkan
