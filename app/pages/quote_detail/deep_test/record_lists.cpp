/*
 * Both public loaders forward to one template that downloads a record file through the fetch
 * layer, warns on a fault or on skipped records, and then hands the records to the caller in every
 * case.
 */
#include "pages/quote_detail/deep_test/record_lists.h"

#include "utils/fetch/record_file.h"
#include "widgets/notify.h"

namespace velkan::deep_test {
namespace {

// A fault is said with the number of records read; skipped records are counted aloud.
template <class T>
void load(const std::string& address, QObject* context, std::function<void(RecordList<T>)> done) {
  fetch::fetchList<T>(QString::fromStdString(address), context, [done = std::move(done)](fetch::RecordList<T> r) {
    if (!r.ok())
      warningMessage(fetch::recordFaultText(r.fault, r.records->size()));
    else if (r.skipped > 0)
      warningMessage(fetch::skippedRecordsText(r.skipped));
    // Runs after either warning too, so a partial list still replaces the page's older one.
    done(std::move(r.records));
  });
}

}  // namespace

void loadOrders(const std::string& address, QObject* context,
                std::function<void(RecordList<goproto::quant::db_model::Order>)> done) {
  load<goproto::quant::db_model::Order>(address, context, std::move(done));
}

void loadProfits(const std::string& address, QObject* context,
                 std::function<void(RecordList<goproto::quant::trade_report::StrategyProfitItem>)> done) {
  load<goproto::quant::trade_report::StrategyProfitItem>(address, context, std::move(done));
}

}  // namespace velkan::deep_test
