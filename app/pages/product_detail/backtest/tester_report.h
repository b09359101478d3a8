#pragma once
// The report of one simulator result: the statistics card, then a choice of three charts —
// "收益率" (daily yields), "权益" (equity) and "盈亏" (daily profit) — in a scrolling column.
// The choice lasts as long as the report stays in place, also when it is handed a newer result.
//
//   auto* report = new TesterReport(rsp, [page](qint64 date) { page->seekToDate(date); });

#include <QWidget>
#include <functional>
#include <optional>

#include "goproto/quant/trade_report/trade_report.pb.h"

class QButtonGroup;
class QVBoxLayout;

namespace velkan {

class BacktestStatInfo;

class TesterReport : public QWidget {
  Q_OBJECT
 public:
  enum Segment { Yield = 0, Equity = 1, Profit = 2 };
  explicit TesterReport(std::optional<goproto::quant::trade_report::GetSimulatorTestResultRsp> result,
                        std::function<void(qint64)> onDateTap = {}, QWidget* parent = nullptr);

  // A newer result in the same place: the segment stays. The same result again changes nothing.
  void setResult(std::optional<goproto::quant::trade_report::GetSimulatorTestResultRsp> result);
  // The result could not be loaded: no figure is known ("--", not a loading card) and the charts
  // are empty, until a result is set.
  void setUnknown();
  void setSegment(int segment);
  int segment() const { return segment_; }

  BacktestStatInfo* statInfo() const { return stat_; }
  QWidget* chart() const { return chart_; }
  QButtonGroup* segments() const { return segments_; }

 private:
  void rebuild();
  void rebuildChart();

  std::optional<goproto::quant::trade_report::GetSimulatorTestResultRsp> result_;
  std::function<void(qint64)> onDateTap_;
  int segment_ = Yield;
  bool unknown_ = false;
  QVBoxLayout* column_;
  BacktestStatInfo* stat_ = nullptr;
  QButtonGroup* segments_;
  QWidget* chart_ = nullptr;
};

}  // namespace velkan
