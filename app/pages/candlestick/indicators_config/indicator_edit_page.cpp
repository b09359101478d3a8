/*
 * Edits a formula's definition (names, code, parameters, paint lines) on config_, a copy built by
 * rules::editableDefinition. Form fields are bound directly to config_'s messages by field name.
 * Parameter rows and paint blocks are rebuilt from config_ whenever an entry is added or removed.
 * A removed entry is extracted from its repeated field but kept alive until the row bound to it is
 * destroyed. submit() checks the login and the ranges, sends rules::formulaToSave's result as an
 * edit request, and on success asks the controller to fetch the indicators again and pops the
 * page.
 */
#include "pages/candlestick/indicators_config/indicator_edit_page.h"

#include <QFontDatabase>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "command/admin_commands.h"
#include "controllers/user_controller.h"
#include "framework/page.h"
#include "grpc/grpc_request.h"
#include "pages/candlestick/candlestick_chart_controller.h"
#include "pages/candlestick/indicator_rules.h"
#include "pages/candlestick/indicators_config/color_select.h"
#include "pages/candlestick/indicators_config/formula_page_frame.h"
#include "pages/candlestick/modal_bar.h"
#include "pages/candlestick/page_icons.h"
#include "utils/format/format.h"
#include "widgets/form_field/edit_field.h"
#include "widgets/form_field/number_field.h"
#include "widgets/form_field/switch_list_tile_field.h"
#include "widgets/notify.h"
#include "widgets/press_hold.h"

namespace velkan {

namespace pb = goproto::quant::indicator;
namespace rules = gateway::rules::indicator;
using form::EditField;
using form::NumberField;
using form::SwitchListTileField;

namespace {

// One fixed width for every block's enable switch, so the switch column lines up from block to
// block.
constexpr int kSwitchWidth = 76;

// The style sheet refers to palette roles, so the button follows the current palette's colours.
QPushButton* tonalButton(const QString& text) {
  auto* b = new QPushButton(text);
  b->setCursor(Qt::PointingHandCursor);
  b->setStyleSheet(
      QStringLiteral("QPushButton{background:palette(button);color:palette(button-text);border:none;"
                     "border-radius:18px;padding:8px 20px;}QPushButton:hover{background:palette(midlight);}"));
  return b;
}

// The icon is tinted once, from the context's text colour when the button is made.
QToolButton* removeButton(QWidget* context) {
  auto* b = new QToolButton;
  b->setIcon(candlestick_icons::remove(context->palette().color(QPalette::WindowText)));
  b->setIconSize({20, 20});
  b->setAutoRaise(true);
  b->setCursor(Qt::PointingHandCursor);
  b->setAccessibleName(QStringLiteral("删除"));
  return b;
}

// Rows rebuilt from inside one of their own buttons' handlers go later.
void dropRows(QVBoxLayout* layout, QList<QWidget*>& rows) {
  // Removing and hiding takes the row off screen at once. deleteLater defers the deletion to the
  // event loop, so a button whose handler is still running is not destroyed under it.
  for (QWidget* w : rows) {
    layout->removeWidget(w);
    w->hide();
    w->deleteLater();
  }
  rows.clear();
}

// Takes entry i out of the list; the row whose fields are bound to it goes later, so the entry
// lives until the row is gone.
template <class T>
void keepUntilGone(QWidget* row, google::protobuf::RepeatedPtrField<T>* list, int i) {
  // ExtractSubrange hands the element to the caller and shifts later entries down. Removing index
  // 1 of three leaves the old entries 0 and 2 at indexes 0 and 1.
  T* entry = nullptr;
  list->ExtractSubrange(i, 1, &entry);
  // The delete is tied to the old row's destroyed signal. That signal fires when dropRows'
  // deferred deletion runs, so the old row's fields never point at a freed message.
  QObject::connect(row, &QObject::destroyed, [entry] { delete entry; });
}

form::NumberFieldOptions<double> numberOptions(const QString& label) {
  // Every number field on this page uses a step of 1 and accepts decimals.
  return {.label = label, .step = 1, .decimal = true, .showZero = true};
}

}  // namespace

// config_ is built from the member formula_, not the moved-from parameter. This works only because
// formula_ and isCopy_ are declared before config_.
IndicatorEditPage::IndicatorEditPage(pb::KLineFormulaInfo formula, bool isCopy, QWidget* parent)
    : QWidget(parent),
      c_(Registry::find<CandlestickChartController>()),
      formula_(std::move(formula)),
      isCopy_(isCopy),
      config_(rules::editableDefinition(formula_, isCopy)) {
  const FormulaPageFrame frame = buildFormulaPageFrame(this, QStringLiteral("指标编辑"));
  bar_ = frame.bar;
  save_ = frame.save;
  // One request at a time: a second tap while the first is out would store a copy twice.
  onPress(save_, [this](PressHold hold) { submit(hold.releaser()); });
  QVBoxLayout* list = frame.list;

  // EditField binds to a message field by its name, so typing writes into config_ directly.
  list->addWidget(new EditField(&config_, "Name", {.label = QStringLiteral("指标名称"), .maxLines = 1}));
  list->addWidget(new EditField(&config_, "LongName", {.label = QStringLiteral("指标名称（中文）"), .maxLines = 1}));
  QFont mono = QFontDatabase::systemFont(QFontDatabase::FixedFont);
  mono.setPointSize(12);
  // The formula code gets the system fixed-width font and up to six lines.
  list->addWidget(new EditField(&config_, "Code", {.label = QStringLiteral("公式"), .maxLines = 6, .style = mono}));

  list->addWidget(hintLabel(QStringLiteral("参数配置"), this));
  params_ = new QVBoxLayout;
  params_->setSpacing(8);
  list->addLayout(params_);
  addParam_ = tonalButton(QStringLiteral("添加参数"));
  connect(addParam_, &QPushButton::clicked, this, [this] {
    // A new empty parameter is appended, then every row is rebuilt, because rows address entries
    // by position.
    config_.add_paramconfig();
    rebuildParams();
  });
  list->addWidget(addParam_, 0, Qt::AlignLeft);

  list->addWidget(hintLabel(QStringLiteral("绘图配置"), this));
  paints_ = new QVBoxLayout;
  paints_->setSpacing(8);
  list->addLayout(paints_);
  addPaint_ = tonalButton(QStringLiteral("添加绘图配置"));
  connect(addPaint_, &QPushButton::clicked, this, [this] {
    config_.add_paint();
    rebuildPaints();
  });
  list->addWidget(addPaint_, 0, Qt::AlignLeft);
  list->addStretch(1);

  // The constructor builds both lists once from the definition's existing entries.
  rebuildParams();
  rebuildPaints();
}

void IndicatorEditPage::rebuildParams() {
  // The old delete buttons belong to the rows being dropped, so their list is cleared with them.
  dropRows(params_, paramRows_);
  removeParams_.clear();
  for (int i = 0; i < config_.paramconfig_size(); ++i) {
    // The fields keep this pointer into config_. Every add or remove rebuilds all rows, so no row
    // outlives a change to its entry's position.
    pb::IndicatorParamConfig* param = config_.mutable_paramconfig(i);
    auto* row = new QWidget;
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(0, 0, 0, 0);
    line->addWidget(new EditField(param, "Name", {.label = QStringLiteral("参数名称"), .maxLines = 1}), 1);
    line->addWidget(new NumberField<double>(param, "Value", numberOptions(QStringLiteral("默认值"))), 1);
    QToolButton* remove = removeButton(this);
    // i matches the row's entry at click time, because any change to the list replaces all rows
    // with freshly indexed ones.
    connect(remove, &QToolButton::clicked, this, [this, i, row] {
      keepUntilGone(row, config_.mutable_paramconfig(), i);
      rebuildParams();
    });
    line->addWidget(remove);
    params_->addWidget(row);
    paramRows_.append(row);
    removeParams_.append(remove);
  }
}

void IndicatorEditPage::rebuildPaints() {
  dropRows(paints_, paintRows_);
  removePaints_.clear();
  for (int i = 0; i < config_.paint_size(); ++i) {
    // The same pointer rule as for parameters holds: any add or remove rebuilds every block, so
    // the pointers are refreshed.
    pb::IndicatorPaintConfig* paint = config_.mutable_paint(i);
    auto* block = new QWidget;
    auto* outer = new QVBoxLayout(block);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* sides = new QHBoxLayout;
    auto* fields = new QVBoxLayout;
    auto* first = new QHBoxLayout;
    first->addWidget(new EditField(paint, "Name", {.label = QStringLiteral("变量名"), .maxLines = 1}), 1);
    first->addWidget(new EditField(paint, "NameFormat", {.label = QStringLiteral("格式化"), .maxLines = 1}), 1);
    fields->addLayout(first);
    auto* second = new QHBoxLayout;
    second->addWidget(new NumberField<double>(paint, "StrokeWidth", numberOptions(QStringLiteral("线宽"))), 1);
    second->addWidget(new ColorSelect(paint), 1);
    auto* enable = new SwitchListTileField(paint, "Enable");
    enable->setFixedWidth(kSwitchWidth);
    second->addWidget(enable);
    fields->addLayout(second);
    sides->addLayout(fields, 1);
    QToolButton* remove = removeButton(this);
    connect(remove, &QToolButton::clicked, this, [this, i, block] {
      keepUntilGone(block, config_.mutable_paint(), i);
      rebuildPaints();
    });
    sides->addWidget(remove);
    outer->addLayout(sides);
    // A plain horizontal line in the Mid colour closes each block.
    auto* divider = new QFrame;
    divider->setFrameShape(QFrame::HLine);
    divider->setFrameShadow(QFrame::Plain);
    divider->setForegroundRole(QPalette::Mid);
    outer->addWidget(divider);
    paints_->addWidget(block);
    paintRows_.append(block);
    removePaints_.append(remove);
  }
}

void IndicatorEditPage::submit(std::function<void()> done) {
  // Without a logged-in user ID, the page warns and returns before building any request.
  const UserController* user = UserController::current();
  const std::optional<qint64> userId = user ? user->userId() : std::nullopt;
  if (!userId) {
    warningMessage(QStringLiteral("请先登录"));
    return;
  }
  // The definition is range-checked before sending. A warning stops here and leaves config_ as it
  // is.
  if (const auto warning = rules::definitionRangeWarning(config_)) {
    warningMessage(QString::fromStdString(*warning));
    return;
  }
  goproto::quant::admin::KLineFormulaEditReq req;
  *req.mutable_info() = rules::formulaToSave(formula_, config_, *userId, isCopy_);
  gateway::grpcRequest(gateway::cmd::KLINE_FORMULA_EDIT_REQ_CMD, req, {.context = this, .userStarted = true})
      .then([this](const goproto::quant::admin::KLineFormulaEditRsp&) {
        // The controller is asked to fetch the indicators again, then the page is popped if it
        // sits in a Navigator.
        c_.fetchIndicators();
        if (Navigator* n = Navigator::of(this)) n->pop();
      })
      .finally(std::move(done));
}

}  // namespace velkan
