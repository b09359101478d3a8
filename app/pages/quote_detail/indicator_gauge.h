#pragma once
// The gauge of the chart's indicator verdicts: a long-to-short gradient bar with a marker where
// the verdicts lean, the counts of buy, hold and sell under it and the words "多", "中立", "空".
// The whole gauge is a button; the analysis tab opens the verdict list when it is pressed.
//
//   auto* gauge = new IndicatorAnalysis;
//   watch(gauge, [=] { gauge->setItems(chart->indicatorAnalysis()); }, chart->indicatorAnalysis);

#include <QAbstractButton>
#include <vector>

#include "pages/quote_detail/analysis_rules.h"

class QLabel;

namespace velkan {

class IndicatorAnalysis : public QAbstractButton {
  Q_OBJECT
 public:
  explicit IndicatorAnalysis(QWidget* parent = nullptr);
  void setItems(const std::vector<IndicatorAnalysisItem>& items);
  // No verdict is known (the chart's bars could not be loaded): "--" for every count and no
  // marker, never counts of none.
  void setUnknown();
  bool unknown() const { return unknown_; }
  const GaugeReading& reading() const { return reading_; }
  // The marker's left edge in the bar's coordinates.
  double markerLeft() const;
  QLabel* buyCount() const { return buy_; }
  QLabel* holdCount() const { return hold_; }
  QLabel* sellCount() const { return sell_; }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  class Strip;
  void restyle();
  GaugeReading reading_;
  bool unknown_ = false;
  Strip* strip_;
  QLabel* buy_;
  QLabel* hold_;
  QLabel* sell_;
  QList<QLabel*> words_;
};

}  // namespace velkan
