#pragma once
// The header row of a profit list: 日期, 盈亏 and 累计盈亏 sort the list (a new column first
// descending, the same column again flips), 备注 does not. The sorted column is drawn in the
// primary colour after a direction icon.
//
//   auto* header = new StrategyProfitHeader([list](int tag, bool ascending) { list->sort(tag, ascending); });

#include <QWidget>
#include <functional>
#include <vector>

#include "pages/quote_detail/tester_result/profit_rows.h"

class QPushButton;

namespace velkan {

class StrategyProfitHeader : public QWidget {
  Q_OBJECT
 public:
  using OnSort = std::function<void(int tag, bool ascending)>;
  explicit StrategyProfitHeader(OnSort onSort = {}, QWidget* parent = nullptr);

  tester_result::SortState sortState() const { return state_; }
  // The label of a column by tag (0 for 备注).
  QPushButton* label(int tag) const;

 protected:
  void changeEvent(QEvent* event) override;

 private:
  QPushButton* labelBuilder(const QString& text, int tag, Qt::Alignment alignment);
  void restyle();

  OnSort onSort_;
  tester_result::SortState state_;
  std::vector<std::pair<int, QPushButton*>> labels_;
};

}  // namespace velkan
