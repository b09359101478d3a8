/*
 * Keeps every plug-in slot in one static Slots record. The setters fill the slots. The make and
 * query functions call a filled slot, or else return a placeholder view, nullopt or false.
 * resetSeams returns everything to empty.
 */
#include "pages/quote_detail/page_seams.h"

#include <array>

namespace velkan::quote_detail {
namespace {

struct Slots {
  ChartFactory chart;
  // Indexed by the Panel enum's value, so the enum's order and kPanelCount must agree.
  std::array<PanelFactory, kPanelCount> panels;
  AccountLineFactory accountLine;
  InvestorIdSource investorId;
  ClearSelectedPosition clearPosition;
  OrderEntryInstrument orderEntry;
};

Slots& filled() {
  static Slots s;
  return s;
}

// The object name lets a caller tell a placeholder apart from a real view.
QWidget* emptyView(QWidget* parent, const char* name) {
  auto* view = new QWidget(parent);
  view->setObjectName(QString::fromLatin1(name));
  return view;
}

}  // namespace

void setChartFactory(ChartFactory factory) { filled().chart = std::move(factory); }
void setPanelFactory(Panel panel, PanelFactory factory) {
  filled().panels[static_cast<std::size_t>(panel)] = std::move(factory);
}
void setAccountLineFactory(AccountLineFactory factory) { filled().accountLine = std::move(factory); }
void setInvestorIdSource(InvestorIdSource source) { filled().investorId = std::move(source); }
void setClearSelectedPosition(ClearSelectedPosition clear) { filled().clearPosition = std::move(clear); }
void setOrderEntryInstrument(OrderEntryInstrument set) { filled().orderEntry = std::move(set); }
// Assigning a fresh Slots drops every stored function at once.
void resetSeams() { filled() = Slots{}; }

std::unique_ptr<QuoteChart> makeQuoteChart() {
  // Each call makes a new controller; nothing is cached between calls.
  if (filled().chart) return filled().chart();
  return std::make_unique<PlaceholderQuoteChart>();
}

QWidget* makePanel(Panel panel, const PanelOptions& options, QWidget* parent) {
  const PanelFactory& factory = filled().panels[static_cast<std::size_t>(panel)];
  // The index comes from the enum, so an out-of-range panel is not checked here.
  if (!factory) return emptyView(parent, "placeholderPanel");
  return factory(options, parent);
}

QWidget* makeAccountLine(QWidget* parent) {
  if (!filled().accountLine) return emptyView(parent, "placeholderAccountLine");
  return filled().accountLine(parent);
}

std::optional<std::string> currentInvestorId() {
  if (!filled().investorId) return std::nullopt;
  return filled().investorId();
}

// && short-circuits, so an empty slot gives false without being called.
bool clearSelectedPosition() { return filled().clearPosition && filled().clearPosition(); }

bool setOrderEntryInstrument(const goproto::quant::admin::InstrumentCodeInfo& code) {
  return filled().orderEntry && filled().orderEntry(code);
}

}  // namespace velkan::quote_detail
