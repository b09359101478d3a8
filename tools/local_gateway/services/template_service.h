#pragma once
// The strategy template service of the local gateway: the tag list (390017), the templates
// listed (390007), saved (390009) and deleted (390011), their review (390027) and putting them
// on and off line (390029). It starts with 25 templates of other users on line, each with covers
// served on the web responder and a finished deep back-test behind it, and two of the demo
// user's own (not submitted, and approved but off line).

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "goproto/quant/strategy_product/strategy_product.pb.h"
#include "local_gateway/service.h"

namespace velkan::local_gateway {

// The test controls of the template simulation (LocalGateway::service<TemplateService>()).
class TemplateService : public Service {
 public:
  using Info = goproto::quant::strategy_product::StrategyTemplateInfo;
  static constexpr int kSeededOnline = 25;

  // The reviewer approves (AuditStatus 4) or rejects (5) a template under review; false when the
  // template is unknown or not under review.
  virtual bool review(std::int64_t templateId, bool approve) = 0;
  virtual std::optional<Info> find(std::int64_t templateId) = 0;
  // Stores a template as given (ID 0: a new one); its owner is Info.UserID. Its ID.
  virtual std::int64_t add(Info info) = 0;
  // The demo user's two seeded templates: not submitted (0) and approved (4), both off line.
  virtual std::int64_t demoDraftId() = 0;
  virtual std::int64_t demoApprovedId() = 0;
  // The address of seeded cover `n` on the web responder.
  virtual std::string coverUrl(int n) const = 0;
};

}  // namespace velkan::local_gateway
