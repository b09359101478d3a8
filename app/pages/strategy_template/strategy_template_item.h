#pragma once
// The card of one strategy template in the market and in "我的策略模板": the cover, the tag
// chips, the name and, on the user's own cards, 编辑, 删除, 上线 or 下线 and the review state.
// The whole card opens the template's detail page, on a tap or on Return or Space once Tab came
// to it; a placeholder card (no template, while the first page loads) takes neither.
//
//   .itemBuilder = [c](const TemplateInfo* t) { return new StrategyTemplateItem(t, /*isMine*/ true, c); }

#include <QWidget>
#include <functional>
#include <optional>

#include "pages/strategy_template/template_list_controller.h"

class QHBoxLayout;
class QLabel;
class QPushButton;

namespace velkan {
class NetImageView;
}

namespace velkan::strategy_template {

class StrategyTemplateItem : public QWidget {
  Q_OBJECT
 public:
  static constexpr int kTagRowHeight = 24;
  static constexpr int kActionRowHeight = 32;

  // `info` nullptr: a placeholder. `tags` gives the names of the list's controller.
  StrategyTemplateItem(const TemplateInfo* info, bool isMine, const TemplateListController* tags,
                       QWidget* parent = nullptr);

  bool isPlaceholder() const { return !info_; }
  const std::optional<TemplateInfo>& info() const { return info_; }
  NetImageView* cover() const { return cover_; }

  // The card's actions.
  void open();
  void edit();
  void remove();
  // 上线 / 下线; `done` runs when the answer or the failure is in.
  void release(std::function<void()> done = {});
  void unrelease(std::function<void()> done = {});

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  void updateStatus(std::int32_t status, std::function<void()> done);
  QWidget* buildTags(const TemplateListController* tags);
  void fillTags(QWidget* row, QHBoxLayout* layout);
  QWidget* buildActions();

  std::optional<TemplateInfo> info_;
  bool isMine_;
  TagList tags_;  // the list's names, followed as they arrive
  NetImageView* cover_;
  QLabel* name_;
  QString fullName_;
};

}  // namespace velkan::strategy_template
