#pragma once
// One bar of the chart, as the page builds it from a gateway bar.

#include <QMetaType>
#include <QString>
#include <chrono>
#include <cstdint>

namespace velkan {

// Bar times keep microseconds, as the page's times do; the engine gets whole milliseconds.
using ChartTime = std::chrono::sys_time<std::chrono::microseconds>;

struct CandlestickData {
  int id = 0;  // identity hash of the source record
  ChartTime time{};
  double open = 0;
  double high = 0;
  double low = 0;
  double close = 0;
  double preSettlement = 0;
  double vol = 0;
  int64_t timeKey = 0;  // bar time in seconds, the key of the page's bar-to-orders map
  double average = 0;   // the day's average price; 0 when absent

  // Milliseconds since the epoch, rounded down: half a millisecond before the epoch is -1.
  int64_t timeMs() const { return std::chrono::floor<std::chrono::milliseconds>(time).time_since_epoch().count(); }
  // "(id, time, open, high, low, close)"
  QString toString() const;
};

}  // namespace velkan

Q_DECLARE_METATYPE(velkan::CandlestickData)
