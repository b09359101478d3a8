/*
 * Formats one bar as text for logs and debugging; the time shows in local time, to the
 * millisecond.
 */
#include "candlestick_data.h"

#include <QDateTime>

namespace velkan {

QString CandlestickData::toString() const {
  // QDateTime::fromMSecsSinceEpoch uses the local time zone by default, and timeMs() has already
  // dropped the microseconds.
  const QString when = QDateTime::fromMSecsSinceEpoch(timeMs()).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz"));
  return QStringLiteral("(%1, %2, %3, %4, %5, %6)").arg(id).arg(when).arg(open).arg(high).arg(low).arg(close);
}

}  // namespace velkan
