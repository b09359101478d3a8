/*
 * Sends the template list requests for the two grids and keeps the tag names they share. loadPage
 * turns a list request into a GatewayCall that resolves with the reply's templates. Each grid
 * builds its own request in fetchItemsInternal. onInit starts the first page and the tag fetch
 * together. The tag fetch fills both names_ and tagMap, and toggleTag edits selectedTagIds and
 * then reloads.
 */
#include "pages/strategy_template/template_list_controller.h"

#include <algorithm>

#include "command/admin_commands.h"
#include "controllers/user_controller.h"
#include "framework/registry.h"
#include "goproto/quant/admin/admin.pb.h"
#include "grpc/grpc_request.h"
#include "pages/strategy_template/rules/strategy_template.h"

namespace velkan::strategy_template {
namespace {

namespace rules = gateway::rules::strategy_template;
using goproto::quant::strategy_product::StrategyTemplateInfoListReq;
using goproto::quant::strategy_product::StrategyTemplateInfoListRsp;
using goproto::quant::strategy_product::StrategyTemplateTagListRsp;

// Bridges the gRPC request to a promise tied to `context`; a failure is passed on unchanged as the
// call's error.
gateway::GatewayCall<std::vector<TemplateInfo>> loadPage(const StrategyTemplateInfoListReq& req, QObject* context) {
  gateway::GatewayPromise<std::vector<TemplateInfo>> promise(context);
  gateway::grpcRequest(gateway::cmd::GET_STRATEGY_TEMPLATE_INFO_LIST_REQ, req, {.context = context})
      .then([promise](const StrategyTemplateInfoListRsp& rsp) {
        // Copies the reply's repeated field into a vector; an empty list gives an empty page.
        promise.resolve(std::vector<TemplateInfo>(rsp.infolist().begin(), rsp.infolist().end()));
      })
      .fail([promise](const gateway::GatewayError& e) { promise.reject(e); });
  return promise.call();
}

}  // namespace

QString TemplateListController::tagName(std::int64_t id) const {
  const auto found = names_.find(id);
  // A tag not yet loaded, or not listed, shows as its ID, e.g. 101 gives "101".
  return found == names_.end() ? QString::number(id) : QString::fromStdString(found->second);
}

void TemplateListController::toggleTag(std::int64_t id) {
  // An ID already present is removed and a new one is appended, so the vector keeps the order in
  // which tags were switched on.
  selectedTagIds.update([id](std::vector<std::int64_t>& ids) {
    const auto found = std::find(ids.begin(), ids.end(), id);
    if (found == ids.end())
      ids.push_back(id);
    else
      ids.erase(found);
  });
  // Also while the last toggle's list is still loading (a double click on a chip): the list must
  // end filtered as the chips show.
  requestReload();
}

void TemplateListController::onInit() {
  DataGridController<TemplateInfo>::onInit();
  // Beside the first page: cards built before the names arrive show the IDs until then.
  fetchTags();
}

void TemplateListController::fetchTags() {
  gateway::grpcRequest(gateway::cmd::STRATEGY_TEMPLATE_TAG_LIST_REQ_CMD, rules::tagListRequest(), {.context = this})
      .then([this](const StrategyTemplateTagListRsp& rsp) {
        // Reported under the same "tags" key as the failure below, whose retry calls fetchTags
        // again.
        reloads_->done("tags");
        // Merges rather than replaces: a known ID keeps its place and takes the new name, and new
        // IDs are appended in reply order. With tags {(1,"a")} and a reply {(2,"b"),(1,"c")}, the
        // result is {(1,"c"),(2,"b")}. Tags missing from a later reply stay.
        tagMap.update([&](TagList& tags) {
          for (const auto& tag : rsp.infolist()) {
            names_[tag.id()] = tag.tagname();
            const auto same = [&](const auto& entry) { return entry.first == tag.id(); };
            if (auto kept = std::find_if(tags.begin(), tags.end(), same); kept != tags.end())
              kept->second = tag.tagname();
            else
              tags.emplace_back(tag.id(), tag.tagname());
          }
        });
      })
      .fail([this](const gateway::GatewayError&) { reloads_->failed("tags", [this] { fetchTags(); }); });
}

gateway::GatewayCall<std::vector<TemplateInfo>> StrategyListController::fetchItemsInternal(const PageInfo& page) {
  const auto& on = selectedTagIds();
  // Only the first selected tag is sent. After toggling 7 and then 3 the request carries 7;
  // toggling 7 off makes it carry 3.
  const std::optional<std::int64_t> tag = on.empty() ? std::nullopt : std::optional(on.front());
  return loadPage(rules::marketListRequest(search_.toStdString(), tag, page.current(), page.pagesize()), this);
}

gateway::GatewayCall<std::vector<TemplateInfo>> MyStrategyTemplateListController::fetchItemsInternal(
    const PageInfo& page) {
  auto* user = UserController::current();
  // With no user, or a user without an ID, the request carries 0.
  const std::int64_t userId = user ? user->userId().value_or(0) : 0;
  // The own list ignores search_ and selectedTagIds: it always sends an empty search and no tag.
  return loadPage(rules::ownListRequest({}, std::nullopt, page.current(), page.pagesize(), userId), this);
}

void reloadMyTemplates() {
  // Does nothing when no such grid is registered.
  if (auto* mine = Registry::findOrNull<MyStrategyTemplateListController>()) mine->fetch(/*reload*/ true);
}

}  // namespace velkan::strategy_template
