#include "pages/quote_detail/panels.h"

#include <QPainter>
#include <QTabBar>
#include <QTimer>
#include <QVBoxLayout>

#include "framework/registry.h"
#include "pages/quote_detail/page_seams.h"
#include "pages/quote_detail/quote_detail_controller.h"
#include "widgets/wiki_tip.h"

namespace velkan {
namespace {

constexpr int kPanelTabBarHeight = 40;

}  // namespace

Panels::Panels(int index, bool compact, QWidget* parent, FirstView first)
    : QWidget(parent),
      controller_(Registry::findOrNull<QuoteDetailController>()),
      compact_(compact),
      waitingForPaint_(first == FirstView::afterFirstPaint) {
  column_ = new QVBoxLayout(this);
  column_->setContentsMargins(0, compact ? 4 : 0, 0, 0);
  column_->setSpacing(0);

  tabs_ = new QTabBar(this);
  tabs_->setFixedHeight(kPanelTabBarHeight);
  tabs_->setExpanding(true);
  tabs_->setDrawBase(false);
  tabs_->setDocumentMode(true);
  for (const char* title : {"交易", "策略", "测试器", "深度测试"}) tabs_->addTab(QString::fromUtf8(title));
  tabs_->setTabButton(2, QTabBar::RightSide, new WikiTip(QStringLiteral("blog/81"), tabs_));
  tabs_->setTabButton(3, QTabBar::RightSide, new WikiTip(QStringLiteral("blog/85"), tabs_));
  column_->addWidget(tabs_);
  if (waitingForPaint_) {
    // The place of the view until it is built: the tab bar stands at the top from the first frame.
    placeholder_ = new QWidget(this);
    column_->addWidget(placeholder_, 1);
  }

  if (controller_) {
    if (controller_->panelTab()) controller_->panelTab.set(index);
    watch(
        this, [this, index] { show(controller_->panelTab().value_or(index)); }, controller_->panelTab);
  } else {
    show(index);
  }
  connect(tabs_, &QTabBar::currentChanged, this, [this](int i) {
    if (controller_ && controller_->panelTab())
      controller_->panelTab.set(i);
    else
      show(i);
  });
}

int Panels::currentIndex() const { return waitingForPaint_ ? wanted_ : shown_; }

void Panels::setCompact(bool compact) {
  compact_ = compact;
  column_->setContentsMargins(0, compact ? 4 : 0, 0, 0);
}

void Panels::show(int index) {
  if (index < 0 || index >= quote_detail::kPanelCount || index == shown_) return;
  {
    const QSignalBlocker block(tabs_);
    tabs_->setCurrentIndex(index);
  }
  if (waitingForPaint_) {
    wanted_ = index;
    return;
  }
  shown_ = index;
  // The panel left is disposed: a trading form or a strategy list polls only while it shows.
  delete view_;
  delete placeholder_;
  view_ = quote_detail::makePanel(static_cast<quote_detail::Panel>(index), {.compact = compact_}, this);
  column_->addWidget(view_, 1);
  // A view added to panels on screen is shown by the layout only on the event loop's next turn,
  // and its first frame then had only part of it drawn (a table header cut in half in the middle
  // of the pane): it is laid out and shown whole at once.
  if (isVisible()) {
    column_->activate();
    view_->show();
  }
}

void Panels::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.fillRect(rect(), palette().color(QPalette::Base));
  if (waitingForPaint_) {
    // On the event loop's next turn: this frame reaches the screen without the view.
    QTimer::singleShot(0, this, [this] {
      if (!waitingForPaint_) return;
      waitingForPaint_ = false;
      show(wanted_);
    });
  }
}

}  // namespace velkan
