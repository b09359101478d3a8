#pragma once
// The statistics card of a back-test report: 29 rows of label and value in a grid of cells at
// most 600 px wide (one column up to 600 px, two up to 1200 px, ...), filled row by row, each
// cell 24 px high. Without fund figures the whole card is a loading skeleton.
//
//   auto* card = new BacktestStatInfo(rsp.has_fundinfo() ? &rsp.fundinfo() : nullptr,
//                                     rsp.has_investstat() ? &rsp.investstat() : nullptr);

#include <QWidget>
#include <optional>
#include <vector>

#include "goproto/quant/trade_report/trade_report.pb.h"

class QLabel;

namespace velkan {

class Skeleton;
class WikiTip;

// One statistic: the label (after an optional help icon) right-aligned in the left half, the
// value in the right half.
class BacktestStatItem : public QWidget {
  Q_OBJECT
 public:
  static constexpr int kHeight = 24;
  BacktestStatItem(const QString& label, const QString& value, const QString& wikiKey = {}, QWidget* parent = nullptr);
  QString label() const;
  QString value() const;
  void setValue(const QString& value);
  // Null without a help key.
  WikiTip* wikiTip() const { return tip_; }

 private:
  QLabel* label_;
  QLabel* value_;
  WikiTip* tip_ = nullptr;
};

class BacktestStatInfo : public QWidget {
  Q_OBJECT
 public:
  // The records are copied; either may be absent.
  BacktestStatInfo(const goproto::quant::trade_report::BacktestFundInfo* fundInfo,
                   const goproto::quant::trade_report::InvestStatInfo* investStat, QWidget* parent = nullptr);

  const std::vector<BacktestStatItem*>& items() const { return items_; }
  bool loading() const;
  // The figures could not be loaded: each reads "--", and the card is no longer loading.
  void showUnknown();
  int columns() const { return columns_; }

 private:
  class Grid;
  Grid* grid_;
  Skeleton* skeleton_;
  std::vector<BacktestStatItem*> items_;
  int columns_ = 1;
};

}  // namespace velkan
