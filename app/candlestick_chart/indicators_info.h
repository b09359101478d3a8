#pragma once
// A pane's legend row: one line of coloured entries above the pane, 16 px high, scrolled sideways
// by a horizontal wheel (or shift and the wheel) when it is wider than the pane. Other mouse input
// passes through to the chart.

#include <QList>
#include <QWidget>

#include "candlestick_chart/chart_pane.h"

namespace velkan {

class IndicatorsInfo : public QWidget {
  Q_OBJECT
 public:
  static constexpr int kHeight = 16;
  static constexpr int kPadding = 8;  // left of every entry

  explicit IndicatorsInfo(QWidget* parent = nullptr);

  void setEntries(QList<LegendEntry> entries);
  const QList<LegendEntry>& entries() const { return entries_; }
  // Entries without a colour of their own take this one.
  void setDefaultColor(QColor color);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;

 private:
  double contentWidth() const;

  QList<LegendEntry> entries_;
  QColor defaultColor_;
  double scroll_ = 0;
};

}  // namespace velkan
