#pragma once
// The recommendations: the latest list, the newest bar of each recommended instrument (polled
// every 2 seconds while a recommendations page is open) and the AI accuracy averages. The list and
// the averages that failed to load are asked for again when the gateway answers again
// (framework/gateway_return.h), or at once when the user asks (retry).
//
//   auto* c = page->useController(std::make_unique<velkan::RecommendController>());
//   c->init(page);                     // reloads list and averages, polls until `page` is gone
//   velkan::watch(view, [=] { redraw(c->items(), c->bars); }, c->items, c->barsVersion);

#include <QPointer>
#include <QTimer>
#include <chrono>
#include <optional>
#include <vector>

#include "framework/gateway_return.h"
#include "framework/observable.h"
#include "framework/poll.h"
#include "framework/registry.h"
#include "goproto/quant/invest_recommend/invest_recommend.pb.h"
#include "utils/fetch/fetch.h"

namespace velkan {

// The account shown the AI sections: the setting "aiSectionAccountId" (default 1).
inline constexpr char kAiSectionAccountIdKey[] = "aiSectionAccountId";
std::int64_t aiSectionAccountId();
// Whether the signed-in user sees the AI sections.
bool showsAiSection();

class RecommendController : public Controller {
  Q_OBJECT
 public:
  using Item = goproto::quant::invest_recommend::InvestRecommendInfoItem;

  Rx<std::vector<Item>> items;
  // Newest bar by InstrumentID, its own map; keeps bars of instruments that left the list.
  fetch::BarMap bars;
  // Counts merges into `bars`, so views can watch it.
  Rx<std::uint64_t> barsVersion{0};
  // The last bar poll failed (no connection, no answer in time, an unreadable reply): the changes
  // shown are the last that arrived, and the views mark them as old until a poll succeeds.
  Rx<bool> barsStale{false};
  Rx<std::optional<goproto::quant::invest_recommend::AiGeneralStat>> generalStat;
  // The list is on its way (from its request until its answer or failure).
  Rx<bool> listLoading{false};
  // The last load of the list, or of the averages, failed: what is not there could not be
  // loaded, which is not an empty list. It stays while they are asked again by themselves, so that
  // the page does not flicker between the failure and the loading look, until one succeeds; a new
  // page, or retry, takes it back at once.
  Rx<bool> listFailed{false};
  Rx<bool> averagesFailed{false};

  static constexpr std::chrono::milliseconds kPollInterval{2000};
  RecommendController();
  // Tests shorten the poll.
  void setPollInterval(std::chrono::milliseconds interval) { poll_->setInterval(int(interval.count())); }

  // What each new page runs: the list (not waited for), its bars as soon as it is in, then the
  // accuracy averages. The bars are polled while a page that holds the controller is on screen.
  void init();
  void fetchItems();
  void fetchLatest();
  // "重试": asks again at once for what failed to load, as the gateway's return does by itself.
  void retry();

 private:
  void fetchGeneralStat();

  Poll* poll_;
  Reloads* reloads_ = new Reloads(this);
  // List requests on their way.
  int listAsked_ = 0;
  std::uint64_t lastBarPoll_ = 0;  // only the newest poll's outcome says whether the bars are old
};

}  // namespace velkan
