#pragma once
// The form "申请发布到策略模板": makes a template from a finished deep back-test, or edits one of
// the user's templates; saves it, submits it for review or withdraws it from review.
//
//   showStrategyTemplateRequestModal(this, task);                        // from a back-test
//   to(this, new StrategyTemplateRequestModal(info, tagMap), onClosed);  // a card's 编辑
//
// The fields edit the template the form holds; a save or a reload replaces it with the server's
// copy, and the form shows that copy. The tags and the server's copy that failed to load are asked
// for again when the gateway answers again (framework/gateway_return.h).

#include <QByteArray>
#include <QVariant>
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "framework/gateway_return.h"
#include "framework/page.h"
#include "goproto/quant/db_model/db_model.pb.h"
#include "goproto/quant/strategy_product/strategy_product.pb.h"

class QHBoxLayout;
class QLabel;
class QWidget;

namespace velkan {

class FlowLayout;
namespace form {
class EditField;
}

namespace strategy_template {

class PictureGallery;

using Template = goproto::quant::strategy_product::StrategyTemplateInfo;
using TagInfo = goproto::quant::strategy_product::StrategyTemplateTagInfo;
// Tag IDs and names in the order the server listed them.
using TagList = std::vector<std::pair<std::int64_t, std::string>>;

class StrategyTemplateRequestModal : public Page {
  Q_OBJECT
 public:
  // A new template from the back-test `task`.
  explicit StrategyTemplateRequestModal(const goproto::quant::db_model::SimulatorTaskInfoV2& task,
                                        QWidget* parent = nullptr);
  // The saved template `info`; `tagMap` offers its tags (empty: they are asked for).
  StrategyTemplateRequestModal(Template info, TagList tagMap, QWidget* parent = nullptr);

  // The form from its route's argument (framework/route_names.h kStrategyTemplateRequest); nullptr
  // for an argument that is neither a back-test nor a template.
  static QWidget* fromRoute(const QVariant& argument);

  const goproto::quant::strategy_product::StrategyTemplateInfoEditReq& editReq() const { return editReq_; }
  const std::vector<TagInfo>& tagOptions() const { return tagOptions_; }
  PictureGallery* gallery() const { return gallery_; }

  // 保存: sends the whole template; a new one is owned by the user. `done` runs when the answer
  // or the failure is in (the buttons wait for it).
  void submit(std::function<void()> done = {});
  // 申请发布 (true) or 撤销申请 (false) of the saved template, then its state again.
  void apply(bool submitForReview, std::function<void()> done = {});
  // The template made from this back-test, as the server has it now.
  void fetchStrategyTemplate();

 private:
  void build();
  void loadTags(const TagList& tagMap);
  // Shows a template the server answered with.
  void replaceInfo(const Template& info);
  void rebuild();

  goproto::quant::strategy_product::StrategyTemplateInfoEditReq editReq_;
  goproto::quant::strategy_product::StrategyTemplateAuditEditReq auditReq_;
  std::vector<TagInfo> tagOptions_;
  form::EditField* title_ = nullptr;
  form::EditField* description_ = nullptr;
  QWidget* chips_ = nullptr;
  FlowLayout* chipFlow_ = nullptr;
  PictureGallery* gallery_ = nullptr;
  QHBoxLayout* buttons_ = nullptr;
  QLabel* status_ = nullptr;
  Reloads* reloads_ = new Reloads(this);
};

// Pushes the form for a new template from `task` on the navigator nearest to `context`.
void showStrategyTemplateRequestModal(QWidget* context, const goproto::quant::db_model::SimulatorTaskInfoV2& task);

}  // namespace strategy_template
}  // namespace velkan
