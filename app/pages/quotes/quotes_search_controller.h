#pragma once
// The instrument search: the hits of the last text searched (500 ms after the last keystroke)
// and the search history kept in the settings store.
//
//   auto* search = Registry::put(std::make_unique<QuotesSearchController>());
//   search->query("rb");              // from the query field, on every change
//   search->addHistory(instrument);   // on a choice
//
// History: "search-history" holds one string per entry, oldest first, each an
// InstrumentCodeInfo in the field-number JSON form; an entry that does not read is skipped.

#include <QTimer>
#include <string>
#include <vector>

#include "framework/observable.h"
#include "framework/registry.h"
#include "goproto/quant/admin/admin.pb.h"

namespace velkan {

class QuotesSearchController : public Controller {
  Q_OBJECT
 public:
  using Instrument = goproto::quant::admin::InstrumentCodeInfo;
  static constexpr int kDefaultDebounceMs = 500;
  static constexpr const char* kHistoryKey = "search-history";

  QuotesSearchController();

  Rx<std::vector<Instrument>> results;
  Rx<std::vector<Instrument>> history;
  QString historyKey = QString::fromLatin1(kHistoryKey);
  std::string lastQuery;

  void onInit() override;

  // A text typed into the query field; searched once no newer one came for the debounce time.
  void query(const std::string& text);
  void setDebounceInterval(int ms) { debounce_.setInterval(ms); }
  // True while a typed text waits out the debounce.
  bool pending() const { return debounce_.isActive(); }

  void addHistory(const Instrument& instrument);
  void clearHistory();

 private:
  void search(const std::string& text);

  QTimer debounce_;
  std::string pending_;
  std::uint64_t sent_ = 0;  // the number of the latest search sent
};

}  // namespace velkan
