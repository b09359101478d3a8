/*
 * Builds the overview page: an app bar above a pull-to-refresh column holding the mode switch, the
 * statistics and the charts. The page gets its DashboardController from the Registry and attaches
 * it. The two mode buttons carry the mode values as their ids, so a click sets c_->mode directly.
 * A watch on the mode checks the matching button, keeping the switch in step with the mode
 * wherever the mode is set. A pull runs the controller's fetch and hands the indicator's done
 * callback to the call's finally.
 */
#include "pages/dashboard/dashboard_page.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include "framework/observable.h"
#include "pages/dashboard/charts.h"
#include "pages/dashboard/controller.h"
#include "pages/dashboard/dashboard_rules.h"
#include "pages/dashboard/stats.h"
#include "widgets/app_bar.h"
#include "widgets/pull_to_refresh.h"

namespace velkan {

namespace {

constexpr int kMargin = 16;

// Two buttons joined into one control, the chosen one filled.
QWidget* segments(QButtonGroup* group, const QList<std::pair<QString, int>>& choices) {
  auto* box = new QWidget;
  auto* row = new QHBoxLayout(box);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(0);
  // The first button gets rounded left corners and every later one rounded right corners, so two
  // buttons form one pill.
  for (qsizetype i = 0; i < choices.size(); ++i) {
    auto* button = new QPushButton(choices[i].first);
    button->setCheckable(true);
    button->setCursor(Qt::PointingHandCursor);
    button->setMinimumWidth(96);
    const QString corners = i == 0 ? QStringLiteral("border-top-left-radius:16px;border-bottom-left-radius:16px;")
                                   : QStringLiteral("border-top-right-radius:16px;border-bottom-right-radius:16px;");
    button->setStyleSheet(QStringLiteral("QPushButton{padding:6px 16px;border:1px solid palette(mid);%1"
                                         "background:transparent;color:palette(window-text);}"
                                         "QPushButton:checked{background:palette(button);font-weight:bold;}")
                              .arg(corners));
    // The choice's value is the button id that idClicked reports and that button() looks up later.
    group->addButton(button, choices[i].second);
    row->addWidget(button);
  }
  // Exclusive, so checking one button unchecks the other.
  group->setExclusive(true);
  return box;
}

}  // namespace

DashboardPage::DashboardPage(QWidget* parent) : Page(parent) {
  // Kept after the page closes; a later overview reuses it with its figures.
  c_ = Registry::put(std::make_unique<DashboardController>());
  attach(c_);

  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  outer->setSpacing(0);
  outer->addWidget(new AppBar(QStringLiteral("概览")));

  auto* content = new QWidget;
  auto* column = new QVBoxLayout(content);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);

  modes_ = new QButtonGroup(this);
  auto* switchRow = new QHBoxLayout;
  switchRow->setContentsMargins(kMargin, kMargin, kMargin, 0);
  switchRow->addWidget(segments(
      modes_, {{QStringLiteral("实盘"), dashboard::kRealMode}, {QStringLiteral("模拟盘"), dashboard::kSimulatedMode}}));
  switchRow->addStretch(1);
  column->addLayout(switchRow);
  connect(modes_, &QButtonGroup::idClicked, this, [this](int mode) { c_->mode.set(mode); });
  watch(
      this,
      [this] {
        // A mode with no button gives null, and the switch is left as it was.
        if (QAbstractButton* b = modes_->button(c_->mode())) b->setChecked(true);
      },
      c_->mode);

  stats_ = new DashboardStats(c_);
  auto* statsBox = new QVBoxLayout;
  statsBox->setContentsMargins(kMargin, kMargin, kMargin, kMargin);
  statsBox->addWidget(stats_);
  column->addLayout(statsBox);

  charts_ = new DashboardCharts(c_);
  auto* chartsBox = new QVBoxLayout;
  chartsBox->setContentsMargins(kMargin, kMargin, kMargin, kMargin);
  chartsBox->addWidget(charts_);
  column->addLayout(chartsBox);
  column->addStretch(1);

  scroll_ = new PullToRefresh(content);
  // The refresh indicator stops through finally once fetch settles.
  scroll_->setOnRefresh([this](std::function<void()> done) { c_->fetch().finally(std::move(done)); });
  outer->addWidget(scroll_, 1);
}

}  // namespace velkan
