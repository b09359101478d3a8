#pragma once
// One strategy template as a card showed it: pictures, tags, description and the deep back-test
// it was published from. Wider than 768 the information takes a third beside the back-test;
// narrower, tabs 概述 and 回测数据 under the pictures and a bottom bar with 复制. 复制 opens the
// strategy editor on a copy of the template's strategy; 分享 puts the template's web link on the
// clipboard. A resize across either limit keeps what is on the page: the tab chosen, the
// picture shown and the back-test with its segment and what it loaded.
//
//   to(this, new StrategyTemplateDetailPage(info, /*isMine*/ false));

#include <QPointer>
#include <QString>
#include <QVariant>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "framework/page.h"
#include "goproto/quant/strategy_product/strategy_product.pb.h"
#include "pages/strategy_template/detail/template_tag_map.h"

class QStackedWidget;
class QPushButton;
class QToolButton;
class QVBoxLayout;

namespace velkan {

class DeepTestResultPage;
class ResultTabs;

namespace strategy_template {

class ProductImageList;

using TemplateInfo = goproto::quant::strategy_product::StrategyTemplateInfo;

// The settings key of the web site's address that share links start with.
inline constexpr char kShareSiteKey[] = "share-site-address";
inline constexpr char kDefaultShareSite[] = "https://www.velkan.example/";
// The web link of a template: the site's address (ending in "/") and the template's tail.
QString shareLink(const TemplateInfo& info);

// The template's tags as small chips, in list order; a tag without a name shows its ID until the
// names arrive.
class InfoWidget : public QWidget {
  Q_OBJECT
 public:
  InfoWidget(const TemplateInfo& info, TagMapRef tags, QWidget* parent = nullptr);

 private:
  void fill(const TagNames& names);
  std::vector<std::int64_t> ids_;
};

// The back-test of a template: three segments over the embedded result page.
class TestResult : public QWidget {
  Q_OBJECT
 public:
  explicit TestResult(std::int64_t simulatorTaskId, QWidget* parent = nullptr);
  int tabIndex() const { return tabIndex_; }
  void setTabIndex(int index);
  DeepTestResultPage* resultPage() const { return page_; }
  ResultTabs* tabs() const { return tabs_; }

 private:
  int tabIndex_ = 0;
  ResultTabs* tabs_;
  DeepTestResultPage* page_;
};

class StrategyTemplateDetailPage : public Page {
  Q_OBJECT
 public:
  static constexpr int kWideBody = 768;

  explicit StrategyTemplateDetailPage(TemplateInfo info, bool isMine = false, QWidget* parent = nullptr);
  // The page from its route's argument (framework/route_names.h kStrategyTemplateDetail); nullptr
  // without a template.
  static QWidget* fromRoute(const QVariant& argument);

  const TemplateInfo& info() const { return info_; }
  bool isMine() const { return isMine_; }
  bool wideBody() const { return wideBody_ && *wideBody_; }
  // The tag names shown (the list controllers' own map).
  const TagNames& tagMap() const;
  TestResult* testResult() const;

  void share();
  void copy();

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  // Shows the body for the width, built the first time; the pictures and the back-test move
  // into it as they are.
  void showBody();
  QWidget* buildWide();
  QWidget* buildNarrow();
  TestResult* ensureResult();

  TemplateInfo info_;
  bool isMine_;
  std::optional<bool> wideBody_;
  std::optional<bool> wideWindow_;
  QPushButton* barCopy_;
  QToolButton* shareButton_;
  QStackedWidget* body_;
  // Each body is built once and kept, with what the user chose in it (the narrow body's tab).
  QWidget* wide_ = nullptr;
  QWidget* narrow_ = nullptr;
  // Where the pictures go in each body, the wide body's card and the narrow body's 回测数据 tab.
  QVBoxLayout* widePictures_ = nullptr;
  QVBoxLayout* narrowPictures_ = nullptr;
  QVBoxLayout* card_ = nullptr;
  QVBoxLayout* resultTab_ = nullptr;
  QWidget* bottomBar_ = nullptr;
  // One of each for the page: the carousel keeps its picture, the back-test what it loaded and
  // the segment chosen.
  QPointer<ProductImageList> pictures_;
  QPointer<TestResult> result_;
};

}  // namespace strategy_template
}  // namespace velkan
