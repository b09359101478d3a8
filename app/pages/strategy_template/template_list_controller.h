#pragma once
// The paged loaders of the two template grids: the market (`StrategyListController`, templates
// on line, filtered by the search text and the tag switched on longest) and the user's own
// (`MyStrategyTemplateListController`, every state). Both load the template tags once, when they
// are registered (again when the gateway answers again after that failed); the cards, the detail
// page and the publishing form read the names from them.
//
//   auto* market = Registry::put(std::make_unique<StrategyListController>());
//   market->setSearchText("均线");  market->toggleTag(101);   // the next page asks for these

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "framework/gateway_return.h"
#include "framework/observable.h"
#include "goproto/quant/strategy_product/strategy_product.pb.h"
#include "widgets/data_grid/data_grid_controller.h"

namespace velkan::strategy_template {

using TemplateInfo = goproto::quant::strategy_product::StrategyTemplateInfo;
// Tag IDs and names in the order the server listed them.
using TagList = std::vector<std::pair<std::int64_t, std::string>>;

class TemplateListController : public DataGridController<TemplateInfo> {
 public:
  // Empty until the tag list arrives.
  Rx<TagList> tagMap;
  // The tags switched on in the filter row, in the order they were switched on.
  Rx<std::vector<std::int64_t>> selectedTagIds;

  // The names by ID (the same tags as tagMap), for lookups.
  const std::map<std::int64_t, std::string>& tagNames() const { return names_; }
  // The tag's name, or its ID as text for a tag the list lacks.
  QString tagName(std::int64_t id) const;

  // The search box's text, sent with every page.
  void setSearchText(const QString& text) { search_ = text; }
  const QString& searchText() const { return search_; }

  // Switches a tag on (to the end of the order) or off, then reloads.
  void toggleTag(std::int64_t id);

  void onInit() override;

 protected:
  std::map<std::int64_t, std::string> names_;
  QString search_;

 private:
  void fetchTags();

  Reloads* reloads_ = new Reloads(this);
};

class StrategyListController : public TemplateListController {
 protected:
  gateway::GatewayCall<std::vector<TemplateInfo>> fetchItemsInternal(const PageInfo& page) override;
};

class MyStrategyTemplateListController : public TemplateListController {
 public:
  // The grid's registry tag on the my-templates page.
  static inline const QString kGridTag = QStringLiteral("MyStrategyTemplateList");

 protected:
  gateway::GatewayCall<std::vector<TemplateInfo>> fetchItemsInternal(const PageInfo& page) override;
};

// Reloads the registered my-templates list, when there is one (after a card's action).
void reloadMyTemplates();

}  // namespace velkan::strategy_template
