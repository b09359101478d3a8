/*
 * Builds the detail page of one strategy template: an app bar with 复制 and 分享 over a stack that
 * shows either a wide body (information beside the back-test card) or a narrow one (pictures,
 * tags, two tabs and a bottom bar). resizeEvent works out the body width and the window width.
 * showBody builds each body once, the first time it is needed. It then moves the page's single
 * carousel and single TestResult into that body's layouts, so switching bodies keeps their state.
 * Tag chips read the registered tag map, 分享 fills the clipboard, and 复制 routes to the strategy
 * editor.
 */
#include "pages/strategy_template/detail/strategy_template_detail_page.h"

#include <QApplication>
#include <QClipboard>
#include <QEvent>
#include <QFrame>
#include <QGraphicsDropShadowEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QResizeEvent>
#include <QScrollArea>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include "framework/route_names.h"
#include "framework/routes.h"
#include "framework/storage.h"
#include "pages/quote_detail/deep_test/deep_test_result_page.h"
#include "pages/quote_detail/deep_test/result_views.h"
#include "pages/strategy/rules/strategy.h"
#include "pages/strategy_template/detail/image_carousel.h"
#include "pages/strategy_template/detail/template_tag_map.h"
#include "pages/strategy_template/rules/strategy_template.h"
#include "widgets/app_bar.h"
#include "widgets/flow_layout.h"
#include "widgets/notify.h"
#include "widgets/paint_helpers.h"

namespace velkan::strategy_template {

namespace {

// A function-local static empty map, so callers without a registered map can still bind a const
// reference that outlives every page.
const TagNames& noTags() {
  static const TagNames none;
  return none;
}

// Plain text so that markup characters in a description show as typed; each body builds its own
// label, since one widget cannot sit in both.
QLabel* descriptionLabel(const TemplateInfo& info, QWidget* parent) {
  auto* text = new QLabel(QString::fromStdString(info.description()), parent);
  text->setObjectName(QStringLiteral("templateDescription"));
  text->setTextFormat(Qt::PlainText);
  text->setWordWrap(true);
  text->setAlignment(Qt::AlignTop | Qt::AlignLeft);
  text->setTextInteractionFlags(Qt::TextSelectableByMouse);
  return text;
}

// The content is resized to the view's width and never scrolls sideways, so wrapped text and flow
// layouts reflow to the visible width.
QScrollArea* scrolling(QWidget* content, QWidget* parent) {
  auto* scroll = new QScrollArea(parent);
  scroll->setWidgetResizable(true);
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  scroll->setWidget(content);
  return scroll;
}

// Three circles of radius 2.5, one on the left and two on the right, with a line from the left one
// to each right one, drawn in `colour`.
QIcon shareIcon(const QColor& colour) {
  return paint::lineIcon(colour, [](QPainter& p) {
    p.drawEllipse(QPointF(18, 5), 2.5, 2.5);
    p.drawEllipse(QPointF(6, 12), 2.5, 2.5);
    p.drawEllipse(QPointF(18, 19), 2.5, 2.5);
    p.drawLine(QPointF(8.2, 10.8), QPointF(15.8, 6.2));
    p.drawLine(QPointF(8.2, 13.2), QPointF(15.8, 17.8));
  });
}

// Calls `onResize` whenever `watched` changes size; gone with it.
class ResizeWatcher : public QObject {
 public:
  // Parented to `watched`, so it is deleted with the widget and its filter never outlives it.
  ResizeWatcher(QWidget* watched, std::function<void()> onResize) : QObject(watched), onResize_(std::move(onResize)) {
    watched->installEventFilter(this);
  }
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Resize) onResize_();
    // Returning false lets the resize still reach the widget itself.
    return false;
  }

 private:
  std::function<void()> onResize_;
};

}  // namespace

// The site comes from storage under kShareSiteKey, or kDefaultShareSite when unset; a slash is
// added only when missing, so "a" and "a/" both give "a/" followed by the tail.
QString shareLink(const TemplateInfo& info) {
  QString site = storage().value(QLatin1String(kShareSiteKey), QLatin1String(kDefaultShareSite)).toString();
  if (!site.endsWith(QLatin1Char('/'))) site += QLatin1Char('/');
  return site + QString::fromStdString(gateway::rules::strategy_template::shareLinkTail(info));
}

// The IDs are copied out so that fill can rebuild the chips later without the TemplateInfo.
InfoWidget::InfoWidget(const TemplateInfo& info, TagMapRef tags, QWidget* parent)
    : QWidget(parent), ids_(info.templatetagidlist().begin(), info.templatetagidlist().end()) {
  setObjectName(QStringLiteral("templateTags"));
  auto* flow = new FlowLayout(this, 4, 4);
  flow->setContentsMargins(0, 0, 0, 0);
  // The names are the list controller's own map: they can arrive after the page opened.
  if (tags.names && tags.changed)
    watchNotifiers(this, {tags.changed}, [this, names = tags.names] { fill(*names); });
  else
    fill(tags.names ? *tags.names : noTags());
}

// Takes every item out of the layout and deletes its chip first, so a repeat call when names
// arrive replaces the chips rather than adding to them. Then it adds one chip per ID in list
// order: the name if the map has it, else the number (ID 12 with no name shows "12"). Colours are
// read at fill time: secondary text on the base colour mixed with 14% of that text colour.
void InfoWidget::fill(const TagNames& names) {
  while (QLayoutItem* item = layout()->takeAt(0)) {
    delete item->widget();
    delete item;
  }
  const QColor text = paint::secondary(this);
  const QColor back = paint::mix(palette().color(QPalette::Base), text, 0.14);
  for (const std::int64_t id : ids_) {
    const auto found = names.find(id);
    auto* chip = new QLabel(found != names.end() ? QString::fromStdString(found->second) : QString::number(id), this);
    chip->setObjectName(QStringLiteral("tagChip"));
    chip->setTextFormat(Qt::PlainText);
    chip->setStyleSheet(
        QStringLiteral("QLabel{font-size:10px;color:%1;background:%2;border-radius:3px;padding:2px 6px;}")
            .arg(text.name(), back.name()));
    layout()->addWidget(chip);
  }
}

// The embedded page is given tabIndex_ while it is still 0, matching the tab bar's first segment.
TestResult::TestResult(std::int64_t simulatorTaskId, QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("templateTestResult"));
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 16, 0, 0);
  column->setSpacing(8);
  tabs_ = new ResultTabs({"测试报告", "做单明细", "收益明细"}, this);
  tabs_->setObjectName(QStringLiteral("templateResultTabs"));
  tabs_->setCurrent(0);
  auto* tabsRow = new QHBoxLayout;
  tabsRow->setContentsMargins(16, 0, 16, 0);
  tabsRow->addWidget(tabs_);
  column->addLayout(tabsRow);
  // The result page loads the task itself from its ID.
  goproto::quant::db_model::SimulatorTaskInfoV2 task;
  task.set_id(simulatorTaskId);
  page_ = new DeepTestResultPage(task, false, tabIndex_, this);
  column->addWidget(page_, 1);
  // A segment chosen on the bar goes through setTabIndex, so the field, the bar and the embedded
  // page stay in step.
  connect(tabs_, &ResultTabs::chosen, this, [this](int i) { setTabIndex(i); });
}

// Also moves the bar's highlight, so an outside call and a press on the bar end the same way.
void TestResult::setTabIndex(int index) {
  tabIndex_ = index;
  tabs_->setCurrent(index);
  page_->setTabIndex(index);
}

// Only the app bar and an empty stack are built here; the bodies wait for the first resizeEvent,
// since wideBody_ is unset until then. The app bar's layout is cast to a horizontal row that the
// actions are appended to.
StrategyTemplateDetailPage::StrategyTemplateDetailPage(TemplateInfo info, bool isMine, QWidget* parent)
    : Page(parent), info_(std::move(info)), isMine_(isMine) {
  setObjectName(QStringLiteral("strategyTemplateDetailPage"));
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  auto* bar = new AppBar(QString::fromStdString(info_.templatename()), this);
  auto* actions = static_cast<QHBoxLayout*>(bar->layout());
  barCopy_ = new QPushButton(QStringLiteral("复制"), bar);
  barCopy_->setObjectName(QStringLiteral("appBarCopy"));
  barCopy_->setFlat(true);
  barCopy_->setCursor(Qt::PointingHandCursor);
  barCopy_->hide();
  connect(barCopy_, &QPushButton::clicked, this, [this] { copy(); });
  actions->addWidget(barCopy_);
  shareButton_ = new QToolButton(bar);
  shareButton_->setObjectName(QStringLiteral("shareTemplate"));
  shareButton_->setToolTip(QStringLiteral("分享"));
  shareButton_->setAutoRaise(true);
  shareButton_->setIcon(shareIcon(palette().color(QPalette::ButtonText)));
  shareButton_->setIconSize(QSize(22, 22));
  shareButton_->setCursor(Qt::PointingHandCursor);
  connect(shareButton_, &QToolButton::clicked, this, [this] { share(); });
  actions->addWidget(shareButton_);
  actions->addSpacing(8);
  column->addWidget(bar);
  body_ = new QStackedWidget(this);
  column->addWidget(body_, 1);
}

// The argument is a map with "info" holding the serialized TemplateInfo and "isMine" a bool; empty
// or unparsable bytes give nullptr, and a missing "isMine" reads as false.
QWidget* StrategyTemplateDetailPage::fromRoute(const QVariant& argument) {
  const QVariantMap map = argument.toMap();
  const QByteArray bytes = map.value(QStringLiteral("info")).toByteArray();
  TemplateInfo info;
  if (bytes.isEmpty() || !info.ParseFromArray(bytes.constData(), int(bytes.size()))) return nullptr;
  return new StrategyTemplateDetailPage(std::move(info), map.value(QStringLiteral("isMine")).toBool());
}

// Looked up at each build rather than kept: a controller dropped at logout leaves no dangling map.
const TagNames& StrategyTemplateDetailPage::tagMap() const {
  const TagNames* map = registeredTagMap().names;
  return map ? *map : noTags();
}

// A recursive search, so it finds the back-test only once a body's layout has taken it; before
// that it returns nullptr.
TestResult* StrategyTemplateDetailPage::testResult() const { return findChild<TestResult*>(); }

// The body follows the page's own width (800 is wide, 700 narrow against 768), and the window
// follows lg(this). The first call always goes past the early return, because both optionals are
// still empty.
void StrategyTemplateDetailPage::resizeEvent(QResizeEvent* event) {
  Page::resizeEvent(event);
  const bool wideBody = event->size().width() > kWideBody;
  const bool wideWindow = lg(this);
  if (wideBody_ == wideBody && wideWindow_ == wideWindow) return;
  // Worked out before wideBody_ is assigned; on the first call an empty optional differs from
  // either bool, so the first body is always shown.
  const bool otherBody = wideBody_ != wideBody;
  wideBody_ = wideBody;
  wideWindow_ = wideWindow;
  // 复制 sits in the app bar on a wide window, in the narrow body's bottom bar otherwise.
  barCopy_->setVisible(*wideWindow_ && !isMine_);
  // Only a window change with no body change stops here: it toggles the copy buttons and moves
  // nothing.
  if (bottomBar_) bottomBar_->setVisible(!*wideWindow_);
  if (otherBody) showBody();
}

TestResult* StrategyTemplateDetailPage::ensureResult() {
  // Made without a parent; the layout it is added to adopts it, and result_ as a QPointer clears
  // if it is deleted.
  if (!result_) result_ = new TestResult(info_.simulatortaskid());
  return result_;
}

void StrategyTemplateDetailPage::showBody() {
  // A reference to the member, so building assigns wide_ or narrow_ directly.
  QWidget*& body = *wideBody_ ? wide_ : narrow_;
  if (!body) {
    body = *wideBody_ ? buildWide() : buildNarrow();
    body_->addWidget(body);
  }
  // A carousel is made only when the template has pictures, and only once. Adding it to the other
  // body's layout moves it, since a widget has one parent, so it keeps the picture it is showing.
  if (!pictures_ && !info_.imglist().empty()) pictures_ = new ProductImageList(info_.imglist(), makeTimerClock());
  if (pictures_) (*wideBody_ ? widePictures_ : narrowPictures_)->addWidget(pictures_);
  // The wide body always needs the back-test, so it is created here; the narrow body only takes
  // one that already exists and otherwise waits for the 回测数据 tab.
  if (*wideBody_)
    card_->addWidget(ensureResult());
  else if (result_)
    resultTab_->addWidget(result_);
  body_->setCurrentWidget(body);
}

// The information column gets stretch 1 and the card stretch 2, so the information takes a third
// of the width. widePictures_ and card_ are left empty for showBody to fill.
QWidget* StrategyTemplateDetailPage::buildWide() {
  auto* row = new QWidget;
  row->setObjectName(QStringLiteral("wideBody"));
  auto* split = new QHBoxLayout(row);
  split->setContentsMargins(0, 0, 0, 0);
  split->setSpacing(0);

  auto* info = new QWidget;
  auto* column = new QVBoxLayout(info);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  widePictures_ = new QVBoxLayout;
  widePictures_->setContentsMargins(0, 0, 0, 0);
  column->addLayout(widePictures_);
  auto* tags = new InfoWidget(info_, registeredTagMap(), info);
  tags->setContentsMargins(16, 16, 16, 16);
  column->addWidget(tags);
  auto* description = descriptionLabel(info_, info);
  description->setContentsMargins(16, 0, 16, 16);
  column->addWidget(description);
  column->addStretch(1);
  split->addWidget(scrolling(info, row), 1);

  auto* card = new QFrame;
  card->setObjectName(QStringLiteral("testResultCard"));
  card->setFrameShape(QFrame::StyledPanel);
  card_ = new QVBoxLayout(card);
  card_->setContentsMargins(0, 0, 0, 0);
  auto* cardBox = new QVBoxLayout;
  cardBox->setContentsMargins(8, 8, 8, 8);
  cardBox->addWidget(card);
  split->addLayout(cardBox, 2);
  return row;
}

// Tab index 0 is the scrolling description and index 1 an empty container whose layout,
// resultTab_, receives the back-test.
QWidget* StrategyTemplateDetailPage::buildNarrow() {
  auto* page = new QWidget;
  page->setObjectName(QStringLiteral("narrowBody"));
  auto* outer = new QVBoxLayout(page);
  outer->setContentsMargins(0, 0, 0, 0);
  outer->setSpacing(0);

  // The header scrolls away with the content; the tab view then fills the view.
  auto* content = new QWidget;
  auto* column = new QVBoxLayout(content);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  narrowPictures_ = new QVBoxLayout;
  narrowPictures_->setContentsMargins(0, 0, 0, 0);
  column->addLayout(narrowPictures_);
  auto* tags = new InfoWidget(info_, registeredTagMap(), content);
  tags->setContentsMargins(16, 16, 16, 16);
  column->addWidget(tags);
  auto* tabBar = new ResultTabs({"概述", "回测数据"}, content);
  tabBar->setObjectName(QStringLiteral("detailTabs"));
  tabBar->setCurrent(0);
  auto* tabRow = new QHBoxLayout;
  tabRow->setContentsMargins(16, 0, 16, 8);
  tabRow->addWidget(tabBar);
  column->addLayout(tabRow);

  auto* tabView = new QStackedWidget(content);
  tabView->setObjectName(QStringLiteral("detailTabView"));
  auto* overview = new QWidget;
  auto* overviewColumn = new QVBoxLayout(overview);
  overviewColumn->setContentsMargins(16, 16, 16, 16);
  overviewColumn->addWidget(descriptionLabel(info_, overview));
  overviewColumn->addStretch(1);
  tabView->addWidget(scrolling(overview, tabView));
  auto* resultTab = new QWidget(tabView);
  resultTab_ = new QVBoxLayout(resultTab);
  resultTab_->setContentsMargins(0, 0, 0, 0);
  tabView->addWidget(resultTab);
  column->addWidget(tabView, 1);
  auto* scroll = scrolling(content, page);
  outer->addWidget(scroll, 1);
  connect(tabBar, &ResultTabs::chosen, tabView, [this, tabView](int i) {
    // Built when first looked at: the back-test loads only then, unless the wide body showed it.
    if (i == 1 && !result_) resultTab_->addWidget(ensureResult());
    tabView->setCurrentIndex(i);
  });
  // The tab view is as high as the visible area, so once the header is gone it fills it.
  new ResizeWatcher(scroll->viewport(), [scroll, tabView] { tabView->setMinimumHeight(scroll->viewport()->height()); });

  // The bottom bar sits outside the scroll area, so it stays pinned under the content; the
  // negative offset casts the shadow upward.
  auto* bottom = new QFrame(page);
  bottom->setObjectName(QStringLiteral("bottomBar"));
  bottom->setAutoFillBackground(true);
  auto* shadow = new QGraphicsDropShadowEffect(bottom);
  shadow->setBlurRadius(16);
  shadow->setOffset(0, -2);
  shadow->setColor(QColor(0, 0, 0, 60));
  bottom->setGraphicsEffect(shadow);
  auto* bottomRow = new QHBoxLayout(bottom);
  bottomRow->setContentsMargins(16, 8, 16, 8);
  bottomRow->addStretch(1);
  // A template of the user's own gets no 复制; the bar then holds only the stretch.
  if (!isMine_) {
    auto* copyButton = new QPushButton(QStringLiteral("复制"), bottom);
    copyButton->setObjectName(QStringLiteral("bottomCopy"));
    copyButton->setMinimumHeight(36);
    copyButton->setCursor(Qt::PointingHandCursor);
    copyButton->setStyleSheet(
        QStringLiteral("QPushButton{background:palette(midlight);border:none;border-radius:18px;padding:0 24px;}"));
    connect(copyButton, &QPushButton::clicked, this, [this] { copy(); });
    bottomRow->addWidget(copyButton);
  }
  // wideWindow_ is set here, because buildNarrow is only reached through showBody after
  // resizeEvent has assigned it.
  bottom->setVisible(!*wideWindow_);
  bottomBar_ = bottom;
  outer->addWidget(bottom);
  return page;
}

void StrategyTemplateDetailPage::share() {
  // The clipboard is set before the message, so the notice appears only once the link is in place.
  QGuiApplication::clipboard()->setText(shareLink(info_));
  message(QStringLiteral("分享链接已复制"));
}

void StrategyTemplateDetailPage::copy() {
  // The copy request for the template's strategy is serialized as the route's argument; if
  // routes::build returns nullptr, nothing opens.
  const auto req = gateway::rules::strategy::copyRequest(info_.strategyid());
  if (QWidget* editor = routes::build(routes::kStrategyEdit, QByteArray::fromStdString(req.SerializeAsString())))
    to(this, editor);
}

}  // namespace velkan::strategy_template
