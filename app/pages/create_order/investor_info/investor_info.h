#pragma once
// What order entry shows of the trading account rather than the order: the account line
// (InvestorInfo), through which the user switches account; the asset row with the account's
// equity, available funds and usage rate; and the 资金明细 tab (BalanceRecords).

#include <QPushButton>
#include <QWidget>
#include <functional>
#include <optional>

#include "goproto/quant/balance/balance.pb.h"
#include "goproto/quant/db_model/db_model.pb.h"
#include "widgets/data_grid/data_grid.h"

class QLabel;

namespace velkan::create_order {

using TradingAccount = goproto::quant::db_model::UserAccountTradingInfo;
using BalanceDetail = goproto::quant::balance::BalanceDetail;

// The account line. Without `account` it shows and follows the trade home's account in use.
class InvestorInfo : public QPushButton {
  Q_OBJECT
 public:
  struct Options {
    std::optional<TradingAccount> account{};
    // The line opens the account picker, and `onChanged` hears the account in use once it closed
    // (also when the user changed nothing).
    bool selectable = false;
    std::function<void(const std::optional<TradingAccount>&)> onChanged{};
  };
  explicit InvestorInfo(Options options, QWidget* parent = nullptr);

  QString title() const;
  QString badge() const;
  QString investorId() const;

 private:
  void refresh();
  Options options_;
  QWidget* badgeSlot_;
  QLabel* title_;
  QLabel* investor_;
  QString badgeText_;
};

// A label in 12 px hint text beside its value in 12 px bold text.
class AssetInfoItem : public QWidget {
  Q_OBJECT
 public:
  AssetInfoItem(const QString& label, const QString& value, QWidget* parent = nullptr);
  void setValue(const QString& value);
  QString value() const;
  // The value is the last that arrived before the refreshes failed: greyed.
  void setOld(bool old);

 private:
  QLabel* value_;
};

// The order form's asset row: its tip, then 权益, 可用 and 使用率 of the account in use, 0 without
// figures; while their refreshes fail, greyed after the mark "资金未更新".
class AssetRow : public QWidget {
  Q_OBJECT
 public:
  explicit AssetRow(QWidget* parent = nullptr);
  QList<AssetInfoItem*> items() const { return items_; }
  static QString tipText();

 private:
  QList<AssetInfoItem*> items_;
};

// "+" before a gain, the value's own minus sign before a loss, no sign at 0.
QString amountText(double amount);

// The 资金明细 tab: the account's fund movements, 20 a page, loaded as the user scrolls.
class BalanceRecords : public QWidget {
  Q_OBJECT
 public:
  static constexpr int kRowHeight = 32;
  static inline const QString kTag = QStringLiteral("balance-records");
  explicit BalanceRecords(QWidget* parent = nullptr);
  DataGrid<BalanceDetail>* grid() const { return grid_; }

 private:
  DataGrid<BalanceDetail>* grid_;
};

}  // namespace velkan::create_order
