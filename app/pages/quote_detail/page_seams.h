#pragma once
// Where the quote detail page meets page groups that plug in later: the chart, the trading
// account in use, the positions table's selection, order entry and the four panels with the
// bottom bar's account line. Each is a slot the owning group fills when it registers; an empty
// slot gives a placeholder or "not registered", so the page works before its neighbours exist.
//
//   // in the trading group's registration:
//   quote_detail::setOrderEntryInstrument([](const InstrumentCodeInfo& code) {
//     auto* c = Registry::findOrNull<CreateOrderController>();
//     if (c) c->setInstrument(code);
//     return c != nullptr;
//   });

#include <QWidget>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "goproto/quant/admin/admin.pb.h"
#include "pages/quote_detail/quote_chart.h"

namespace velkan::quote_detail {

// The panels beside (wide) or under (narrow) the page, in their tab order.
enum class Panel { trade, strategy, tester, deepTest };
inline constexpr int kPanelCount = 4;

struct PanelOptions {
  bool compact = false;  // the narrow layout
};

using ChartFactory = std::function<std::unique_ptr<QuoteChart>()>;
// Views are made under the parent they stay in: moving a built view to another parent has the
// app's style sheet polish every widget of it again.
using PanelFactory = std::function<QWidget*(const PanelOptions&, QWidget* parent)>;
using AccountLineFactory = std::function<QWidget*(QWidget* parent)>;
using InvestorIdSource = std::function<std::optional<std::string>()>;
// Each returns false when its controller is not registered (nothing done).
using ClearSelectedPosition = std::function<bool()>;
using OrderEntryInstrument = std::function<bool(const goproto::quant::admin::InstrumentCodeInfo&)>;

void setChartFactory(ChartFactory factory);
void setPanelFactory(Panel panel, PanelFactory factory);
void setAccountLineFactory(AccountLineFactory factory);
void setInvestorIdSource(InvestorIdSource source);
void setClearSelectedPosition(ClearSelectedPosition clear);
void setOrderEntryInstrument(OrderEntryInstrument set);
// Empties every slot (tests).
void resetSeams();

// A new chart controller: the plugged-in chart, else the placeholder.
std::unique_ptr<QuoteChart> makeQuoteChart();
// The panel's view, owned by `parent`; an empty view while no group provides it.
QWidget* makePanel(Panel panel, const PanelOptions& options, QWidget* parent);
// The current trading account line of the narrow bottom bar; an empty view without one.
QWidget* makeAccountLine(QWidget* parent);
// The `InvestorID` of the trading account in use; none without trading accounts.
std::optional<std::string> currentInvestorId();
// Clears the positions table's selection; false when no positions table is registered.
bool clearSelectedPosition();
// Hands order entry an instrument; false when no order entry is registered.
bool setOrderEntryInstrument(const goproto::quant::admin::InstrumentCodeInfo& code);

}  // namespace velkan::quote_detail
