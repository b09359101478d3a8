#pragma once
// The profit list of a test result held in memory: a header that sorts it and one 32 px row per
// record. The records are shared with every other view of the same result and never copied; the
// list keeps only its order, a permutation of row indexes, so a million rows sort in place of
// the records. The order starts as the file's whenever the list is placed anew.
//
//   auto* list = new ProfitList(controller.testProfits());   // std::shared_ptr<const std::vector<...>>

#include <QAbstractListModel>
#include <QWidget>
#include <cstdint>
#include <memory>
#include <vector>

#include "goproto/quant/trade_report/trade_report.pb.h"

class QLabel;
class QListView;

namespace velkan {

class StrategyProfitHeader;

using ProfitRecords = std::shared_ptr<const std::vector<goproto::quant::trade_report::StrategyProfitItem>>;

class ProfitListModel : public QAbstractListModel {
  Q_OBJECT
 public:
  explicit ProfitListModel(ProfitRecords records, QObject* parent = nullptr);
  int rowCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  // The record shown at a row, in the current order.
  const goproto::quant::trade_report::StrategyProfitItem& item(int row) const;
  void sort(int tag, bool ascending);

 private:
  ProfitRecords records_;
  std::vector<std::uint32_t> order_;
};

class ProfitList : public QWidget {
  Q_OBJECT
 public:
  static constexpr int kRowHeight = 32;
  explicit ProfitList(ProfitRecords items, QWidget* parent = nullptr);

  // Orders the rows by the field with this tag number, then redraws.
  void sort(int tag, bool ascending);

  ProfitListModel* model() const { return model_; }
  StrategyProfitHeader* header() const { return header_; }
  QListView* view() const { return view_; }
  QLabel* emptyLabel() const { return empty_; }

 private:
  ProfitListModel* model_;
  StrategyProfitHeader* header_;
  QListView* view_;
  QLabel* empty_;
};

}  // namespace velkan
