/*
 * Edits one formula's per-user settings on config_, a copy of the stored entry. The constructor
 * looks up the user's entry by formula ID in the controller's indicatorsConfig and passes it
 * through rules::startUserConfig. It then builds one NumberInput2 per parameter and one switch,
 * width and colour row per paint without a type. Every input writes straight into config_ as it
 * changes. save() checks ranges, writes config_ into the controller's configuration under the
 * formula ID, saves and pops the page.
 */
#include "pages/candlestick/indicators_config/indicator_config_page.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "framework/page.h"
#include "pages/candlestick/candlestick_chart_controller.h"
#include "pages/candlestick/indicator_rules.h"
#include "pages/candlestick/indicators_config/color_select.h"
#include "pages/candlestick/indicators_config/formula_page_frame.h"
#include "pages/candlestick/indicators_config/number_input2.h"
#include "pages/candlestick/modal_bar.h"
#include "pages/candlestick/page_icons.h"
#include "utils/format/format.h"
#include "widgets/notify.h"

namespace velkan {

namespace pb = goproto::quant::indicator;
namespace rules = gateway::rules::indicator;

IndicatorConfigPage::IndicatorConfigPage(pb::KLineFormulaInfo formula, QWidget* parent)
    : QWidget(parent), c_(Registry::find<CandlestickChartController>()), formula_(std::move(formula)) {
  // A copy: edits left without saving must not reach the next save of the configuration.
  const auto& stored = c_.indicatorsConfig.userconfig();
  // With no stored entry for this ID, startUserConfig gets a default-constructed item.
  const auto it = stored.find(formula_.id());
  config_ =
      rules::startUserConfig(formula_.indicatorinfo(), it != stored.end() ? it->second : pb::IndicatorUserConfigItem());

  const FormulaPageFrame frame = buildFormulaPageFrame(this, QString::fromStdString(rules::formulaSettingsTitle(formula_)));
  bar_ = frame.bar;
  save_ = frame.save;
  connect(save_, &QToolButton::clicked, this, [this] { save(); });
  QVBoxLayout* list = frame.list;

  list->addWidget(hintLabel(QStringLiteral("参数配置"), this));
  for (const pb::IndicatorParamConfig& param : formula_.indicatorinfo().paramconfig()) {
    const std::string name = param.name();
    auto* row = new QHBoxLayout;
    row->addWidget(new QLabel(QString::fromStdString(name)), 1);
    const auto& values = config_.params();
    // A parameter missing from the entry shows 0. config_ gains a value for it only once the text
    // is edited, because the input's callback fires on text changes, not on construction.
    const double start = values.contains(name) ? values.at(name) : 0;
    // The name is captured by value, since the callback outlives this loop iteration.
    auto* input = new NumberInput2(start, [this, name](double v) { (*config_.mutable_params())[name] = v; });
    row->addWidget(input);
    list->addLayout(row);
    params_.append(input);
  }

  auto* table = new QGridLayout;
  table->setHorizontalSpacing(12);
  table->setVerticalSpacing(8);
  for (int k = 0; k < 3; ++k) table->setColumnStretch(k, 1);
  int r = 0;
  table->addWidget(hintLabel(QStringLiteral("指标线"), this), r, 0);
  table->addWidget(hintLabel(QStringLiteral("线宽"), this), r, 1);
  table->addWidget(hintLabel(QStringLiteral("颜色"), this), r, 2);
  for (int i = 0; i < config_.paint_size(); ++i) {
    // The lambdas below keep this pointer into config_'s paint list. Nothing on this page adds or
    // removes paints, so the pointer stays valid while the page lives.
    pb::IndicatorPaintConfig* paint = config_.mutable_paint(i);
    // Stick and histogram lines keep the formula's look.
    if (!paint->type().empty()) continue;
    // Row 0 holds the headings, and r grows only for shown paints. With paints [plain, stick,
    // plain], the table gets rows 1 and 2 for indexes 0 and 2.
    ++r;
    auto* enable = new QCheckBox(QString::fromStdString(paint->name()));
    enable->setChecked(paint->enable());
    connect(enable, &QCheckBox::toggled, this, [paint](bool on) { paint->set_enable(on); });
    auto* width = new NumberInput2(paint->strokewidth(), [paint](double v) { paint->set_strokewidth(v); });
    auto* color = new ColorSelect(paint);
    table->addWidget(enable, r, 0);
    table->addWidget(width, r, 1);
    table->addWidget(color, r, 2);
    // index is kept because skipped paints make the row order differ from the position in
    // config().paint().
    paints_.append({i, enable, width, color});
  }
  list->addSpacing(8);
  list->addLayout(table);
  list->addStretch(1);
}

// On a range warning, config_ and the page are left as they are, so the user can correct the
// values and save again.
void IndicatorConfigPage::save() {
  // Kept in range: a parameter the formula cannot take, or a width that hides the line, is
  // refused here rather than stored.
  if (const auto warning = rules::userConfigRangeWarning(formula_.indicatorinfo(), config_))
    return warningMessage(QString::fromStdString(*warning));
  (*c_.indicatorsConfig.mutable_userconfig())[formula_.id()] = config_;
  // Notifies the chart, which parses the formula again only when its parameters changed.
  c_.saveIndicatorsConfig();
  // The page is popped only when it sits in a Navigator; otherwise it stays open after saving.
  if (Navigator* n = Navigator::of(this)) n->pop();
}

}  // namespace velkan
