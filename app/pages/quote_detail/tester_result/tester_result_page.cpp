/*
 * Looks up `QuickTestState` in the registry, both when built and on every show, until it is found,
 * and then follows its reactive fields. A change of strategy or period rebuilds the header. A
 * change in progress rebuilds the body, but rebuilds the header only when the tab row would come
 * or go. The header sits at index 0 of `column_` and the body below it. Each is rebuilt as a whole
 * widget, and the old one is swapped out, hidden and deleted later. `tabIndex_` survives every
 * rebuild. The finished report is updated in place while it is still the body shown.
 */
#include "pages/quote_detail/tester_result/tester_result_page.h"

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include "pages/candlestick/info_window.h"
#include "pages/product_detail/backtest/tester_report.h"
#include "pages/quote_detail/code_logs/code_logs.h"
#include "pages/quote_detail/tester_result/profit_list.h"
#include "utils/format/format.h"
#include "utils/message_rules/trade_report.h"
#include "widgets/form_field/date_time_field.h"
#include "widgets/loading.h"
#include "widgets/shrink_label.h"

namespace velkan {

namespace {

TesterResultPage::OrdersView& ordersView() {
  // One function-local static serves every page and can be replaced through `setOrdersView`. The
  // default copies the orders into an `OrderList`, or gives it an empty vector when the pointer is
  // null.
  static TesterResultPage::OrdersView view = [](const QuickTestState::Orders& orders, QWidget* parent) -> QWidget* {
    return new OrderList(orders ? *orders : std::vector<goproto::quant::db_model::Order>{}, parent);
  };
  return view;
}

QLabel* hintLabel(const QString& text, QWidget* parent, int pixelSize = 0) {
  auto* label = new QLabel(text, parent);
  QPalette p = label->palette();
  p.setColor(QPalette::WindowText, hintColor(parent));
  label->setPalette(p);
  // A `pixelSize` of 0 keeps the font the label inherits.
  if (pixelSize > 0) {
    QFont f = label->font();
    f.setPixelSize(pixelSize);
    label->setFont(f);
  }
  return label;
}

QLabel* errorLabel(const QString& text, QWidget* parent) {
  auto* label = new QLabel(text, parent);
  label->setWordWrap(true);
  label->setTextInteractionFlags(Qt::TextSelectableByMouse);
  QPalette p = label->palette();
  // The error colour is fixed here, not taken from the palette.
  p.setColor(QPalette::WindowText, QColor::fromRgba(0xFFB3261E));
  label->setPalette(p);
  return label;
}

}  // namespace

void TesterResultPage::setOrdersView(OrdersView view) { ordersView() = std::move(view); }

TesterResultPage::TesterResultPage(QWidget* parent) : QWidget(parent) {
  column_ = new QVBoxLayout(this);
  column_->setContentsMargins(0, 0, 0, 0);
  column_->setSpacing(0);
  attach();
}

void TesterResultPage::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  attach();
}

void TesterResultPage::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  // The header is rebuilt only when the width crosses `kNarrowWidth`: going from 400 to 380
  // crosses 392 and rebuilds it, while 380 to 300 does not.
  if (state_ && narrow() != narrowShown_) rebuildHeader();
}

bool TesterResultPage::narrow() const { return width() < kNarrowWidth; }

bool TesterResultPage::offersTabs() const {
  // Only the testing flag, the error text and the presence of a result are checked here; the task
  // status is not.
  return state_ && !state_->testing() && state_->testError().isEmpty() && state_->testResult();
}

// The state is the strategy list's; it may be registered after the tab was built.
void TesterResultPage::attach() {
  // A page that already has the state keeps it, so calling this on every show adds no second set
  // of watches.
  if (state_) return;
  state_ = Registry::findOrNull<QuickTestState>();
  if (!state_) return;
  QPointer<QuickTestState> state(state_);
  connect(state_, &QObject::destroyed, this, [this] {
    state_ = nullptr;
    // The header's buttons go with it: nothing may point at them afterwards.
    delete header_;
    // `reTest_` and `tabs_` lived in the header and `report_` in the body, so every pointer to
    // them is cleared along with their owners.
    delete body_;
    header_ = body_ = nullptr;
    report_ = nullptr;
    reTest_ = nullptr;
    tabs_ = nullptr;
  });
  // The strategy and the period feed only the header: its period fields and names come from them.
  watch(
      this, [this] { rebuildHeader(); }, state_->testStrategy, state_->testWindow);
  // Of the test's progress the header shows only whether its tabs are offered: a reply that
  // leaves that as it is (the log of a finished test) leaves the header, and the focus on its
  // period and tabs, as they are.
  watch(
      this,
      [this] {
        if (offersTabs() != (tabs_ != nullptr)) rebuildHeader();
      },
      state_->testing, state_->testError, state_->testResult);
  // Every change of progress rebuilds the body, though a finished report on its tab is only
  // refreshed in place.
  watch(
      this, [this] { rebuildBody(); }, state_->testing, state_->testError, state_->testResult);
}

void TesterResultPage::rebuildHeader() {
  if (!state_) return;
  // The width class used for this build is remembered, so `resizeEvent` can tell when it changes.
  narrowShown_ = narrow();
  auto* next = new QWidget(this);
  auto* column = new QVBoxLayout(next);
  column->setContentsMargins(0, 12, 0, 0);
  column->setSpacing(0);
  // Both pointers are cleared first, because they stay null unless this build creates their
  // widgets.
  reTest_ = nullptr;
  tabs_ = nullptr;

  const auto& strategy = state_->testStrategy();
  auto* period = new QHBoxLayout;
  period->setContentsMargins(16, 0, 16, 0);
  period->setSpacing(0);
  if (!strategy) {
    period->addWidget(hintLabel(QStringLiteral("暂无测试"), next));
    period->addStretch(1);
  } else {
    auto* block = new QWidget(next);
    auto* fields = new QHBoxLayout(block);
    fields->setContentsMargins(0, 0, 0, 0);
    fields->setSpacing(0);
    QFont small = font();
    small.setPixelSize(12);
    // The date fields edit the `StartTime` and `EndTime` fields of this request by name, and
    // `reTest` later reads them back.
    auto* window = state_->testWindow().get();
    // A new test replaces the period while this header may still be waiting for deletion, and
    // its fields read the period once after they were built: the header keeps it alive.
    connect(next, &QObject::destroyed, [keep = state_->testWindow()] {});
    fields->addWidget(
        new form::DateTimeField(window, "StartTime",
                                {.hint = QStringLiteral("开始时间"), .withTime = true, .style = small}, block),
        1);
    auto* dash = new QLabel(QStringLiteral("-"), block);
    dash->setContentsMargins(8, 0, 8, 0);
    fields->addWidget(dash);
    fields->addWidget(
        new form::DateTimeField(window, "EndTime",
                                {.hint = QStringLiteral("结束时间"), .withTime = true, .style = small}, block),
        1);
    // In narrow mode the block fills the row minus its 16 px margins on both sides: a width of 380
    // gives 348.
    block->setFixedWidth(narrowShown_ ? std::max(0, width() - 32) : kPeriodWidth);
    period->addWidget(block);
    period->addStretch(1);
    reTest_ = new QPushButton(QStringLiteral("重测"), next);
    reTest_->setDefault(true);
    connect(reTest_, &QPushButton::clicked, this, [this] { reTest(); });
    // In narrow mode the button goes on a line of its own below the period.
    if (!narrowShown_) period->addWidget(reTest_);
  }
  column->addLayout(period);
  if (strategy && narrowShown_) {
    column->addSpacing(8);
    auto* line = new QHBoxLayout;
    line->setContentsMargins(16, 0, 16, 0);
    line->addWidget(reTest_);
    column->addLayout(line);
  }
  column->addSpacing(8);

  auto* names = new QVBoxLayout;
  names->setContentsMargins(16, 0, 16, 0);
  names->setSpacing(0);
  auto* label = new ShrinkLabel(strategy ? QString::fromStdString(strategy->strategylabel()) : QString(), 14, next);
  label->setMinimumPixelSize(14);
  names->addWidget(label);
  names->addWidget(hintLabel(strategy ? QString::fromStdString(strategy->instrumentid()) : QString(), next, 12));
  column->addLayout(names);

  if (offersTabs()) {
    column->addSpacing(16);
    auto* segments = new QHBoxLayout;
    segments->setContentsMargins(16, 0, 16, 0);
    segments->setSpacing(0);
    tabs_ = new QButtonGroup(next);
    const QString names[] = {QStringLiteral("测试报告"), QStringLiteral("做单明细"), QStringLiteral("收益明细"),
                             QStringLiteral("代码日志")};
    for (int i = 0; i < 4; ++i) {
      auto* b = new QPushButton(names[i], next);
      // The chosen tab stands out, as the segments of the report below do.
      b->setStyleSheet(QStringLiteral(
          "QPushButton{border:1px solid palette(mid);padding:4px 14px;background:palette(base);}"
          "QPushButton:checked{background:palette(highlight);color:palette(highlighted-text);}"));
      b->setCheckable(true);
      // The checked button follows `tabIndex_`, so the chosen tab stays chosen when the header is
      // rebuilt.
      b->setChecked(i == tabIndex_);
      tabs_->addButton(b, i);
      segments->addWidget(b, 1);
    }
    connect(tabs_, &QButtonGroup::idClicked, this, [this](int id) { setTabIndex(id); });
    column->addLayout(segments);
    column->addSpacing(8);
  }

  if (header_) {
    // The layout hands back the item that held the old widget: ours to free.
    delete column_->replaceWidget(header_, next);
    // Until its deferred deletion, the old header would otherwise still draw over the new one.
    header_->hide();
    header_->deleteLater();
  } else {
    column_->insertWidget(0, next);
  }
  header_ = next;
}

void TesterResultPage::setTabIndex(int index) {
  // Choosing the tab already shown rebuilds nothing.
  if (index == tabIndex_) return;
  tabIndex_ = index;
  if (tabs_)
    if (auto* b = tabs_->button(index)) b->setChecked(true);
  rebuildBody();
}

void TesterResultPage::reTest() {
  // Without a state or a strategy there is nothing to test, and the call does nothing.
  if (!state_ || !state_->testStrategy()) return;
  const auto& window = *state_->testWindow();
  state_->startTest(*state_->testStrategy(), window.starttime(), window.endtime());
}

void TesterResultPage::rebuildBody() {
  if (!state_) return;
  const auto& result = state_->testResult();
  // Only a `taskstatus` of 2 counts as finished. A status of 3 below shows the failure text with a
  // retry button, and any other status leaves an empty body.
  const bool finished = result && result->taskstatus() == 2;
  // The report is kept only when it is the shown body, the result is finished and nothing is
  // running.
  if (!state_->testing() && finished && tabIndex_ == 0 && report_ && body_ == report_) {
    report_->setResult(result);  // the same report in place keeps its chart choice
    return;
  }
  QWidget* next = nullptr;
  // The spinner takes precedence; an error or an unfinished result comes next, and the tabs show
  // only after those.
  if (state_->testing()) {
    next = new QWidget(this);
    auto* column = new QVBoxLayout(next);
    column->addStretch(1);
    auto* spinner = new Loading(next);
    column->addWidget(spinner, 0, Qt::AlignHCenter);
    column->addSpacing(16);
    column->addWidget(hintLabel(QStringLiteral("测试进行中, 请耐心等待..."), next), 0, Qt::AlignHCenter);
    column->addStretch(1);
  } else if (!finished) {
    next = new QWidget(this);
    auto* column = new QVBoxLayout(next);
    column->setContentsMargins(16, 16, 16, 16);
    // An error text is shown before any task status. It sits in a scroll area so that a long
    // message stays readable.
    if (!state_->testError().isEmpty()) {
      auto* scroll = new QScrollArea(next);
      scroll->setWidgetResizable(true);
      scroll->setFrameShape(QFrame::NoFrame);
      scroll->setWidget(errorLabel(state_->testError(), scroll));
      column->addWidget(scroll, 1);
    } else if (result && result->taskstatus() == 3) {
      column->addWidget(
          errorLabel(QString::fromStdString(gateway::rules::trade_report::testFailureText(*result)), next));
      column->addSpacing(16);
      auto* retry = new QPushButton(QStringLiteral("重试"), next);
      retry->setDefault(true);
      connect(retry, &QPushButton::clicked, this, [this] {
        // The retry follows the same task again through the state.
        if (state_) state_->retryFetchTestResult();
      });
      column->addWidget(retry, 0, Qt::AlignLeft);
      column->addStretch(1);
    } else {
      column->addStretch(1);
    }
  } else {
    switch (tabIndex_) {
      case 0:
        // The report is remembered so that later results can update it in place.
        next = report_ = new TesterReport(result, {}, this);
        break;
      case 1:
        next = ordersView()(state_->testOrders, this);
        break;
      case 2:
        next = new ProfitList(state_->testProfits, this);
        break;
      default:
        // `default` covers index 3 and any other index.
        next = new CodeLogs(state_->testLogs, this);
        break;
    }
  }
  if (body_) {
    // The remembered report is forgotten once something else replaces it, so no later update
    // reaches a deleted widget.
    if (body_ == report_ && next != report_) report_ = nullptr;
    // The layout hands back the item that held the old widget: ours to free.
    delete column_->replaceWidget(body_, next);
    // Out of the layout it would still draw over the new one until its deletion comes round.
    body_->hide();
    body_->deleteLater();
  } else {
    column_->addWidget(next, 1);
  }
  // The stretch factor is set on both paths, so the body takes the spare height however it was
  // placed.
  column_->setStretchFactor(next, 1);
  body_ = next;
}

}  // namespace velkan
