// The strategy template service over the template store, the shared strategies behind the
// templates and the simulator's finished back-tests.
#include "local_gateway/services/template_service.h"

#include <array>
#include <memory>
#include <mutex>

#include "command/admin_commands.h"
#include "local_gateway/http_responder.h"
#include "local_gateway/local_gateway.h"
#include "local_gateway/services.h"
#include "local_gateway/sim/pictures.h"
#include "local_gateway/sim/simulator_tasks.h"
#include "local_gateway/sim/strategy_store.h"
#include "local_gateway/sim/strategy_templates.h"

namespace velkan::local_gateway {
namespace {

namespace sp = goproto::quant::strategy_product;

// The number of cover pictures, each with its own route and cache slot. Seed covers are picked
// modulo this count.
constexpr int kCovers = 8;
// The authors of the seeded templates, and the owner of their back-tests (nobody logs in as them).
constexpr std::int64_t kFirstAuthor = 9001;
// Seeded templates rotate over five owners: template n belongs to kFirstAuthor + n % 5, so
// template 7 belongs to 9003.
constexpr int kAuthors = 5;

// The seeded templates and the product each one trades, which its name names.
struct TemplateSeed {
  const char* name;
  const char* product;
};
// One entry per seeded online template. Entry n becomes template n, and its product is passed to
// the shared strategy made for it.
constexpr TemplateSeed kSeeds[TemplateService::kSeededOnline] = {
    {"螺纹钢双均线趋势", "rb"},      {"沪铜区间震荡网格", "cu"},     {"豆粕RSI超卖反弹", "m"},
    {"黄金日内突破", "au"},          {"沪铝跨期价差套利", "al"},     {"原油波动率择时", "sc"},
    {"铁矿石通道突破", "i"},         {"白糖低回撤轮动", "SR"},       {"甲醇布林带回归", "MA"},
    {"棉花MACD金叉", "CF"},          {"PTA日内动量", "TA"},          {"碳酸锂趋势跟踪", "lc"},
    {"玉米季节性套利", "c"},         {"焦煤均线多头", "jm"},         {"橡胶震荡反转", "ru"},
    {"豆粕期权保护", "m"},           {"黄金期权备兑", "au"},         {"棕榈油日内反转", "p"},
    {"沪铝稳健趋势", "al"},          {"纯碱突破回踩", "SA"},         {"玻璃低波动网格", "FG"},
    {"白银双向趋势", "ag"},          {"中证1000股指季节择时", "IM"}, {"工业硅均线过滤", "si"},
    {"中证500股指低回撤趋势", "IC"},
};

class TemplateServiceImpl final : public TemplateService {
 public:
  // The template store is built here from setup.kept. Unlike the simulator and strategy store, it
  // belongs to this service.
  TemplateServiceImpl(const ServiceSetup& setup, std::int64_t demoUserId)
      : http_(setup.http), simulator_(setup.simulator), strategies_(setup.strategies), templates_(setup.kept) {
    // One route per cover. Each handler captures this, which is why the destructor removes the
    // routes.
    for (int n = 0; n < kCovers; ++n) {
      // Drawn on the first request: a gateway that nobody asks for pictures never draws them.
      http_.route(coverPath(n), [this, n](const HttpRequest&) {
        return HttpReply{.headers = {{"Content-Type", "image/png"}, {"Cache-Control", "max-age=86400"}},
                         .body = cover(n)};
      });
    }
    // The demo user's ID is read only inside the first run of seeded(), so the templates are made
    // no earlier than the first request or control.
    demoUserId_ = demoUserId;
    handlers_.on(gateway::cmd::STRATEGY_TEMPLATE_TAG_LIST_REQ_CMD,
                 [this](const sp::StrategyTemplateTagListReq&, const CallInfo& call) {
                   if (!call.session) return HandlerResult::error(std::string(kLoginFirst));
                   // Every handler and every test control calls seeded() first, so the templates
                   // exist whichever request or control comes first.
                   seeded();
                   sp::StrategyTemplateTagListRsp rsp;
                   for (auto& tag : templates_.tags()) *rsp.add_infolist() = std::move(tag);
                   rsp.set_total(rsp.infolist_size());
                   return HandlerResult::ok(rsp);
                 });
    handlers_.on(gateway::cmd::GET_STRATEGY_TEMPLATE_INFO_LIST_REQ,
                 [this](const sp::StrategyTemplateInfoListReq& req, const CallInfo& call) {
                   if (!call.session) return HandlerResult::error(std::string(kLoginFirst));
                   seeded();
                   auto page = templates_.list(call.session->userId, req);
                   sp::StrategyTemplateInfoListRsp rsp;
                   for (auto& row : page.rows) *rsp.add_infolist() = std::move(row);
                   rsp.set_total(static_cast<std::int32_t>(page.total));
                   return HandlerResult::ok(rsp);
                 });
    handlers_.on(gateway::cmd::STRATEGY_TEMPLATE_INFO_EDIT_REQ,
                 [this](const sp::StrategyTemplateInfoEditReq& req, const CallInfo& call) {
                   if (!call.session) return HandlerResult::error(std::string(kLoginFirst));
                   seeded();
                   auto saved = templates_.save(call.session->userId, req);
                   // save returns either a Refusal or the stored Info. The Info is moved out only
                   // after the refusal case has returned.
                   if (auto* refusal = std::get_if<sim::Refusal>(&saved)) return bookRefusal(*refusal);
                   sp::StrategyTemplateInfoEditRsp rsp;
                   *rsp.mutable_info() = std::get<Info>(std::move(saved));
                   return HandlerResult::ok(rsp);
                 });
    handlers_.on(gateway::cmd::STRATEGY_TEMPLATE_INFO_DELETE_REQ,
                 [this](const sp::StrategyTemplateInfoDeleteReq& req, const CallInfo& call) {
                   if (!call.session) return HandlerResult::error(std::string(kLoginFirst));
                   seeded();
                   if (auto refusal = templates_.remove(call.session->userId, req.strategytemplateid()))
                     return bookRefusal(*refusal);
                   return HandlerResult::ok(sp::StrategyTemplateInfoDeleteRsp{});
                 });
    handlers_.on(gateway::cmd::STRATEGY_TEMPLATE_AUDIT_INFO_EDIT_REQ_CMD,
                 [this](const sp::StrategyTemplateAuditEditReq& req, const CallInfo& call) {
                   if (!call.session) return HandlerResult::error(std::string(kLoginFirst));
                   seeded();
                   // The audit is applied first. The template is then found again, so the reply
                   // carries its state after the audit. If find returns nothing, the reply's info
                   // is left empty.
                   const std::int64_t id = req.info().strategytemplateid();
                   if (auto refusal = templates_.audit(call.session->userId, id, req.info().status()))
                     return bookRefusal(*refusal);
                   sp::StrategyTemplateInfoEditRsp rsp;
                   if (auto now = templates_.find(id)) *rsp.mutable_info() = *now;
                   return HandlerResult::ok(rsp);
                 });
    handlers_.on(
        gateway::cmd::STRATEGY_TEMPLATE_STATUS_UPDATE_REQ_CMD,
        [this](const sp::StrategyTemplateStatusUpdateReq& req, const CallInfo& call) {
          if (!call.session) return HandlerResult::error(std::string(kLoginFirst));
          seeded();
          if (auto refusal = templates_.setStatus(call.session->userId, req.strategytemplateid(), req.status()))
            return bookRefusal(*refusal);
          return HandlerResult::ok(sp::StrategyTemplateStatusUpdateRsp{});
        });
  }

  ~TemplateServiceImpl() override {
    // Removing the routes matters because their handlers capture this and would otherwise outlive
    // the service.
    for (int n = 0; n < kCovers; ++n) http_.removeRoute(coverPath(n));
  }

  bool review(std::int64_t templateId, bool approve) override {
    seeded();
    return templates_.review(templateId, approve);
  }
  std::optional<Info> find(std::int64_t templateId) override {
    seeded();
    return templates_.find(templateId);
  }
  std::int64_t add(Info info) override {
    seeded();
    return templates_.add(std::move(info));
  }
  std::int64_t demoDraftId() override {
    seeded();
    return demoDraft_;
  }
  std::int64_t demoApprovedId() override {
    seeded();
    return demoApproved_;
  }
  std::string coverUrl(int n) const override { return http_.url(coverPath(n)); }

 private:
  // Cover 3, for example, is served at /templates/cover-3.png. Registration, removal and coverUrl
  // all use this same path.
  static std::string coverPath(int n) { return "/templates/cover-" + std::to_string(n) + ".png"; }

  std::string cover(int n) {
    // The lock makes concurrent first requests for one cover draw it only once. The cached bytes
    // are returned as a copy.
    std::lock_guard lock(coversMutex_);
    auto& drawn = covers_[static_cast<std::size_t>(n)];
    // An empty string marks a cover that has not been drawn yet.
    if (drawn.empty()) drawn = sim::templateCover(n);
    return drawn;
  }

  // A template with a shared strategy on the product and a finished deep back-test behind it.
  Info made(const std::string& name, const std::string& product, std::int64_t owner, int n) {
    Info t;
    t.set_templatename(name);
    t.set_userid(owner);
    // Every template, demo ones included, gets a new shared strategy made from its name, index and
    // product.
    const std::int64_t strategyId = strategies_.addShared(name, n, product);
    t.set_strategyid(strategyId);
    sim::TaskRequest task;
    // The back-test's owner rotates like the seed authors, even for the demo templates: n 100
    // gives 9001 and n 101 gives 9002. Its owner can therefore differ from the template's user ID.
    task.owner = kFirstAuthor + n % kAuthors;
    task.strategyId = strategyId;
    task.deep = true;
    task.label = name;
    // The task is marked already finished and readable by all, so the template's back-test result
    // exists as soon as it is submitted.
    task.finishedAlready = true;
    task.readableByAll = true;
    // The instrument and exchange come from the stored strategy. If the store returns nothing, the
    // task is submitted without them.
    if (auto strategy = strategies_.load(0, strategyId)) {
      task.instrumentId = strategy->mainconfig().instrumentid();
      task.exchangeId = strategy->mainconfig().exchangeid();
    }
    // If the simulator refuses the task, the template is kept with no simulator task ID.
    if (auto submitted = simulator_.submit(task)) t.set_simulatortaskid(submitted->taskId);
    t.set_description("基于" + name + "的示例模板：开仓信号由均线交叉给出，RSI 过热时平仓，单笔止损 10%。");
    return t;
  }

  // The covers' addresses name the web responder's port, known once the gateway has started:
  // the seeds are made on first use, once, and kept like any change (the demo user changes his).
  void seeded() {
    // call_once makes concurrent first callers wait while exactly one of them makes or finds the
    // seeds.
    std::call_once(seeded_, [this] {
      // IDs kept from an earlier start are reused. Only when none were kept is a new set made.
      auto ids = templates_.seeded();
      if (ids.empty()) ids = seed(demoUserId_);
      // Anything but 25 plus 2 IDs leaves both demo IDs at 0. The once flag still counts as done,
      // so this is not tried again.
      if (ids.size() != kSeededOnline + 2) return;
      demoDraft_ = ids[kSeededOnline];
      demoApproved_ = ids[kSeededOnline + 1];
    });
  }

  // The IDs of the templates made, the demo user's two last; none when they could not be kept.
  // A kill before they are kept leaves the shared strategies and back-tests made for them, which
  // nobody lists; the next start makes a set of its own.
  std::vector<std::int64_t> seed(std::int64_t demoUserId) {
    std::vector<Info> starting;
    for (int n = 0; n < kSeededOnline; ++n) {
      Info t = made(kSeeds[n].name, kSeeds[n].product, kFirstAuthor + n % kAuthors, n);
      // One to three tags, and one to three covers; every fifth template has none to show.
      t.add_templatetagidlist(101 + n % 6);
      if (n % 2 == 0) t.add_templatetagidlist(101 + (n + 3) % 6);
      if (n % 3 == 0) t.add_templatetagidlist(101 + (n + 5) % 6);
      if (n % 5 != 4)
        for (int k = 0; k <= n % 3; ++k) t.add_imglist(coverUrl((n + k) % kCovers));
      t.set_auditstatus(sim::kAuditApproved);
      t.set_status(sim::kTemplateOnline);
      starting.push_back(std::move(t));
    }
    // The demo templates use indices 100 and 101, past the seed list, and no product.
    Info draft = made("我的均线模板", {}, demoUserId, 100);
    draft.add_templatetagidlist(101);
    draft.add_imglist(coverUrl(0));
    draft.set_auditstatus(sim::kAuditNone);
    draft.set_status(sim::kTemplateOffline);
    starting.push_back(std::move(draft));
    Info approved = made("我的RSI模板", {}, demoUserId, 101);
    approved.add_templatetagidlist(102);
    approved.add_templatetagidlist(106);
    approved.add_imglist(coverUrl(1));
    approved.add_imglist(coverUrl(2));
    approved.set_auditstatus(sim::kAuditApproved);
    approved.set_status(sim::kTemplateOffline);
    starting.push_back(std::move(approved));
    // The store keeps all 27 in the order given. The last two IDs it returns are therefore the
    // demo draft and the demo approved template, as seeded() expects.
    return templates_.seed(std::move(starting));
  }

  HttpResponder& http_;
  sim::SimulatorTasks& simulator_;
  sim::StrategyStore& strategies_;
  sim::StrategyTemplates templates_;
  std::mutex coversMutex_;
  // Guarded by coversMutex_, since cover routes may be served on several threads at once.
  std::array<std::string, kCovers> covers_{};
  std::int64_t demoUserId_ = 0;
  std::once_flag seeded_;
  // Written only inside the once call and read only after seeded(), which orders the write before
  // every read.
  std::int64_t demoDraft_ = 0;
  std::int64_t demoApproved_ = 0;
};

}  // namespace

std::unique_ptr<Service> makeTemplateService(const ServiceSetup& setup) {
  // The demo user's ID is taken from the sessions when the service is made.
  return std::make_unique<TemplateServiceImpl>(setup, setup.sessions.demoUserId());
}

}  // namespace velkan::local_gateway
