#pragma once
// The pieces of a back-test result body: the waiting text, a failure text, the tab switch and
// the tab contents (report, orders, profit records).

#include <QWidget>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <vector>

#include "goproto/quant/db_model/db_model.pb.h"
#include "goproto/quant/trade_report/trade_report.pb.h"
#include "pages/quote_detail/deep_test/record_lists.h"

class QButtonGroup;

namespace velkan {

// A row of segments, one chosen, without check marks.
class ResultTabs : public QWidget {
  Q_OBJECT
 public:
  ResultTabs(std::initializer_list<const char*> labels, QWidget* parent = nullptr);
  void setCurrent(int index);
  int current() const;
  int count() const;

 signals:
  void chosen(int index);

 private:
  QButtonGroup* group_;
};

// Centred spinner over `text` ("测试进行中, 请耐心等待...").
QWidget* waitingView(const QString& text, QWidget* parent);
// The text in the error colour, scrollable.
QWidget* errorView(const QString& text, QWidget* parent);
// The report of a finished test; `onDateTap` gets the yyyyMMdd of a tapped chart day.
QWidget* reportView(const goproto::quant::trade_report::GetSimulatorTestResultRsp& result,
                    std::function<void(std::int64_t)> onDateTap, QWidget* parent);
QWidget* ordersView(const deep_test::RecordList<goproto::quant::db_model::Order>& orders, QWidget* parent);
QWidget* profitsView(const deep_test::RecordList<goproto::quant::trade_report::StrategyProfitItem>& profits,
                     QWidget* parent);

}  // namespace velkan
