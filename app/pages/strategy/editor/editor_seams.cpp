/*
 * Supplies the strategy editor's account line and instrument chooser, either from factories that
 * other page groups register or from built-in widgets. Each factory lives in a function-local
 * static. A make call uses the factory when one is set, and otherwise builds a plain widget. The
 * built-in account line reads the trade home controller's current account and account list. The
 * built-in chooser looks up the typed code's record and reports the instrument with its exchange.
 */
#include "pages/strategy/editor/editor_seams.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>

#include "framework/registry.h"
#include "pages/trade/accounts/account_type_label.h"
#include "pages/trade/trade_home_controller.h"
#include "utils/fetch/fetch.h"
#include "utils/message_rules/records.h"

namespace velkan::strategy {
namespace {

AccountLineFactory& accountLineFactory() {
  // A function-local static is built on first use, so a factory set from another file's
  // registration never meets an unconstructed object.
  static AccountLineFactory f;
  return f;
}
InstrumentSelectFactory& instrumentSelectFactory() {
  static InstrumentSelectFactory f;
  return f;
}

QString accountText(const Account& a) {
  return QString::fromStdString(gateway::rules::records::accountTitle(a)) + QStringLiteral("  ") +
         QString::fromStdString(a.investorid());
}

}  // namespace

// Setting an empty function brings the built-in widget back, since the make call tests the factory
// before using it.
void setAccountLineFactory(AccountLineFactory factory) { accountLineFactory() = std::move(factory); }
void setInstrumentSelectFactory(InstrumentSelectFactory factory) { instrumentSelectFactory() = std::move(factory); }

// Stand-in: the fixed or current account with its badge; selectable, a choice of the accounts.
QWidget* makeAccountLine(const std::optional<Account>& fixed, bool selectable,
                         std::function<void(const std::optional<Account>&)> onChanged) {
  if (accountLineFactory()) return accountLineFactory()(fixed, selectable, std::move(onChanged));
  auto* line = new QWidget;
  line->setObjectName(QStringLiteral("accountLine"));
  auto* row = new QHBoxLayout(line);
  row->setContentsMargins(0, 0, 0, 0);
  auto* trade = Registry::findOrNull<TradeHomeController>();
  // A fixed account wins; otherwise the trade controller's current account is shown, if there is a
  // controller.
  std::optional<Account> shown = fixed;
  if (!shown && trade) shown = trade->currentAccount();
  // Without a trade controller there is no list to choose from, so even a selectable line is
  // read-only. The badge appears only when an account is known.
  if (!selectable || !trade) {
    if (shown) row->addWidget(new AccountTypeLabel(shown->accounttype()));
    row->addWidget(new QLabel(shown ? accountText(*shown) : QStringLiteral("请选择交易账户")), 1);
    return line;
  }
  auto* box = new QComboBox;
  box->setObjectName(QStringLiteral("accountChoice"));
  const auto accounts = trade->accountList();
  // Entry 0 is the prompt, so account i sits at index i + 1.
  box->addItem(QStringLiteral("请选择交易账户"));
  for (const auto& a : accounts) {
    box->addItem((a.accounttype() == 1 ? QStringLiteral("[模拟] ") : QStringLiteral("[实盘] ")) + accountText(a));
    // The account whose investor id matches is preselected; with no match the prompt stays
    // selected.
    if (shown && a.investorid() == shown->investorid()) box->setCurrentIndex(box->count() - 1);
  }
  // activated fires only on the user's choice. The lambda holds its own copy of the account list,
  // so indices match the entries even if the controller's list changes later.
  QObject::connect(box, &QComboBox::activated, line, [accounts, onChanged](int index) {
    // The prompt, or any index outside the list, reports no account.
    if (index <= 0 || index > int(accounts.size())) return onChanged(std::nullopt);
    onChanged(accounts[std::size_t(index - 1)]);
  });
  row->addWidget(box, 1);
  return line;
}

// Stand-in: the instrument code typed, looked up for its exchange when the typing ends.
QWidget* makeInstrumentSelect(const InstrumentCode& shown, std::function<void(const InstrumentCode&)> onChanged) {
  if (instrumentSelectFactory()) return instrumentSelectFactory()(shown, std::move(onChanged));
  auto* box = new QWidget;
  auto* row = new QHBoxLayout(box);
  row->setContentsMargins(0, 0, 0, 0);
  row->addWidget(new QLabel(QStringLiteral("合约")));
  auto* edit = new QLineEdit(QString::fromStdString(shown.instrumentid()));
  edit->setObjectName(QStringLiteral("instrumentCode"));
  edit->setPlaceholderText(QStringLiteral("合约代码"));
  auto* name = new QLabel(QString::fromStdString(shown.instrumentname()));
  row->addWidget(edit, 1);
  row->addWidget(name);
  QObject::connect(edit, &QLineEdit::editingFinished, edit, [edit, name, onChanged] {
    const auto code = edit->text().trimmed().toStdString();
    // An empty or blank code asks nothing and keeps the name shown.
    if (code.empty()) return;
    // The record of the code typed and no other; a reply that names other instruments chooses
    // nothing, and the trader is told it could not be read.
    fetch::fetchInstrumentRecord(code, edit, /*userStarted*/ true)
        .then([name, onChanged](const std::optional<goproto::quant::db_model::InstrumentInfo>& info) {
          // Without a record nothing is chosen and the name label keeps its earlier text.
          if (!info) return;
          // Only id, exchange, name and product class are carried into the chosen code.
          InstrumentCode chosen;
          chosen.set_instrumentid(info->instrumentid());
          chosen.set_exchangeid(info->exchangeid());
          chosen.set_instrumentname(info->instrumentname());
          chosen.set_productclass(info->productclass());
          name->setText(QString::fromStdString(info->instrumentname()));
          onChanged(chosen);
        });
  });
  return box;
}

}  // namespace velkan::strategy
