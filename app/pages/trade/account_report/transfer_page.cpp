/*
 * Builds the transfer page: a tab bar over two transfer forms and a grid of the day's transfer
 * records, all sharing one TransferController. The page body switches between a skeleton, those
 * views and a failure view, following the controller's loading and loadFailed. Each form writes
 * its fields into a protobuf draft. On submit it checks the fund password and amount, asks for
 * confirmation, then hands a Transfer with the typed passwords to the controller and waits for
 * done. The records grid gets its rows from TransferRecordRows and reloads whenever the controller
 * emits recordsChanged.
 */
#include "pages/trade/account_report/transfer_page.h"

#include <QEvent>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTabBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <cmath>

#include "command/divozi_relay_commands.h"
#include "controllers/user_controller.h"
#include "grpc/grpc_request.h"
#include "pages/trade/account_report/report_rules.h"
#include "pages/trade/account_report/transfer_controller.h"
#include "pages/trade/rules/relay.h"
#include "utils/format/format.h"
#include "widgets/app_bar.h"
#include "widgets/busy_button.h"
#include "widgets/data_grid/data_grid_column.h"
#include "widgets/data_grid/scroll_group.h"
#include "widgets/form_field/edit_field.h"
#include "widgets/form_field/number_field.h"
#include "widgets/load_failure.h"
#include "widgets/no_data_text.h"
#include "widgets/notify.h"
#include "widgets/stale_mark.h"

namespace velkan {

namespace relay_rules = gateway::rules::relay;

namespace {

// Caps the form width and also sets the width of the skeleton bars.
constexpr int kFormWidth = 480;
constexpr int kTransferTabBarHeight = 42;

// Casts the field's input without checking its type.
QLineEdit* lineOf(form::EditField* field) { return static_cast<QLineEdit*>(field->input()); }

form::EditField* readOnly(google::protobuf::Message* message, std::string_view name) {
  auto* field = new form::EditField(message, name, {.maxLines = 1});
  lineOf(field)->setReadOnly(true);
  return field;
}

form::EditField* secret(google::protobuf::Message* message, std::string_view name) {
  auto* field =
      new form::EditField(message, name, {.maxLines = 1, .keyboardType = form::EditKeyboard::VisiblePassword});
  // Input methods are disabled on the password inputs.
  lineOf(field)->setAttribute(Qt::WA_InputMethodEnabled, false);
  return field;
}

// Overwrites what a field held, in its input and in what it wrote into the draft, before
// clearing it.
void wipe(form::EditField* field) {
  // First writes spaces to the longer of the two lengths, so the old characters are overwritten
  // count for count, and then clears.
  field->text()->setText(QString(std::max(field->text()->text().size(), lineOf(field)->text().size()), QChar(u' ')));
  field->text()->clear();
}

}  // namespace

// ---- Forms ----

TransferForm::TransferForm(TransferController* c, bool intoFutures, QWidget* parent)
    : QWidget(parent), c_(c), intoFutures_(intoFutures) {
  auto* outer = new QHBoxLayout(this);
  auto* box = new QWidget(this);
  box->setMaximumWidth(kFormWidth);
  outer->addWidget(box);
  auto* form = new QFormLayout(box);
  form->setVerticalSpacing(16);

  // The draft holds the investor id, and the fields below read and write it by field name.
  draft_.set_investorid(c_->account().investorid());
  // The bank account field writes into the draft's nested info message, not the draft itself.
  bankAccountField_ = readOnly(draft_.mutable_info(), "BankAccount");
  auto* investorField = readOnly(&draft_, "InvestorID");
  futurePasswordField_ = secret(&draft_, "FuturePassword");
  bankPasswordField_ = secret(&draft_, "BankPassword");
  // Decimals are accepted, the minimum is 0, and 0 is hidden, so an empty field shows the hint
  // "0".
  amountField_ = new form::NumberField<double>(
      &draft_, "TradeAmount", {.hint = QStringLiteral("0"), .min = 0, .step = 1, .decimal = true, .showZero = false});
  bankAccount_ = lineOf(bankAccountField_);
  investor_ = lineOf(investorField);
  futurePassword_ = lineOf(futurePasswordField_);
  bankPassword_ = lineOf(bankPasswordField_);
  // amount_ is the input that submit reads and the event filter watches.
  amount_ = amountField_->focusNode();

  // Field order follows the money: the source account is shown above the target.
  if (intoFutures_) {
    form->addRow(QStringLiteral("银行卡号"), bankAccountField_);
    form->addRow(QStringLiteral("期货账户"), investorField);
  } else {
    form->addRow(QStringLiteral("期货账户"), investorField);
    form->addRow(QStringLiteral("银行卡号"), bankAccountField_);
  }
  form->addRow(QStringLiteral("期货资金密码"), futurePasswordField_);
  form->addRow(QStringLiteral("银行卡密码"), bankPasswordField_);
  form->addRow(QStringLiteral("转账金额"), amountField_);
  // Only the bank-to-futures form shows the bank balance and its refresh button.
  if (intoFutures_) {
    auto* row = new QHBoxLayout;
    available_ = new QLabel(box);
    auto* old = new StaleMark(staleFundsText(), box);
    refresh_ = new QPushButton(QStringLiteral("刷新"), box);
    refresh_->setFlat(true);
    row->addWidget(available_, 1);
    row->addWidget(old);
    row->addWidget(refresh_);
    form->addRow(row);
    // The password as typed now, never a copy kept elsewhere.
    connect(refresh_, &QPushButton::clicked, this,
            [this] { c_->fetchAvailableAmount(futurePassword_->text().toStdString()); });
    watch(
        available_,
        [this, old] {
          // Not known before 刷新 has read it; after a 刷新 that failed, the balance read before.
          const std::optional<double>& amount = c_->availableAmount();
          available_->setText(QStringLiteral("可用金额：") +
                              (amount ? decimal(*amount, FigureKind::holding) : utf8Text(kNoFigure)));
          // The stale mark shows only over an amount that was actually read; with none there is
          // nothing to mark.
          const bool stale = amount && c_->availableStale();
          old->setStale(stale);
          showAsOld(available_, stale);
        },
        c_->availableAmount, c_->availableStale);
  }
  transfer_ = new QPushButton(QStringLiteral("转账"), box);
  transfer_->setFixedHeight(40);
  connect(transfer_, &QPushButton::clicked, this, &TransferForm::submit);
  form->addRow(transfer_);
  // Enter in either password or in the amount reaches eventFilter.
  for (auto* field : {futurePassword_, bankPassword_, amount_}) field->installEventFilter(this);

  watch(
      this,
      [this] {
        const auto& r = c_->registration();
        // The bank account follows the registration; without one the field is empty.
        bankAccount_->setText(r ? QString::fromStdString(r->bankaccount()) : QString());
        const bool usable = c_->registered();
        // Transfer and refresh are enabled only while the registration is usable.
        transfer_->setEnabled(usable);
        if (refresh_) refresh_->setEnabled(usable);
      },
      c_->registration, c_->registered);
}

TransferForm::~TransferForm() {
  // Wiping here overwrites both the inputs and the password fields that were written into the
  // draft.
  wipe(futurePasswordField_);
  wipe(bankPasswordField_);
}

bool TransferForm::eventFilter(QObject* watched, QEvent* event) {
  // Enter in a field submits like the button, and like the button does nothing while submitting.
  if (event->type() == QEvent::KeyPress) {
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
      submit();
      // The Enter press is consumed, so the field does not handle it as well.
      return true;
    }
  }
  return QWidget::eventFilter(watched, event);
}

void TransferForm::submit() {
  // Blocks a second submit and a submit without a usable registration, from the button and from
  // Enter alike.
  if (submitting_ || !c_->registered()) return;
  const std::string fundPassword = futurePassword_->text().toStdString();
  if (fundPassword.empty()) {
    warningMessage(QStringLiteral("请输入期货资金密码"));
    return;
  }
  // The amount must pass transferAmount; "12.345" is refused with kTooManyDecimals and "abc" with
  // kAmountPrompt.
  const auto amount = account_report::transferAmount(amount_->text().toStdString());
  if (!amount) {
    warningMessage(QString::fromStdString(amount.warning()));
    return;
  }
  const double value = *amount;
  const account_report::UnsettledTransfer key{intoFutures_, value};
  ConfirmOptions options;
  // The title shows the amount formatted by decimal.
  options.title = QStringLiteral("确认转账 ") + decimal(value) + QStringLiteral(" 元?");
  // A still-unsettled transfer of the same direction and amount adds a note to the confirmation
  // but does not block it.
  if (c_->isUnsettled(key)) {
    auto* note = new QLabel(utf8Text(account_report::kSameTransferUnknown));
    note->setTextFormat(Qt::PlainText);
    options.content = note;
  }
  submitting_ = true;  // also while the confirmation is open: a second press does nothing
  // Busy, not inactive: the confirmation gives the focus back to it, and it keeps it.
  setBusy(transfer_, true);
  QPointer<TransferForm> self(this);
  // self guards against the form closing while the confirmation is open. Cancelling ends with
  // finish(false).
  confirm(options).then(this, [self, value](bool ok) {
    if (!self) return;
    if (!ok) {
      self->finish(false);
      return;
    }
    // The passwords are read when the user confirms, so edits made while the dialog was open are
    // what is sent.
    TransferController::Transfer t{self->intoFutures_, value, self->futurePassword_->text().toStdString(),
                                   self->bankPassword_->text().toStdString()};
    self->c_->transfer(std::move(t), [self](bool success) {
      if (self) self->finish(success);
    });
  });
}

void TransferForm::finish(bool success) {
  submitting_ = false;
  setBusy(transfer_, false);
  // Re-enabling follows the current registration, not the state before the submit.
  transfer_->setEnabled(c_->registered());
  if (success && intoFutures_) {
    // After a successful bank-to-futures transfer the balance is read again and the amount is
    // cleared; the passwords stay in their fields.
    c_->fetchAvailableAmount(futurePassword_->text().toStdString());
    amountField_->text()->clear();
  }
}

// ---- Records ----

namespace {

struct RecordColumn {
  const char* label;
  int width;
  Qt::Alignment alignment;
};
// One entry per column, in the same order as the indexes recordCell handles.
constexpr RecordColumn kRecordColumns[TransferRecords::kColumns] = {
    {"转账类型", 90, Qt::AlignLeft | Qt::AlignVCenter}, {"银行账户", 160, Qt::AlignLeft | Qt::AlignVCenter},
    {"金额", 110, Qt::AlignRight | Qt::AlignVCenter},   {"币种", 60, Qt::AlignLeft | Qt::AlignVCenter},
    {"状态", 140, Qt::AlignLeft | Qt::AlignVCenter},    {"交易时间", 100, Qt::AlignLeft | Qt::AlignVCenter},
};

// Any index outside 0 to 5 gives empty text.
QString recordCell(const TransferSerial& record, int column) {
  switch (column) {
    case 0:
      return utf8Text(relay_rules::transferKind(record));
    case 1:
      // The bank account is shown masked by maskedBankAccount.
      return QString::fromStdString(relay_rules::maskedBankAccount(record.bankaccount()));
    case 2:
      return decimal(record.tradeamount());
    case 3:
      return QString::fromStdString(record.currencyid());
    case 4:
      return QString::fromStdString(relay_rules::transferStatusText(record));
    case 5:
      return QString::fromStdString(record.tradetime());
  }
  return {};
}

QLabel* cellLabel(const QString& value, QWidget* parent = nullptr) {
  auto* label = new QLabel(parent);
  label->setTextFormat(Qt::PlainText);  // the relay's texts, never markup
  label->setText(value);
  return label;
}

}  // namespace

// The day's records of the page's account, all in one page.
class TransferRecordRows : public DataGridController<TransferSerial> {
 public:
  explicit TransferRecordRows(TransferController* c)
      : DataGridController<TransferSerial>(Options{.pageSize = TransferRecords::kPageSize}), c_(c) {}

 protected:
  // The page info is not used: one request returns the day's records, cut to kPageSize.
  gateway::GatewayCall<std::vector<TransferSerial>> fetchItemsInternal(const PageInfo&) override {
    gateway::GatewayPromise<std::vector<TransferSerial>> promise(this);
    const auto selector = relay_rules::relaySelector(c_->account());
    if (!selector) {
      // A simulated account has no relay; its warning is the forms' to give.
      gateway::GatewayError refused;
      // Rejecting with the selector's text ends the grid's load instead of leaving it waiting.
      refused.kind = gateway::GatewayError::Kind::Rejected;
      refused.text = selector.warning();
      promise.reject(std::move(refused));
      return promise.call();
    }
    auto* user = UserController::current();
    // The same user id rule as the controller's: 0 when there is no current user or no id.
    const auto req =
        relay_rules::transferRecordsRequest(user && user->userId() ? *user->userId() : 0, c_->account().investorid());
    gateway::onceGrpcStreamRequest(gateway::cmd::GET_TRANSFER_RECORD_REQ_CMD, req,
                                   *gateway::RelaySelector::fromValue(*selector),
                                   gateway::RequestOptions{.context = this})
        .then([promise](const goproto::quant::divozi_relay::GetTransferRecordRsp& rsp) {
          // Records beyond kPageSize are dropped.
          const int rows = std::min(rsp.infolist_size(), TransferRecords::kPageSize);
          promise.resolve(std::vector<TransferSerial>(rsp.infolist().begin(), rsp.infolist().begin() + rows));
        })
        .fail([promise](const gateway::GatewayError& e) { promise.reject(e); });
    return promise.call();
  }

 private:
  TransferController* c_;
};

TransferRecords::TransferRecords(TransferController* c, DataGridController<TransferSerial>* rows, QWidget* parent)
    : QWidget(parent), rows_(rows) {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  // Shared, so the item and header builders keep the same column list after the constructor
  // returns.
  auto columns = std::make_shared<std::vector<DataGridColumn<TransferSerial>>>();
  for (int col = 0; col < kColumns; ++col) {
    const auto& spec = kRecordColumns[col];
    // Only the first column, the transfer type, is fixed.
    columns->push_back({.width = spec.width,
                        .label = QString::fromUtf8(spec.label),
                        .cellBuilder =
                            [col](const TransferSerial* record) {
                              // A placeholder row until the records arrive.
                              return cellLabel(record ? recordCell(*record, col) : QStringLiteral("--"));
                            },
                        .fixed = col == 0,
                        .alignment = spec.alignment,
                        .padding = QMargins(8, 0, 8, 0)});
  }
  auto* group = new ScrollGroup(this);
  grid_ = new DataGrid<TransferSerial>(
      {
          .tag = QStringLiteral("transfer-records"),
          .controller = rows,
          .itemBuilder =
              [group, columns](const TransferSerial* record) {
                // A null record builds the placeholder row of "--" cells.
                return new DataGridItem<TransferSerial>(group, *columns, record);
              },
      },
      this);
  grid_->addTopWidget(new DataGridHeader<TransferSerial>(group, *columns));
  layout->addWidget(grid_, 1);
  // Every recordsChanged from the controller reloads the grid.
  connect(c, &TransferController::recordsChanged, this, &TransferRecords::reload);
}

void TransferRecords::reload() { rows_->requestReload(); }

int TransferRecords::rowCount() const { return rows_->itemCount(); }

// Also counts as loading until the first load has finished.
bool TransferRecords::loading() const { return rows_->loading() || !rows_->loaded(); }

QString TransferRecords::cellText(int row, int column) const {
  // A row outside the loaded items gives empty text.
  if (row < 0 || row >= rows_->itemCount()) return {};
  return recordCell(rows_->items()[std::size_t(row)], column);
}

// ---- Page ----

TransferPage::TransferPage(goproto::quant::db_model::UserAccountTradingInfo account, std::vector<int> recheckDelaysMs,
                           QWidget* parent)
    : Page(parent) {
  // The controller goes to useController, and the forms and records share the pointer it returns.
  c_ = useController(std::make_unique<TransferController>(std::move(account), std::move(recheckDelaysMs)));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->addWidget(new AppBar(QStringLiteral("转账"), this));
  tabs_ = new QTabBar(this);
  tabs_->setFixedHeight(kTransferTabBarHeight);
  tabs_->setExpanding(false);
  // The tab order matches the order in which views_ receives its widgets, so currentChanged's
  // index selects the view directly.
  for (const char* t : {"银行转期货", "期货转银行", "当日记录"}) tabs_->addTab(QString::fromUtf8(t));
  layout->addWidget(tabs_);
  body_ = new QStackedWidget(this);
  skeleton_ = new QWidget(body_);
  auto* skeletonLayout = new QVBoxLayout(skeleton_);
  skeletonLayout->setContentsMargins(16, 16, 16, 16);
  // Five grey bars stand in for the form rows while the registration loads.
  for (int i = 0; i < 5; ++i) {
    auto* bar = new QFrame(skeleton_);
    bar->setStyleSheet(QStringLiteral("background: rgba(128,128,128,0.18); border-radius: 4px;"));
    bar->setFixedSize(kFormWidth, 36);
    skeletonLayout->addWidget(bar);
  }
  skeletonLayout->addStretch();
  views_ = new QStackedWidget(body_);
  fromBank_ = new TransferForm(c_, true, views_);
  toBank_ = new TransferForm(c_, false, views_);
  records_ = new TransferRecords(c_, useController(std::make_unique<TransferRecordRows>(c_)), views_);
  views_->addWidget(fromBank_);
  views_->addWidget(toBank_);
  views_->addWidget(records_);
  failure_ = new LoadFailure(body_);
  failure_->setText(noDataText(true));
  // The failure view's retry goes straight to the controller's retry.
  connect(failure_, &LoadFailure::retry, c_, &TransferController::retry);
  body_->addWidget(skeleton_);
  body_->addWidget(views_);
  body_->addWidget(failure_);
  layout->addWidget(body_, 1);
  connect(tabs_, &QTabBar::currentChanged, views_, &QStackedWidget::setCurrentIndex);
  watch(
      body_,
      [this] {
        // loadFailed wins over loading, so a failure already shown stays while fetchRegistration
        // sets loading again on its automatic retries.
        body_->setCurrentWidget(c_->loadFailed() ? failure_
                                : c_->loading()  ? skeleton_
                                                 : static_cast<QWidget*>(views_));
      },
      c_->loading, c_->loadFailed);
}

bool TransferPage::isSkeleton() const { return body_->currentWidget() == skeleton_; }

}  // namespace velkan
