#pragma once
// The order form: the instrument picker, the price and volume fields, the quote card, the
// estimates and the three order buttons; and the price panel shown under the price field while
// it has the focus. Everything it shows follows the order entry controller.

#include <QFrame>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QWidget>

#include "pages/create_order/rules/order_entry.h"
#include "widgets/form_field/number_field.h"

namespace velkan {

class CreateOrderController;
class InstrumentSelect;
class ShrinkLabel;
class StaleMark;

class PriceTypeButton : public QPushButton {
  Q_OBJECT
 public:
  PriceTypeButton(const QString& label, create_order::rules::PriceType type, CreateOrderController* c,
                  QWidget* parent = nullptr);
  create_order::rules::PriceType type() const { return type_; }

 private:
  create_order::rules::PriceType type_;
};

// The panel under the price field: tick size and limits, and the four price types.
class PricePanel : public QFrame {
  Q_OBJECT
 public:
  PricePanel(CreateOrderController* c, form::NumberFieldState* field, QWidget* parent = nullptr);
  QLabel* limits() const { return limits_; }
  QList<PriceTypeButton*> buttons() const { return buttons_; }

 private:
  QLabel* limits_;
  QList<PriceTypeButton*> buttons_;
};

class CreateOrderForm : public QWidget {
  Q_OBJECT
 public:
  explicit CreateOrderForm(CreateOrderController* c, QWidget* parent = nullptr);
  InstrumentSelect* instrumentSelect() const { return select_; }
  form::NumberFieldState* priceField() const { return price_; }
  form::NumberFieldState* volumeField() const { return volume_; }
  QPushButton* buyButton() const { return buy_; }
  QPushButton* sellButton() const { return sell_; }
  QPushButton* closeButton() const { return close_; }
  QWidget* quoteCard() const { return card_; }
  QWidget* estimates() const { return estimates_; }

 private:
  void buildPriceField();
  void refresh();
  void refreshEstimates();
  CreateOrderController* c_;
  InstrumentSelect* select_;
  QWidget* priceHost_;
  QPointer<form::NumberFieldState> price_;
  form::NumberFieldState* volume_;
  QWidget* card_;
  ShrinkLabel* last_;
  ShrinkLabel* ask_;
  ShrinkLabel* askVolume_;
  ShrinkLabel* bid_;
  ShrinkLabel* bidVolume_;
  StaleMark* stale_;
  QWidget* estimates_;
  QPushButton* buy_;
  QPushButton* sell_;
  QPushButton* close_;
  double priceStep_ = -1;
};

}  // namespace velkan
