#pragma once
// The 测试器 tab of the quote detail page's panel: the quick test the strategy list runs — its
// period with a re-test button, the strategy, a spinner while it runs, the failure, and once
// finished four tabs: 测试报告, 做单明细, 收益明细 and 代码日志. It reads the registered
// QuickTestState and shows nothing while there is none.

#include <QWidget>
#include <functional>

#include "pages/quote_detail/tester_result/quick_test_state.h"

class QButtonGroup;
class QLabel;
class QPushButton;
class QVBoxLayout;

namespace velkan {

class TesterReport;

class TesterResultPage : public QWidget {
  Q_OBJECT
 public:
  // Below this width the period fields take the row and 重测 a line of its own.
  static constexpr int kNarrowWidth = 392;
  static constexpr int kPeriodWidth = 268;

  // Builds the orders tab from the test's orders; by default the chart's order table.
  using OrdersView = std::function<QWidget*(const QuickTestState::Orders&, QWidget* parent)>;
  static void setOrdersView(OrdersView view);

  explicit TesterResultPage(QWidget* parent = nullptr);

  int tabIndex() const { return tabIndex_; }
  void setTabIndex(int index);
  // Runs the quick test again over the period shown.
  void reTest();

  // What shows, for tests.
  QWidget* header() const { return header_; }
  QWidget* body() const { return body_; }
  QPushButton* reTestButton() const { return reTest_; }
  QButtonGroup* tabs() const { return tabs_; }

 protected:
  void showEvent(QShowEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void attach();
  void rebuildHeader();
  void rebuildBody();
  bool narrow() const;
  // A test is followed and has finished without an error: its tabs show.
  bool offersTabs() const;

  QuickTestState* state_ = nullptr;
  int tabIndex_ = 0;
  bool narrowShown_ = false;
  QVBoxLayout* column_;
  QWidget* header_ = nullptr;
  QWidget* body_ = nullptr;
  QPushButton* reTest_ = nullptr;
  QButtonGroup* tabs_ = nullptr;
  TesterReport* report_ = nullptr;
};

}  // namespace velkan
