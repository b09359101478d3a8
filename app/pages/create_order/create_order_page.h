#pragma once
// The order entry page: the account line and the order form, then the tabs 持仓, 挂单, 委托,
// 成交 and 资金明细. Wider than 1024 pixels the form stands at 400 pixels beside the tabs;
// otherwise everything scrolls in one column under the pinned tab bar. A continuous contract
// shows only the offer to switch to its main contract. Built as a page of the trade tab and as
// the 交易 panel of the quote detail page, where it trades the instrument shown there.

#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTabBar>
#include <optional>
#include <string>

#include "framework/page.h"
#include "pages/create_order/create_order_controller.h"
#include "pages/create_order/rules/book_moves.h"

namespace velkan {

class CreateOrderController;
class CreateOrderForm;
class TradeHomeController;
class PositionsController;

class CreateOrderPage : public Page {
  Q_OBJECT
 public:
  static constexpr int kWideAbove = 1024;
  static constexpr int kHeadWidth = 400;
  static constexpr int kTabCount = 5;

  CreateOrderPage(int initialTab = 0, bool showBackButton = false, bool compact = false, QWidget* parent = nullptr);

  CreateOrderController* controller() const { return c_; }
  CreateOrderForm* form() const { return form_; }
  QTabBar* tabs() const { return tabs_; }
  QWidget* head() const { return head_; }
  QWidget* mainContractPanel() const { return switchPanel_; }
  QPushButton* switchButton() const { return switchButton_; }
  bool wide() const { return wide_; }
  PositionsController* positions() const { return positions_; }

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;

 private:
  void relayout(bool wide);
  void showMainContractOffer();
  void followQuoteDetail();
  void followFills();
  void buildOrders();
  void showView(int index);
  // Puts `view` in the place of tab `index`'s view, which goes.
  void placeView(int index, QWidget* view);

  CreateOrderController* c_;
  TradeHomeController* trade_;
  PositionsController* positions_;
  QStackedWidget* body_;
  QWidget* content_;
  QWidget* switchPanel_;
  QPushButton* switchButton_;
  QWidget* head_;
  CreateOrderForm* form_;
  QTabBar* tabs_;
  QStackedWidget* views_;
  QWidget* tabArea_;
  QScrollArea* scroll_;
  QWidget* column_;
  create_order::rules::BookMoves bookMoves_;
  std::optional<std::string> ordersFor_;
  bool ordersBuilt_ = false;
  bool wide_ = false;
  bool laidOut_ = false;
};

}  // namespace velkan
