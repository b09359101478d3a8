#include "pages/quotes/quotes_search_controller.h"

#include <spdlog/spdlog.h>

#include <QStringList>

#include "framework/storage.h"
#include "model/numbered_json.h"
#include "utils/fetch/fetch.h"

namespace velkan {
namespace {

// Stores a value that cannot be compared (a message or a list of them); views always rebuild.
template <class T, class V>
void replace(Rx<T>& field, V&& value) {
  field.update([&](T& v) { v = std::forward<V>(value); });
}

}  // namespace

QuotesSearchController::QuotesSearchController() {
  debounce_.setSingleShot(true);
  debounce_.setInterval(kDefaultDebounceMs);
  connect(&debounce_, &QTimer::timeout, this, [this] { search(pending_); });
}

void QuotesSearchController::onInit() {
  std::vector<Instrument> entries;
  const QStringList stored = storage().value(historyKey).toStringList();
  for (const QString& text : stored) {
    Instrument entry;
    if (gateway::fromNumberedJson(text.toStdString(), entry)) {
      entries.push_back(std::move(entry));
    } else {
      spdlog::warn("search history: an entry that does not read was skipped");
    }
  }
  if (!entries.empty()) replace(history, std::move(entries));
}

void QuotesSearchController::query(const std::string& text) {
  pending_ = text;
  debounce_.start();
}

void QuotesSearchController::search(const std::string& text) {
  if (text == lastQuery) return;
  const std::uint64_t number = ++sent_;
  fetch::fetchInstrumentInfoList(text, this).then([this, number, text](const std::vector<Instrument>& found) {
    // Searches are not cancelled; only the latest text sent may fill the hits, or a slow
    // reply would show the hits of a text no longer in the field.
    if (number != sent_) return;
    replace(results, found);
    lastQuery = text;
  });
}

void QuotesSearchController::addHistory(const Instrument& instrument) {
  const auto& entries = history();
  for (const Instrument& e : entries)
    if (e.instrumentid() == instrument.instrumentid()) return;
  history.update([&](std::vector<Instrument>& list) { list.push_back(instrument); });
  QStringList stored;
  for (const Instrument& e : history()) stored << QString::fromStdString(gateway::toNumberedJson(e));
  storage().setValue(historyKey, stored);
}

void QuotesSearchController::clearHistory() {
  replace(history, std::vector<Instrument>{});
  storage().remove(historyKey);
}

}  // namespace velkan
