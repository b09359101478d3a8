#include "pages/strategy/indicators/indicator_edit_special.h"

#include <QHBoxLayout>
#include <QVBoxLayout>
#include <vector>

#include "model/enum_value.h"
#include "pages/strategy/indicators/signal_list_edit.h"
#include "pages/strategy/rules/strategy.h"
#include "widgets/form_field/number_field.h"

namespace velkan::strategy {

namespace rules = gateway::rules::strategy;

namespace {

// One parameter field: which template and field it edits, its label, the line it stands on.
struct Param {
  int config;  // 1 to 4: Config1 .. Config4
  const char* field;
  const char* label;
  int line;
  bool decimalKeys = false;  // a number keyboard with a point; the value is still whole
  bool real = false;         // a real number from 0 up, stored as typed
};

std::vector<Param> paramsOf(pb::IndicatorType type) {
  switch (type) {
    case pb::BIAS_MA:
    case pb::BIAS_EMA:
      return {{1, "M1", "均线周期参数", 0}};
    case pb::MA_CROSSOVER:
    case pb::EMA_CROSSOVER:
      return {{2, "M1", "均线 1", 0}, {2, "M2", "均线 2", 0}};
    case pb::BOLL:
      return {{4, "N1", "周期参数", 0}, {4, "N2", "带宽参数", 0, true, true}};
    case pb::MACD:
      return {{3, "N1", "长周期参数", 0}, {3, "N2", "短周期参数", 0}, {3, "N3", "移动平均周期参数", 1, true}};
    case pb::KDJ:
      return {{3, "N1", "计算周期", 0, true}, {3, "N2", "移动平均周期1", 1}, {3, "N3", "移动平均周期2", 1}};
    case pb::RSI:
    case pb::CCI:
    case pb::ATR:
      return {{1, "M1", "周期参数", 0}};
    default:  // OBV and Candle have no parameters; MA and EMA no editor at all
      return {};
  }
}

google::protobuf::Message* configOf(pb::Indicator& indicator, int config) {
  switch (config) {
    case 1:
      return indicator.mutable_config1();
    case 2:
      return indicator.mutable_config2();
    case 3:
      return indicator.mutable_config3();
    default:
      return indicator.mutable_config4();
  }
}

}  // namespace

IndicatorEditSpecial::IndicatorEditSpecial(pb::Indicator* indicator, QWidget* parent) : QWidget(parent) {
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  const pb::IndicatorType type = gateway::knownEnumValue(indicator->type());
  const std::span<const gateway::rules::Label> offered = rules::signalsOffered(type);
  if (offered.empty()) return;  // the plain averages: nothing to edit here
  QHBoxLayout* line = nullptr;
  int lineNumber = -1;
  for (const Param& p : paramsOf(type)) {
    if (p.line != lineNumber) {
      line = new QHBoxLayout;
      column->addLayout(line);
      lineNumber = p.line;
    }
    google::protobuf::Message* config = configOf(*indicator, p.config);
    auto report = [this](auto) { emit changed(); };
    QWidget* field;
    if (p.real) {
      field = new form::NumberField<double>(
          config, p.field, {.label = QString::fromUtf8(p.label), .min = 0, .decimal = true, .onChanged = report});
    } else {
      field = new form::NumberField<std::int32_t>(
          config, p.field,
          {.label = QString::fromUtf8(p.label), .min = 1, .decimal = p.decimalKeys, .onChanged = report});
    }
    line->addWidget(field, 1);
  }
  signals_ = new SignalListEdit(indicator, offered);
  connect(signals_, &SignalListEdit::changed, this, &IndicatorEditSpecial::changed);
  column->addWidget(signals_);
}

}  // namespace velkan::strategy
