/*
 * Records freshness as a deadline stored in a widget property. The deadline is measured on the
 * steady clock, so changes to the wall clock neither shorten nor stretch it.
 */
#include "widgets/fresh_content.h"

#include <QCoreApplication>
#include <QVariant>
#include <QWidget>

namespace velkan {
namespace {

const char kFreshUntil[] = "freshUntil";

qint64 nowMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

}  // namespace

QEvent::Type freshContentEvent() {
  // Registered once on first use; every later call returns the same type.
  static const auto type = static_cast<QEvent::Type>(QEvent::registerEventType());
  return type;
}

void markFresh(QWidget* w) {
  if (!w) return;
  // For example, a widget marked at 1000 ms stays fresh until the clock passes 7000 ms.
  w->setProperty(kFreshUntil, nowMs() + kFreshFor.count());
  QCoreApplication::postEvent(w->window(), new QEvent(freshContentEvent()));
}

bool isFresh(const QWidget* w) {
  const QVariant until = w->property(kFreshUntil);
  return until.isValid() && until.toLongLong() > nowMs();
}

}  // namespace velkan
