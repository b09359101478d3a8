#pragma once
// The account picker: the accounts of the current trade mode, the one in use checked; a tap
// takes an account and closes the picker. It runs in a navigator of its own, so the broker
// login ("添加账号", real mode only) opens inside it.
//
//   velkan::showAccountSelect().then(this, [this](QVariant) { read(trade.currentAccount()); });

#include <QFuture>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>
#include <QVariant>

#include "framework/page.h"

namespace velkan {

class TradeHomeController;

class AccountSelect : public Page {
  Q_OBJECT
 public:
  explicit AccountSelect(bool showSwitch = false, QWidget* parent = nullptr);
  QToolButton* addButton() const { return add_; }
  QToolButton* backButton() const { return back_; }
  // One row per account shown, in order.
  QList<QWidget*> rows() const { return rows_; }
  QLabel* emptyText() const { return empty_; }
  // What a tap on a row does.
  void choose(int row);

 private:
  void rebuild();
  TradeHomeController* c_;
  QToolButton* back_;
  QToolButton* add_;
  QLabel* empty_;
  QVBoxLayout* list_;
  QList<QWidget*> rows_;
};

// Shows the picker as the shared modal (a dialog on wide windows, a bottom sheet otherwise);
// completes when it closes.
QFuture<QVariant> showAccountSelect(bool showSwitch = false);

}  // namespace velkan
