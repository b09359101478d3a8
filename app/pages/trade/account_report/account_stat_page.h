#pragma once
// "账户分析": the current trading account's statistics over four periods (近1周, 近1月, 近6月,
// 全部), each with its figures and the yield, equity and profit charts. A period view asks for
// its statistics once, when it is first shown, and stays a skeleton until the reply arrives
// (also after a failure, whose toast the request shows, until the gateway answers again and the
// statistics are asked for again).

#include <QDate>
#include <QWidget>
#include <functional>
#include <optional>

#include "framework/gateway_return.h"
#include "framework/observable.h"
#include "framework/page.h"
#include "goproto/quant/db_model/db_model.pb.h"
#include "goproto/quant/trade_report/trade_report.pb.h"

class QLabel;
class QPushButton;
class QStackedWidget;
class QTabBar;
class QVBoxLayout;

namespace velkan {

using TradingAccount = goproto::quant::db_model::UserAccountTradingInfo;
// Today as the reports count it; tests fix it.
using TodayFunction = std::function<QDate()>;

// One period: its figures and the selected trend chart.
class AccountStat : public QWidget {
  Q_OBJECT
 public:
  enum Chart { YieldTrend = 0, EquityTrend = 1, ProfitTrend = 2 };
  AccountStat(QString label, int days, TradingAccount account, TodayFunction today, QWidget* parent = nullptr);

  const QString& label() const { return label_; }
  int days() const { return days_; }
  Rx<std::optional<goproto::quant::trade_report::InvestorIntervalStatRsp>> reply;
  Rx<int> chart{YieldTrend};

  bool isSkeleton() const;
  QWidget* content() const { return content_; }
  QPushButton* segment(int chart) const;
  // Text of a figure tile ("胜率", ...) or of the heading's value and yield ("盈亏", "收益率").
  QString figure(const QString& label) const;
  QWidget* shownChart() const { return chartView_; }

 private:
  void request();
  void rebuild();

  QString label_;
  int days_;
  TradingAccount account_;
  TodayFunction today_;
  QVBoxLayout* layout_;
  QWidget* skeleton_;
  QWidget* content_ = nullptr;
  QWidget* chartView_ = nullptr;
  Reloads* reloads_ = new Reloads(this);
};

class AccountStatPage : public Page {
  Q_OBJECT
 public:
  AccountStatPage(TradingAccount account, TodayFunction today = &QDate::currentDate, QWidget* parent = nullptr);
  QTabBar* tabBar() const { return tabs_; }
  // The period view of tab `index`, built when the tab is first shown.
  AccountStat* period(int index) const;

 private:
  void showPeriod(int index);
  TradingAccount account_;
  TodayFunction today_;
  QTabBar* tabs_;
  QStackedWidget* views_;
  std::vector<AccountStat*> periods_;
};

}  // namespace velkan
