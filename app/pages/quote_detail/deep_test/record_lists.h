#pragma once
// The record files of a finished back-test as the result pages load them: the whole list once,
// shared by every view that shows it.
//
//   loadOrders(address, this, [this](RecordList<Order> orders) { show(*orders); });
//
// A download that ends early still hands over the records read before the fault (none for a
// missing file), and says why with their number, so a page never keeps an older list in its place.

#include <QObject>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "goproto/quant/db_model/db_model.pb.h"
#include "goproto/quant/trade_report/trade_report.pb.h"

namespace velkan::deep_test {

template <class T>
using RecordList = std::shared_ptr<const std::vector<T>>;

// Downloads one record file; `done` gets the records read, never nullptr. Nothing is delivered
// once `context` is gone.
void loadOrders(const std::string& address, QObject* context,
                std::function<void(RecordList<goproto::quant::db_model::Order>)> done);
void loadProfits(const std::string& address, QObject* context,
                 std::function<void(RecordList<goproto::quant::trade_report::StrategyProfitItem>)> done);

}  // namespace velkan::deep_test
