#pragma once
// The strategy page: a row with the filter control, the segments 我的 / 模板 and the create
// button, over the selected segment (only that one exists). On the home tab (`inPanel` false)
// the filter is the account filter "筛选"; in the quote detail page's panel it is the toggle
// that narrows the list to the chart's instrument.

#include <QWidget>

class QToolButton;
class QPushButton;
class QVBoxLayout;

namespace velkan {

class StrategyPage : public QWidget {
  Q_OBJECT
 public:
  explicit StrategyPage(bool inPanel, QWidget* parent = nullptr);

  bool inPanel() const { return inPanel_; }
  int segment() const { return segment_; }
  void setSegment(int segment);
  QWidget* content() const { return content_; }
  QToolButton* filterButton() const { return filter_; }
  QToolButton* createButton() const { return create_; }

  // The home tab's account filter in an alert titled "筛选".
  void showFilterModal();
  // The dialog "创建策略" from the create button.
  void create();
  // 手动创建: the editor for a new strategy, inside the page when wide, else over the window.
  void createManually();

 protected:
  void mousePressEvent(QMouseEvent* event) override;

 private:
  void buildTopRow();
  void buildFilter();

  bool inPanel_;
  int segment_ = 0;
  QVBoxLayout* column_;
  QWidget* topRow_ = nullptr;
  QToolButton* filter_ = nullptr;
  QPushButton* mine_ = nullptr;
  QPushButton* templates_ = nullptr;
  QToolButton* create_ = nullptr;
  QWidget* content_ = nullptr;
};

// The account filter of the home tab: "所有账户" and every trading account, writing the list
// controller's `investorFilter` (the poll sends it at its next tick).
class StrategyFilterModal : public QWidget {
  Q_OBJECT
 public:
  explicit StrategyFilterModal(QWidget* parent = nullptr);
  // Chooses the entry of this InvestorID ("" for all accounts).
  void choose(const QString& investorId);
};

}  // namespace velkan
