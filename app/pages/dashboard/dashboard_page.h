#pragma once
// The account overview "概览": the statistics and profit charts of the user's real (实盘) or
// simulated (模拟盘) accounts taken together. Both modes load once when the page opens; the
// switch only shows the other mode's figures, and pulling down past the top reloads the charts
// of both modes.
//
//   velkan::to(this, new DashboardPage);

#include <QAbstractButton>
#include <QButtonGroup>

#include "framework/page.h"

namespace velkan {

class DashboardController;
class DashboardStats;
class DashboardCharts;
class PullToRefresh;

class DashboardPage : public Page {
  Q_OBJECT
 public:
  explicit DashboardPage(QWidget* parent = nullptr);

  DashboardController* controller() const { return c_; }
  DashboardStats* stats() const { return stats_; }
  DashboardCharts* charts() const { return charts_; }
  PullToRefresh* scroll() const { return scroll_; }
  // The mode switch: "实盘" then "模拟盘".
  QList<QAbstractButton*> modeButtons() const { return modes_->buttons(); }

 private:
  DashboardController* c_;
  QButtonGroup* modes_;
  DashboardStats* stats_;
  DashboardCharts* charts_;
  PullToRefresh* scroll_;
};

}  // namespace velkan
