#pragma once
// "转账": bank to futures, futures to bank, and the day's transfer records of the current real
// account. The tabs stay a skeleton until the bank registration has arrived, and say so with
// 重试 as soon as it could not be loaded; without a usable registration nothing can be transferred
// or refreshed.
//
// Passwords live only in the forms' fields and the requests they send; leaving the page clears
// the fields.

#include <QWidget>
#include <vector>

#include "framework/page.h"
#include "goproto/quant/db_model/db_model.pb.h"
#include "goproto/quant/divozi_relay/divozi_relay.pb.h"
#include "widgets/data_grid/data_grid.h"
#include "widgets/form_field/edit_field.h"
#include "widgets/form_field/number_field.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QStackedWidget;
class QTabBar;
class QToolButton;

namespace velkan {

class LoadFailure;
class TransferController;

// One transfer form: "银行转期货" (into futures, with the bank balance row) or "期货转银行".
class TransferForm : public QWidget {
  Q_OBJECT
 public:
  TransferForm(TransferController* c, bool intoFutures, QWidget* parent = nullptr);
  ~TransferForm() override;

  bool intoFutures() const { return intoFutures_; }
  bool submitting() const { return submitting_; }
  // Checks, confirms and sends; returns at once while a transfer of this form is under way.
  void submit();

  QLineEdit* bankAccount() const { return bankAccount_; }
  QLineEdit* investor() const { return investor_; }
  QLineEdit* futurePassword() const { return futurePassword_; }
  QLineEdit* bankPassword() const { return bankPassword_; }
  QLineEdit* amount() const { return amount_; }
  form::NumberField<double>* amountField() const { return amountField_; }
  QPushButton* transferButton() const { return transfer_; }
  QPushButton* refreshButton() const { return refresh_; }  // nullptr in 期货转银行
  QLabel* availableText() const { return available_; }     // nullptr in 期货转银行

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void finish(bool success);

  TransferController* c_;
  bool intoFutures_;
  bool submitting_ = false;
  // What the fields edit; the transfer itself is built from the inputs when it is sent.
  goproto::quant::divozi_relay::BankToFuturesReq draft_;
  form::EditField* bankAccountField_;
  form::EditField* futurePasswordField_;
  form::EditField* bankPasswordField_;
  form::NumberField<double>* amountField_;
  QLineEdit* bankAccount_;
  QLineEdit* investor_;
  QLineEdit* futurePassword_;
  QLineEdit* bankPassword_;
  QLineEdit* amount_;
  QPushButton* transfer_;
  QPushButton* refresh_ = nullptr;
  QLabel* available_ = nullptr;
};

using TransferSerial = goproto::quant::ctp_data::CThostFtdcTransferSerialField;

// "当日记录": the day's transfers in the shared table, loaded in one request of up to 1000
// records, again whenever a transfer may have changed them.
class TransferRecords : public QWidget {
  Q_OBJECT
 public:
  static constexpr int kPageSize = 1000;
  static constexpr int kColumns = 6;
  // `rows` is the page's loader of the records.
  TransferRecords(TransferController* c, DataGridController<TransferSerial>* rows, QWidget* parent = nullptr);
  void reload();
  // The loaded rows and the text of one cell.
  int rowCount() const;
  QString cellText(int row, int column) const;
  bool loading() const;
  DataGrid<TransferSerial>* grid() const { return grid_; }

 private:
  DataGridController<TransferSerial>* rows_;
  DataGrid<TransferSerial>* grid_;
};

class TransferPage : public Page {
  Q_OBJECT
 public:
  // The records are looked at again after a lost transfer reply at these delays.
  explicit TransferPage(goproto::quant::db_model::UserAccountTradingInfo account,
                        std::vector<int> recheckDelaysMs = {1000, 2000, 4000}, QWidget* parent = nullptr);
  TransferController* controller() const { return c_; }
  QTabBar* tabBar() const { return tabs_; }
  TransferForm* fromBank() const { return fromBank_; }
  TransferForm* toBank() const { return toBank_; }
  TransferRecords* records() const { return records_; }
  bool isSkeleton() const;

 private:
  TransferController* c_;
  QTabBar* tabs_;
  QStackedWidget* body_;
  QStackedWidget* views_;
  QWidget* skeleton_;
  LoadFailure* failure_;
  TransferForm* fromBank_;
  TransferForm* toBank_;
  TransferRecords* records_;
};

}  // namespace velkan
