// A strategy template of the market on its own page, wide (the back-test beside the pictures
// and tags) and narrow (the tabs and the bottom bar), and the publishing form on one of the
// demo user's templates.
#include <QPointer>
#include <algorithm>

#include "command/admin_commands.h"
#include "framework/page.h"
#include "grpc/grpc_request.h"
#include "local_gateway/local_gateway.h"
#include "local_gateway/services/template_service.h"
#include "pages/quote_detail/deep_test/deep_test_result_page.h"
#include "pages/strategy_template/detail/image_carousel.h"
#include "pages/strategy_template/detail/strategy_template_detail_page.h"
#include "pages/strategy_template/request/picture_gallery.h"
#include "pages/strategy_template/request/strategy_template_request_modal.h"
#include "rules/strategy_template.h"
#include "session_demo/demo.h"

namespace velkan::demo {
namespace {

namespace rules = gateway::rules::strategy_template;
namespace pb = goproto::quant::strategy_product;

// Pushes `page` on the window's outermost navigator, as a page covering the window.
bool open(Demo& d, QWidget* page) {
  // On failure the page has not been pushed anywhere, so it is deleted here and the caller must
  // not use it.
  auto* nav = d.find<Navigator>();
  if (!nav) {
    d.fail(QStringLiteral("no navigator"));
    delete page;
    return false;
  }
  to(nav, page);
  return true;
}

// Takes a QPointer so the wait still ends, rather than touching a dead widget, when pop deletes
// the page.
void close(Demo& d, QPointer<QWidget> page) {
  if (!page) return;
  pop(page);
  d.waitFor([&] { return !page || !page->isVisible(); }, 5000, QStringLiteral("the page did not close"));
}

const Scene detail{870, "strategy-template-detail", [](Demo& d) {
                     std::optional<pb::StrategyTemplateInfo> first;
                     // first is filled by the callback and kept at the first template with more
                     // than one picture and at least one tag; the wait below polls it.
                     gateway::grpcRequest(gateway::cmd::GET_STRATEGY_TEMPLATE_INFO_LIST_REQ,
                                          rules::marketListRequest({}, std::nullopt, 1, 20), {.quiet = true})
                         .then([&](const pb::StrategyTemplateInfoListRsp& rsp) {
                           for (const auto& t : rsp.infolist())
                             if (!first && t.imglist_size() > 1 && t.templatetagidlist_size() > 0) first = t;
                         });
                     if (!d.waitFor([&] { return first.has_value(); }, 10000, "no template in the market")) return;
                     // Wide before the page opens, so that it is first laid out with the back-test
                     // beside the pictures.
                     d.resize(1400, 900);
                     QPointer<strategy_template::StrategyTemplateDetailPage> page =
                         new strategy_template::StrategyTemplateDetailPage(*first, false);
                     if (!open(d, page)) return;
                     // The page may be deleted while waiting, so each look goes through the
                     // QPointer; loaded needs a result and no load in progress.
                     const auto loaded = [&] {
                       auto* result = page ? page->testResult() : nullptr;
                       return result && result->resultPage()->result() && !result->resultPage()->loading();
                     };
                     d.waitFor(loaded, 20000, "the back-test did not load");
                     d.waitFor(
                         [&] {
                           auto* pictures = page ? page->findChild<strategy_template::ProductImageList*>() : nullptr;
                           // Also true when the list has no pictures, since loadedCount and count
                           // are then both zero.
                           return pictures && pictures->loadedCount() == pictures->count();
                         },
                         20000, "the pictures did not load");
                     d.shot(QStringLiteral("strategy-template-detail-wide"));
                     d.resize(700, 900);
                     d.shot(QStringLiteral("strategy-template-detail-narrow"));
                     // Back to 1400 before closing, so the scenes after start wide.
                     d.resize(1400, 900);
                     // data() is null if the page is already gone, and close then returns at once.
                     close(d, page.data());
                   }};

const Scene publish{875, "strategy-template-publish", [](Demo& d) {
                      auto& templates = d.gateway().service<local_gateway::TemplateService>();
                      const auto draft = templates.find(templates.demoDraftId());
                      if (!draft) return d.fail(QStringLiteral("the demo user has no draft template"));
                      // The draft goes in serialized under "templateInfo", the route argument
                      // fromRoute reads.
                      const QVariantMap argument{
                          {QStringLiteral("templateInfo"), QByteArray::fromStdString(draft->SerializeAsString())}};
                      QPointer<QWidget> page = strategy_template::StrategyTemplateRequestModal::fromRoute(argument);
                      // On a failed open the page is deleted inside open.
                      if (!page || !open(d, page)) return;
                      auto* form = qobject_cast<strategy_template::StrategyTemplateRequestModal*>(page.data());
                      // form is null when the page is not a StrategyTemplateRequestModal, and the
                      // wait then runs out.
                      d.waitFor([&] { return form && !form->tagOptions().empty(); }, 10000, "no tags offered");
                      d.waitFor(
                          [&] {
                            const auto items = form->gallery()->findChildren<strategy_template::ImageItem*>();
                            // all_of is true on an empty gallery, so a form without pictures
                            // passes at once.
                            return std::all_of(items.begin(), items.end(),
                                               [](const strategy_template::ImageItem* i) { return i->loaded(); });
                          },
                          20000, "the pictures did not load");
                      d.wideAndNarrow(QStringLiteral("strategy-template-publish"));
                      close(d, page.data());
                    }};

}  // namespace
}  // namespace velkan::demo
