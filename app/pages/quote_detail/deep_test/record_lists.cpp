#include "pages/quote_detail/deep_test/record_lists.h"

#include <QTimer>

namespace velkan::deep_test {
namespace {

template <class T>
void unavailable(QObject* context, std::function<void(RecordList<T>)> done) {
  QTimer::singleShot(0, context, [done = std::move(done)] { done(nullptr); });
}

}  // namespace

void loadOrders(const std::string&, QObject* context,
                std::function<void(RecordList<goproto::quant::db_model::Order>)> done) {
  unavailable(context, std::move(done));
}

void loadProfits(const std::string&, QObject* context,
                 std::function<void(RecordList<goproto::quant::trade_report::StrategyProfitItem>)> done) {
  unavailable(context, std::move(done));
}

}  // namespace velkan::deep_test
