#pragma once
// The record files of a finished back-test as the result page loads them: the whole list once,
// shared by every view that shows it.
//
//   loadOrders(address, this, [this](RecordList<Order> orders) { if (orders) show(*orders); });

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

// Downloads one record file; `done` gets the records, or nullptr when the download failed (the
// reason has been shown). Nothing is delivered once `context` is gone.
void loadOrders(const std::string& address, QObject* context,
                std::function<void(RecordList<goproto::quant::db_model::Order>)> done);
void loadProfits(const std::string& address, QObject* context,
                 std::function<void(RecordList<goproto::quant::trade_report::StrategyProfitItem>)> done);

}  // namespace velkan::deep_test
