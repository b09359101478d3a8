#pragma once
// Where the strategy editor meets components other page groups provide: the trading account
// line (with its account choice) and the instrument chooser of order entry, and the condition
// panels of a zero-code strategy. Each slot has a plain stand-in until its owner fills it.
//
//   // in the order-entry group's registration:
//   strategy::setInstrumentSelectFactory([](const auto& code, auto onChanged) { return new InstrumentSelect(...); });

#include <QWidget>
#include <functional>
#include <optional>

#include "goproto/quant/admin/admin.pb.h"
#include "goproto/quant/db_model/db_model.pb.h"
#include "goproto/quant/strategy/strategy.pb.h"

namespace velkan::strategy {

using Account = goproto::quant::db_model::UserAccountTradingInfo;
using InstrumentCode = goproto::quant::admin::InstrumentCodeInfo;

// (fixed account or none, selectable, on change) → the account line.
using AccountLineFactory =
    std::function<QWidget*(const std::optional<Account>&, bool, std::function<void(const std::optional<Account>&)>)>;
// (instrument shown, on change) → the instrument chooser labelled "合约".
using InstrumentSelectFactory =
    std::function<QWidget*(const InstrumentCode&, std::function<void(const InstrumentCode&)>)>;

void setAccountLineFactory(AccountLineFactory factory);
void setInstrumentSelectFactory(InstrumentSelectFactory factory);

QWidget* makeAccountLine(const std::optional<Account>& fixed, bool selectable,
                         std::function<void(const std::optional<Account>&)> onChanged);
QWidget* makeInstrumentSelect(const InstrumentCode& shown, std::function<void(const InstrumentCode&)> onChanged);

// The panel of one trigger list; `onChanged` runs after every edit inside it.
QWidget* makeConditionPanel(goproto::quant::strategy::Strategy* strategy,
                            google::protobuf::RepeatedPtrField<goproto::quant::strategy::StrategyCondition>* list,
                            goproto::quant::strategy::ConditionType kind, std::function<void()> onChanged);

}  // namespace velkan::strategy
