/*
 * The form of the strategy editor: it draws the request held by StrategyEditController, passes the
 * user's edits back into it, and answers the controller's agreement and version-conflict
 * questions. The constructor builds a bar (back, test, save) above a stacked body that holds
 * either the Skeleton made from the scroll area around formHost_, or the load-failure view.
 * Watches tie `rebuilds` to buildForm, `instrumentInfo` to refreshInstrumentSelect, and every
 * other state change to updateVisibility. buildForm records each row in rows_ with an optional
 * predicate, and updateVisibility shows a row exactly when its predicate holds. Leaving the page,
 * by back() or by closing the window, first closes an open editor window, then asks for
 * confirmation when dirty(); leaving_ then lets the final close pass.
 */
#include "pages/strategy/editor/strategy_edit_page.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QFutureWatcher>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include "framework/focus_return.h"
#include "framework/overlay.h"
#include "framework/storage.h"
#include "pages/agreement/agreement_page.h"
#include "pages/strategy/code_editor/code_editor.h"
#include "pages/strategy/conditions/condition_forms.h"
#include "pages/strategy/conditions/strategy_condition_list.h"
#include "pages/strategy/editor/editor_seams.h"
#include "pages/strategy/editor_server/editor_window.h"
#include "pages/strategy/list/my_strategy_list_controller.h"
#include "pages/strategy/list/quote_detail_link.h"
#include "pages/strategy/rules/strategy.h"
#include "pages/trade/trade_home_controller.h"
#include "utils/format/format.h"
#include "widgets/busy_button.h"
#include "widgets/form_field/date_time_field.h"
#include "widgets/form_field/dropdown_menu_field.h"
#include "widgets/form_field/edit_field.h"
#include "widgets/form_field/number_field.h"
#include "widgets/form_field/radio_field.h"
#include "widgets/form_field/seconds_field.h"
#include "widgets/form_field/switch_list_tile_field.h"
#include "widgets/form_field/time_field.h"
#include "widgets/line_icons.h"
#include "widgets/load_failure.h"
#include "widgets/notify.h"
#include "widgets/paint_helpers.h"
#include "widgets/press_hold.h"
#include "widgets/skeleton.h"

namespace velkan {

namespace spb = goproto::quant::strategy;
namespace rules = gateway::rules::strategy;
using namespace form;

namespace {

// The form's link and the agreement dialog both open the agreement page with this same file and
// title.
constexpr const char* kAgreementFile = "AI 策略使用风险声明.html";
constexpr const char* kAgreementTitle = "AI 策略使用风险声明";

// Turns rule labels into the (value, text) pairs that the dropdown and radio fields take. Each
// code is cast to T, and the text is read as UTF-8 with its explicit length, so it needs no
// terminating null.
template <class T>
std::vector<std::pair<T, QString>> itemsOf(std::span<const gateway::rules::Label> labels) {
  std::vector<std::pair<T, QString>> out;
  for (const auto& l : labels)
    out.emplace_back(static_cast<T>(l.code), QString::fromUtf8(l.text.data(), qsizetype(l.text.size())));
  return out;
}

// A label drawn in the palette's placeholder-text colour, used for hints. Its text is empty by
// default; updateVisibility fills in the available-funds and margin hints later.
QLabel* hintLabel(const QString& text = {}) {
  auto* l = new QLabel(text);
  QPalette p = l->palette();
  p.setColor(QPalette::WindowText, p.color(QPalette::PlaceholderText));
  l->setPalette(p);
  return l;
}

// Sharing rights: user IDs up to a bound, or one of a list, both settings.
struct SharingRights {
  // Users whose ID is from 1 up to this bound may share. The default of 0, used when the setting
  // is absent, admits nobody by ID.
  qint64 maxUserId = 0;
  // A second bound that applies only to the sharing description row, on top of the right to share.
  qint64 maxDescriptionUserId = 0;
  // Users listed here may share whatever their ID is.
  QList<qint64> extraUsers;
};
// Read on every buildForm, so a changed setting takes effect at the next rebuild. A list entry
// that is not a number becomes 0 through toLongLong.
SharingRights sharingRights() {
  auto& s = storage();
  SharingRights r;
  r.maxUserId = s.value(QStringLiteral("strategySharingMaxUserId"), 0).toLongLong();
  r.maxDescriptionUserId = s.value(QStringLiteral("strategySharingDescriptionMaxUserId"), 0).toLongLong();
  for (const auto& v : s.value(QStringLiteral("strategySharingUserIds")).toStringList()) r.extraUsers << v.toLongLong();
  return r;
}

// Calls `then` with the confirm dialog's answer once its future finishes. Because the watcher is
// parented to `context` and the connection is made on it, destroying `context` first means `then`
// never runs. The result is read before deleteLater, while the watcher is still alive.
void whenConfirmed(QObject* context, ConfirmOptions options, std::function<void(bool)> then) {
  auto* watcher = new QFutureWatcher<bool>(context);
  QObject::connect(watcher, &QFutureWatcher<bool>::finished, context, [watcher, then = std::move(then)] {
    const bool ok = watcher->result();
    watcher->deleteLater();
    then(ok);
  });
  watcher->setFuture(confirm(std::move(options)));
}

}  // namespace

StrategyEditPage::StrategyEditPage(std::optional<StrategyEditController::Req> req,
                                   StrategyEditController::Settings settings, QWidget* parent)
    : Page(parent) {
  setObjectName(QStringLiteral("strategyEditPage"));
  // The key includes this page's address, so two editor pages open at the same time each get their
  // own controller.
  c_ = useController(std::make_unique<StrategyEditController>(std::move(req), settings),
                     QStringLiteral("edit-%1").arg(quintptr(this)));
  // Both questions are wired before init(), so even the first save already reaches this page's
  // dialogs.
  c_->askAgreement = [this](std::function<void(bool)> answer) { askAgreement(std::move(answer)); };
  c_->onConflict = [this] { showConflict(); };

  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  auto* bar = new QWidget;
  bar->setObjectName(QStringLiteral("editorBar"));
  auto* barRow = new QHBoxLayout(bar);
  barRow->setContentsMargins(8, 4, 8, 4);
  auto* backButton = new QToolButton;
  backButton->setObjectName(QStringLiteral("backButton"));
  backButton->setIcon(icons::back());
  backButton->setIconSize({24, 24});
  backButton->setAutoRaise(true);
  connect(backButton, &QToolButton::clicked, this, &StrategyEditPage::back);
  title_ = new QLabel;
  title_->setObjectName(QStringLiteral("editorTitle"));
  QFont titleFont = paint::scaledFont(title_->font(), 1.2);
  titleFont.setBold(true);
  title_->setFont(titleFont);
  test_ = new QPushButton(QStringLiteral("测试"));
  test_->setObjectName(QStringLiteral("testButton"));
  // Saves, then starts a quick test of the saved strategy (also when the save stopped: the test
  // runs on the copy the gateway holds).
  connect(test_, &QPushButton::clicked, this, [this] {
    // back is false, so no success message is shown. The lambda reads the strategy when the save
    // has ended, not when the button was pressed. The button is visible only for a saved strategy,
    // because of id() > 0 in updateVisibility. If no MyStrategyListController is registered, no
    // test is started.
    c_->submit(false, [this] {
      auto* list = Registry::findOrNull<MyStrategyListController>();
      if (!list) return;
      const auto& main = c_->req().mainconfig();
      goproto::quant::db_model::AiStrategyInfo info;
      info.set_id(main.id());
      info.set_strategylabel(main.label());
      info.set_instrumentid(main.instrumentid());
      info.set_exchangeid(main.exchangeid());
      info.set_strategymode(main.strategymode());
      list->startTest(info, {.confirmText = QStringLiteral("保存并测试")});
    });
  });
  save_ = new QPushButton(QStringLiteral("保存"));
  save_->setObjectName(QStringLiteral("saveButton"));
  connect(save_, &QPushButton::clicked, this, [this] { c_->submit(true); });
  barRow->addWidget(backButton);
  barRow->addWidget(title_, 1);
  barRow->addWidget(test_);
  barRow->addWidget(save_);
  column->addWidget(bar);

  // Two pages: skeleton_, which holds the form or its loading placeholder, and errorView_.
  // updateVisibility chooses between them according to loadError.
  body_ = new QStackedWidget;
  formHost_ = new QWidget;
  auto* hostLayout = new QVBoxLayout(formHost_);
  hostLayout->setContentsMargins(0, 0, 0, 0);
  auto* scroll = new QScrollArea;
  scroll->setWidgetResizable(true);
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setWidget(formHost_);
  skeleton_ = new Skeleton(scroll);
  body_->addWidget(skeleton_);
  errorView_ = new LoadFailure;
  errorView_->setObjectName(QStringLiteral("loadError"));
  // Retry simply runs init again; the controller loads again after a failure.
  connect(errorView_, &LoadFailure::retry, this, [this] { c_->init(); });
  body_->addWidget(errorView_);
  column->addWidget(body_, 1);

  // A new request object, or a new version after a save, rebuilds the whole form.
  watch(
      this, [this] { buildForm(); }, c_->rebuilds);
  // New instrument information replaces only the instrument chooser, so the rest of the form keeps
  // its widgets and focus.
  watch(
      this, [this] { refreshInstrumentSelect(); }, c_->instrumentInfo);
  // Any of these changes can alter a row's predicate, the title, the buttons or the hints, so they
  // all go through the single updateVisibility.
  watch(
      this, [this] { updateVisibility(); }, c_->revision, c_->loading, c_->saving, c_->loadError, c_->agreed,
      c_->fixedAccountStat);
  if (auto* trade = Registry::findOrNull<TradeHomeController>()) {
    // 可用资金 shows the account's figures: they are refreshed while the editor is on screen.
    attach(trade);
    watch(
        this, [this] { updateVisibility(); }, trade->assetsInfo);
  }
  // Runs last, after the watches exist, so the state changes that loading makes reach the view.
  c_->init();
}

StrategyEditPage::~StrategyEditPage() {
  // The window's last edits, still on their way, find nothing to write into.
  if (editorWindow_) {
    // Detached before it is closed, so whatever the window sends while closing is not written into
    // this page's request.
    editorWindow_->detach();
    editorWindow_->close();
  }
}

// The page may be shown inside a different top-level window than before. The filter moves to the
// current window, so only the close of the window that holds the page is watched.
void StrategyEditPage::showEvent(QShowEvent* event) {
  Page::showEvent(event);
  if (QWidget* w = window(); w != window_) {
    if (window_) window_->removeEventFilter(this);
    window_ = w;
    w->installEventFilter(this);
  }
}

// Only this page's window is intercepted, and only while the page is visible and not already
// leaving. While an editor window is open, the close is ignored; once the editor window has
// closed, the window is closed again, and this filter runs once more with no editor window. If
// there are no unsaved changes the close passes; otherwise it is held and a confirmation is asked.
bool StrategyEditPage::eventFilter(QObject* watched, QEvent* event) {
  // Closing the window is leaving the page as well.
  if (watched != window_ || event->type() != QEvent::Close || leaving_ || !isVisible())
    return Page::eventFilter(watched, event);
  // The edits the editor window has not sent yet count: it closes first, then this window again.
  const bool waiting = closeEditorWindowFirst([this] {
    if (window_) window_->close();
  });
  // Handing the event on lets the window close.
  if (!waiting && !c_->dirty()) return Page::eventFilter(watched, event);
  // Ignoring the event and returning true keeps the window open while the editor window closes or
  // the dialog is open.
  event->ignore();
  // asking_ is shared with back(), so a second close or back press while the dialog is open shows
  // no second dialog.
  if (!waiting && !asking_) {
    asking_ = true;
    whenConfirmed(this, {.title = QStringLiteral("修改未保存，确认返回?")}, [this](bool ok) {
      asking_ = false;
      if (!ok) return;
      // Set before closing, so when the close comes back through this filter it passes straight
      // through.
      leaving_ = true;
      if (window_) window_->close();
    });
  }
  return true;
}

// While an editor window is open, back() runs again only after that window has closed, when the
// edits it sent may have made the page dirty.
void StrategyEditPage::back() {
  // The edits the editor window has not sent yet are part of what would be lost.
  if (closeEditorWindowFirst([this] { back(); })) return;
  // With nothing unsaved, the page leaves without asking.
  if (!c_->dirty()) return leave();
  if (asking_) return;
  asking_ = true;
  whenConfirmed(this, {.title = QStringLiteral("修改未保存，确认返回?")}, [this](bool ok) {
    asking_ = false;
    if (ok) leave();
  });
}

// Returns true when the caller must stop and wait; `then` runs later. A request made while a close
// is already under way also gets true, but its `then` is not kept: only the first caller's
// continuation runs.
bool StrategyEditPage::closeEditorWindowFirst(std::function<void()> then) {
  if (!editorWindow_) return false;
  if (closingWindow_) return true;
  closingWindow_ = true;
  // Goes on once the window's close has ended, not inside it.
  connect(
      editorWindow_, &WebViewWindow::closed, this,
      [this, then = std::move(then)] {
        closingWindow_ = false;
        // Cleared before `then` runs, so the retried back() or window close sees no editor window
        // and goes on.
        editorWindow_ = nullptr;
        then();
      },
      Qt::QueuedConnection);
  editorWindow_->close();
  return true;
}

void StrategyEditPage::leave() {
  // Set before the pop, so the window's close filter no longer holds the page back once it has
  // decided to go.
  leaving_ = true;
  pop(this);
}

// The first row with that name decides the answer. isHidden reflects only the row's own visibility
// flag, so the answer holds even while the page itself is off screen.
bool StrategyEditPage::rowShown(const QString& name) const {
  for (const auto& r : rows_)
    if (r.name == name && r.widget) return !r.widget->isHidden();
  return false;
}

// The object name lets a row be found again by name. An empty `when` means the row is always
// shown.
QWidget* StrategyEditPage::addRow(QVBoxLayout* column, QWidget* row, const QString& name, std::function<bool()> when) {
  row->setObjectName(name);
  column->addWidget(row);
  rows_.push_back({row, name, std::move(when)});
  return row;
}

// Rebuilds everything from scratch. rows_ is cleared first because its widgets die with the old
// form_, and code_ is nulled for the same reason before form_ is deleted.
void StrategyEditPage::buildForm() {
  rows_.clear();
  // The window edits the script of the request it was opened on; one loaded anew replaces it.
  if (editorWindow_ && editorReq_ != &c_->req()) {
    editorWindow_->detach();
    editorWindow_->close();
  }
  code_ = nullptr;
  delete form_;
  form_ = new QWidget;
  form_->setObjectName(QStringLiteral("editorForm"));
  formHost_->layout()->addWidget(form_);
  auto* column = new QVBoxLayout(form_);
  column->setContentsMargins(16, 8, 16, 16);
  column->setSpacing(8);
  auto& req = c_->req();
  // The fields are bound to this Strategy by field name and write into the request in place; there
  // is no copy to commit.
  spb::Strategy* main = req.mutable_mainconfig();
  // Bumps revision, which updateVisibility watches. Fields whose value feeds another row's
  // predicate or a hint pass this as their onChanged.
  const auto redraw = [this] { c_->changed(); };

  // Section 1: the account.
  const bool fixed = main->id() > 0 && !main->investorid().empty();
  QWidget* account =
      strategy::makeAccountLine(fixed ? c_->fixedAccount() : std::nullopt, !fixed,
                                [this](const std::optional<strategy::Account>& a) { c_->chooseAccount(a); });
  // Order entry's line is a button, sized by a button's one line of text rather than by its two
  // lines and badge; only its choosing form asks for more. Once saved the account is fixed, and
  // the line would be squeezed, its badge cut off.
  if (QLayout* lines = account->layout()) account->setMinimumHeight(lines->totalSizeHint().height());
  addRow(column, account, QStringLiteral("account"));
  available_ = hintLabel();
  addRow(column, available_, QStringLiteral("availableFunds"));

  // Section 2: the main fields.
  instrumentRow_ = addRow(column, makeInstrumentSelect(), QStringLiteral("instrument"));
  addRow(column,
         new EditField(
             main, "Label",
             {.label = QStringLiteral("标签"), .maxLines = 1, .onChanged = [redraw](const QString&) { redraw(); }}),
         QStringLiteral("label"));
  addRow(column,
         new NumberField<double>(main, "Investment",
                                 {.label = QStringLiteral("投资额"),
                                  .min = 0,
                                  .step = 1,
                                  .decimal = true,
                                  .onChanged = [redraw](double) { redraw(); },
                                  .showZero = true}),
         QStringLiteral("investment"));
  addRow(column,
         new NumberField<double>(main, "OpenRatio",
                                 {.label = QStringLiteral("总开仓比例"),
                                  .suffixText = QStringLiteral("%"),
                                  .min = 0,
                                  .step = 1,
                                  .decimal = true,
                                  .onChanged = [redraw](double) { redraw(); },
                                  .showZero = true}),
         QStringLiteral("openRatio"));
  marginHint_ = hintLabel();
  marginHint_->setAlignment(Qt::AlignRight);
  // The text is written by updateVisibility. Whenever maxContracts has no value the row is hidden,
  // so any stale text is never visible.
  addRow(column, marginHint_, QStringLiteral("marginHint"), [this] { return c_->maxContracts().has_value(); });
  addRow(column,
         new NumberField<double>(main, "StopLossRatio",
                                 {.label = QStringLiteral("接受亏损比"),
                                  .suffixText = QStringLiteral("%"),
                                  .step = 1,
                                  .decimal = true,
                                  .onChanged = [redraw](double) { redraw(); },
                                  .showZero = true}),
         QStringLiteral("stopLossRatio"));
  // Read once at build time: the mode and direction fields stay read-only, or editable, until the
  // next rebuild.
  const bool encrypted = main->isencrypted();
  addRow(column,
         new DropdownMenuField<spb::StrategyMode>(
             main, "StrategyMode",
             {.label = QStringLiteral("模式"),
              .items = itemsOf<spb::StrategyMode>(rules::strategyModeLabels()),
              .onChanged = [this](spb::StrategyMode mode) -> std::optional<bool> {
                // The window posts its text in the language it was opened with for as long as it is
                // open: another mode would be saved with that text.
                if (editorWindow_) {
                  warningMessage(QStringLiteral("代码正在新窗口中编辑，请先关闭该窗口再切换模式"));
                  return false;
                }
                // Both branches return false; the mode itself changes only through the
                // controller's setMode.
                c_->setMode(mode);
                return false;
              },
              .readOnly = encrypted}),
         QStringLiteral("mode"));
  // The buy direction row is shown only in ZeroCode mode.
  addRow(column,
         new RadioField<spb::BuyDirection>(main, "OpenBuyDirection",
                                           {.options = itemsOf<spb::BuyDirection>(rules::buyDirectionLabels()),
                                            .onChanged = [redraw](spb::BuyDirection) -> std::optional<bool> {
                                              redraw();
                                              return std::nullopt;
                                            },
                                            .readOnly = encrypted}),
         QStringLiteral("direction"), [this] { return c_->req().mainconfig().strategymode() == spb::ZeroCode; });
  addRow(column, hintLabel(QStringLiteral("策略代码已被加密！")), QStringLiteral("encrypted"),
         [this] { return c_->req().mainconfig().isencrypted(); });

  // Section 3: the code panel.
  const auto scriptMode = [this] {
    const auto& m = c_->req().mainconfig();
    return m.strategymode() != spb::ZeroCode && !m.isencrypted();
  };
  auto* codeHeader = new QWidget;
  auto* codeRow = new QHBoxLayout(codeHeader);
  codeRow->setContentsMargins(0, 0, 0, 0);
  codeRow->addWidget(new QLabel(QStringLiteral("代码")));
  codeRow->addStretch(1);
  auto* window = new QToolButton;
  window->setObjectName(QStringLiteral("openEditorWindow"));
  window->setToolTip(QStringLiteral("在新窗口中编辑"));
  window->setIcon(icons::openInWindow());
  connect(window, &QToolButton::clicked, this, &StrategyEditPage::openEditorWindow);
  auto* fold = new QToolButton;
  fold->setObjectName(QStringLiteral("foldCode"));
  connect(fold, &QToolButton::clicked, this, [this] {
    // codeExpanded_ is a page member and buildForm does not reset it, so the folded or expanded
    // state survives rebuilds.
    codeExpanded_ = !codeExpanded_;
    updateVisibility();
  });
  codeRow->addWidget(window);
  codeRow->addWidget(fold);
  addRow(column, codeHeader, QStringLiteral("codeHeader"), scriptMode);
  // Bound to the strategy itself. updateVisibility passes the strategy to it again whenever it is
  // visible.
  code_ = new CodeEditor(*main);
  code_->setMinimumHeight(320);
  addRow(column, code_, QStringLiteral("code"), [this, scriptMode] { return scriptMode() && codeExpanded_; });

  // Section 4: the four trigger lists.
  const auto zeroCode = [this] {
    const auto& m = c_->req().mainconfig();
    return m.strategymode() == spb::ZeroCode && !m.isencrypted();
  };
  // Each trigger list is paired with its condition type. The row name adds the enum's integer
  // value, so each of the four panels gets a distinct name.
  const std::pair<google::protobuf::RepeatedPtrField<spb::StrategyCondition>*, spb::ConditionType> lists[] = {
      {req.mutable_opencondition(), spb::OPEN_TRIGGER},
      {req.mutable_closecondition(), spb::CLOSE_TRIGGER},
      {req.mutable_stoplosscondition(), spb::STOP_LOSS_TRIGGER},
      {req.mutable_takeprofitcondition(), spb::TAKE_PROFIT_TRIGGER}};
  for (const auto& [list, kind] : lists)
    addRow(column, strategy::makeConditionPanel(main, list, kind, redraw),
           QStringLiteral("conditions%1").arg(int(kind)), zeroCode);

  // Section 5: trading and order settings.
  auto* times = new QWidget;
  auto* timesRow = new QHBoxLayout(times);
  timesRow->setContentsMargins(0, 0, 0, 0);
  timesRow->addWidget(new DateTimeField(main, "StartTradingTime",
                                        {.label = QStringLiteral("开始交易时间"),
                                         .withTime = true,
                                         .clearable = true,
                                         .onChanged = [redraw](const QDateTime&) { redraw(); }}));
  timesRow->addWidget(new DateTimeField(main, "EndTradingTime",
                                        {.label = QStringLiteral("结束交易时间"),
                                         .withTime = true,
                                         .clearable = true,
                                         .onChanged = [redraw](const QDateTime&) { redraw(); }}));
  addRow(column, times, QStringLiteral("tradingTimes"));
  // Evaluated when a predicate runs, not at build time, so the month-switch and option rows follow
  // information that arrives after the form was built.
  const auto productClass = [this] { return c_->instrumentInfo().productclass(); };
  addRow(column,
         new SwitchListTileField(main, "OpenOrderAutoCancel",
                                 {.label = QStringLiteral("开仓自动撤单"),
                                  .onChanged = [redraw](bool) { redraw(); },
                                  .wikiKey = QStringLiteral("blog/63")}),
         QStringLiteral("openAutoCancel"));
  addRow(column,
         new SecondsField(
             main, "OpenOrderAutoCancelTime",
             {.label = QStringLiteral("开仓自动撤单时间"), .onChanged = [redraw](std::int32_t) { redraw(); }}),
         QStringLiteral("openAutoCancelTime"), [this] { return c_->req().mainconfig().openorderautocancel(); });
  addRow(column,
         new SwitchListTileField(main, "CloseOrderAutoCancel",
                                 {.label = QStringLiteral("平仓自动撤单"),
                                  .onChanged = [redraw](bool) { redraw(); },
                                  .wikiKey = QStringLiteral("blog/63")}),
         QStringLiteral("closeAutoCancel"));
  addRow(column,
         new SecondsField(
             main, "CloseOrderAutoCancelTime",
             {.label = QStringLiteral("平仓自动撤单时间"), .onChanged = [redraw](std::int32_t) { redraw(); }}),
         QStringLiteral("closeAutoCancelTime"), [this] { return c_->req().mainconfig().closeorderautocancel(); });
  addRow(column,
         new SwitchListTileField(main, "MonthSwitch",
                                 {.label = QStringLiteral("自动换月"),
                                  .onChanged =
                                      [this](bool on) {
                                        // The switch goes through rules::setMonthSwitch on the
                                        // controller's current request rather than a plain field
                                        // write, and changed() then redraws the rows that depend
                                        // on monthswitch.
                                        rules::setMonthSwitch(*c_->req().mutable_mainconfig(), on);
                                        c_->changed();
                                      },
                                  .wikiKey = QStringLiteral("blog/64")}),
         QStringLiteral("monthSwitch"), [productClass] { return rules::offersMonthSwitch(productClass()); });
  const auto monthSwitch = [this] { return c_->req().mainconfig().monthswitch(); };
  addRow(column,
         new DropdownMenuField<std::int32_t>(main, "OpContractType",
                                             {.items = itemsOf<std::int32_t>(rules::contractTypeLabels()),
                                              .onChanged = [redraw](std::int32_t) -> std::optional<bool> {
                                                redraw();
                                                return std::nullopt;
                                              }}),
         QStringLiteral("contractType"),
         [monthSwitch, productClass] { return monthSwitch() && rules::offersContractChoice(productClass()); });
  // The option rows need both the month switch and a product class that offers the option choice.
  const auto optionBlock = [monthSwitch, productClass] {
    return monthSwitch() && rules::offersOptionChoice(productClass());
  };
  addRow(column,
         new DropdownMenuField<spb::OptionValueType>(
             main, "OptionValueType",
             {.label = QStringLiteral("挑选方式"),
              .items = itemsOf<spb::OptionValueType>(rules::optionValueTypeLabels()),
              .onChanged = [redraw](spb::OptionValueType) -> std::optional<bool> {
                redraw();
                return std::nullopt;
              }}),
         QStringLiteral("optionValueType"), optionBlock);
  auto* range = new QWidget;
  auto* rangeRow = new QHBoxLayout(range);
  rangeRow->setContentsMargins(0, 0, 0, 0);
  rangeRow->addWidget(new NumberField<double>(
      main, "OptionRangeStart", {.label = QStringLiteral("最小价格"), .min = 0, .step = 1, .decimal = true}));
  rangeRow->addWidget(new QLabel(QStringLiteral("~")));
  rangeRow->addWidget(new NumberField<double>(
      main, "OptionRangeEnd", {.label = QStringLiteral("最大价格"), .min = 0, .step = 1, .decimal = true}));
  // The price range is shown only for RangeMoney. Its fields have no onChanged because none of the
  // shown predicates read them.
  addRow(column, range, QStringLiteral("optionRange"),
         [this, optionBlock] { return optionBlock() && c_->req().mainconfig().optionvaluetype() == spb::RangeMoney; });
  addRow(column,
         new NumberField<std::int32_t>(
             main, "OptionPos",
             {.label = QStringLiteral("顺序"), .min = 0, .step = 1, .onChanged = [redraw](std::int32_t) { redraw(); }}),
         QStringLiteral("optionPos"), optionBlock);
  addRow(column,
         new DropdownMenuField<spb::OptionMonthOrder>(
             main, "OptionMonthOrder",
             {.label = QStringLiteral("月份"),
              .items = itemsOf<spb::OptionMonthOrder>(rules::optionMonthOrderLabels()),
              .onChanged = [redraw](spb::OptionMonthOrder) -> std::optional<bool> {
                redraw();
                return std::nullopt;
              }}),
         QStringLiteral("optionMonth"), optionBlock);
  addRow(column,
         new NumberField<std::int32_t>(main, "OptionBeforeExpireDays",
                                       {.label = QStringLiteral("到期日期前N天换月"),
                                        .min = 0,
                                        .step = 1,
                                        .onChanged = [redraw](std::int32_t) { redraw(); }}),
         QStringLiteral("optionBeforeExpire"), optionBlock);
  addRow(column, new TimeField(main, "OptionSwitchTime", {.label = QStringLiteral("切换时间")}),
         QStringLiteral("optionSwitchTime"), optionBlock);
  addRow(column,
         new SwitchListTileField(main, "IsAlgoOrder",
                                 {.label = QStringLiteral("拆单"),
                                  .onChanged =
                                      [this](bool on) {
                                        // Goes through rules::setAlgoOrder in the same way as the
                                        // month switch; the algorithm row depends on isalgoorder.
                                        rules::setAlgoOrder(*c_->req().mutable_mainconfig(), on);
                                        c_->changed();
                                      },
                                  .wikiKey = QStringLiteral("blog/40")}),
         QStringLiteral("algoOrder"));
  // There is exactly one choice, the split algorithm from the rules, and the row is shown only
  // while algo orders are on.
  addRow(column,
         new DropdownMenuField<QString>(main, "AlgoName",
                                        {.items = {{QString::fromUtf8(rules::kSplitAlgorithm.data()),
                                                    QString::fromUtf8(rules::kSplitAlgorithmLabel.data(),
                                                                      qsizetype(rules::kSplitAlgorithmLabel.size()))}},
                                         .onChanged = [redraw](QString) -> std::optional<bool> {
                                           redraw();
                                           return std::nullopt;
                                         }}),
         QStringLiteral("algoName"), [this] { return c_->req().mainconfig().isalgoorder(); });
  const auto rights = sharingRights();
  const qint64 user = main->userid();
  // Example: with maxUserId 100, user 42 may share, and user 500 may share only if listed in
  // extraUsers. This is computed at build time, so the rows follow a change of rights only after
  // the next rebuild.
  const bool mayShare = (user > 0 && user <= rights.maxUserId) || rights.extraUsers.contains(user);
  addRow(column,
         new SwitchListTileField(main, "Sharing",
                                 {.label = QStringLiteral("分享"), .onChanged = [redraw](bool) { redraw(); }}),
         QStringLiteral("sharing"), [mayShare] { return mayShare; });
  addRow(column,
         new EditField(
             main, "SharingDescription",
             {.label = QStringLiteral("分享描述"), .maxLines = 2, .onChanged = [redraw](const QString&) { redraw(); }}),
         QStringLiteral("sharingDescription"), [this, mayShare, rights, user] {
           // The description also needs sharing switched on and the user within the separate
           // description bound.
           return mayShare && c_->req().mainconfig().sharing() && user <= rights.maxDescriptionUserId;
         });

  // Section 6: the agreement of a new strategy.
  auto* agreement = new QWidget;
  auto* agreementRow = new QHBoxLayout(agreement);
  agreementRow->setContentsMargins(0, 0, 0, 0);
  auto* tick = new QCheckBox(QStringLiteral("我已阅读并接受"));
  tick->setObjectName(QStringLiteral("agreedBox"));
  // The box starts from `agreed` and writes it back when toggled; updateVisibility puts the box
  // right again whenever `agreed` changes from elsewhere.
  tick->setChecked(c_->agreed());
  connect(tick, &QCheckBox::toggled, this, [this](bool on) { c_->agreed.set(on); });
  auto* link = new QLabel(QStringLiteral("<a href=\"#\">《AI 策略使用风险声明》</a>"));
  connect(link, &QLabel::linkActivated, this, [this] {
    to(this, new AgreementPage(QString::fromUtf8(kAgreementFile), QString::fromUtf8(kAgreementTitle)));
  });
  agreementRow->addWidget(tick);
  agreementRow->addWidget(link);
  agreementRow->addStretch(1);
  addRow(column, agreement, QStringLiteral("agreement"), [this] { return c_->req().mainconfig().id() == 0; });
  column->addStretch(1);
  // Applies the predicates at once, because no watched value may change after the build.
  updateVisibility();
}

// Shows the name only when the information on hand belongs to the current instrument. Otherwise it
// shows the code with an empty product class, so an answer meant for an instrument chosen earlier
// is never shown.
QWidget* StrategyEditPage::makeInstrumentSelect() {
  const auto& main = c_->req().mainconfig();
  const auto& info = c_->instrumentInfo();
  strategy::InstrumentCode shown;
  shown.set_instrumentid(main.instrumentid());
  shown.set_exchangeid(main.exchangeid());
  // The name once the instrument's information has come, its code until then.
  const bool known = !main.instrumentid().empty() && info.instrumentid() == main.instrumentid();
  shown.set_instrumentname(known && !info.instrumentname().empty() ? info.instrumentname() : main.instrumentid());
  shown.set_productclass(known ? info.productclass() : std::string());
  return strategy::makeInstrumentSelect(shown, [this](const strategy::InstrumentCode& code) {
    c_->chooseInstrument(code.instrumentid(), code.exchangeid());
  });
}

void StrategyEditPage::refreshInstrumentSelect() {
  // The chooser is built before the instrument's information answers; it shows the name then.
  if (!form_ || !instrumentRow_ || c_->instrumentInfo().instrumentid() != c_->req().mainconfig().instrumentid()) return;
  auto* column = static_cast<QVBoxLayout*>(form_->layout());
  QWidget* fresh = makeInstrumentSelect();
  fresh->setObjectName(instrumentRow_->objectName());
  column->insertWidget(column->indexOf(instrumentRow_), fresh);
  // Where the chooser stood, for Tab and for the focus a trader may have brought to it.
  fresh->setVisible(!instrumentRow_->isHidden());
  // The rows_ entry is pointed at the new widget so that its predicate keeps applying, and only
  // then is the old chooser deleted.
  takeTabPlace(fresh, instrumentRow_);
  for (auto& r : rows_)
    if (r.widget == instrumentRow_) r.widget = fresh;
  delete instrumentRow_;
  instrumentRow_ = fresh;
}

// Runs on every revision bump and on each change of loading, saving, agreement or figures, so it
// only sets widget state. The bar and body are updated even before the first form exists.
void StrategyEditPage::updateVisibility() {
  const auto& main = c_->req().mainconfig();
  title_->setText(main.id() != 0 ? QStringLiteral("编辑策略") : QStringLiteral("创建策略"));
  // Busy while it saves: it keeps the focus for the trader's next key.
  save_->setEnabled(!c_->loading());
  setBusy(save_, c_->saving());
  test_->setEnabled(!c_->loading());
  // Testing needs a saved strategy.
  test_->setVisible(main.id() > 0);
  const bool failed = !c_->loadError().isEmpty();
  // A load error shows the error view; otherwise the skeleton shows its placeholder until loading
  // ends.
  body_->setCurrentWidget(failed ? errorView_ : static_cast<QWidget*>(skeleton_));
  errorView_->setText(c_->loadError());
  skeleton_->setLoading(c_->loading() && !failed);
  if (!form_) return;
  for (const auto& r : rows_)
    if (r.widget) r.widget->setVisible(!r.when || r.when());
  if (auto n = c_->maxContracts())
    marginHint_->setText(QStringLiteral("根据当前行情最多可开仓约 %1 手").arg(decimal(std::int64_t(*n))));
  // The funds of the strategy's own account once saved; else those of the account in use. Figures
  // not loaded (yet) are not known: "--", never 0.
  std::optional<double> funds;
  // This is the same condition as `fixed` in buildForm, so the funds shown match the account line.
  if (main.id() > 0 && !main.investorid().empty()) {
    if (c_->fixedAccountStat()) funds = c_->fixedAccountStat()->availableamt();
  } else if (auto* trade = Registry::findOrNull<TradeHomeController>(); trade && trade->assetsInfo()) {
    funds = trade->assetsInfo()->availableamt();
  }
  available_->setText(QStringLiteral("可用资金：") + (funds ? decimal(*funds) : utf8Text(kNoFigure)));
  if (code_) {
    // Only a visible editor is given the strategy here.
    if (code_->isVisible()) code_->setStrategy(*c_->req().mutable_mainconfig());
    if (auto* fold = form_->findChild<QToolButton*>(QStringLiteral("foldCode"))) {
      fold->setToolTip(codeExpanded_ ? QStringLiteral("收起代码") : QStringLiteral("展开代码"));
      fold->setIcon(codeExpanded_ ? icons::expandLess() : icons::expandMore());
    }
  }
  if (auto* tick = form_->findChild<QCheckBox*>(QStringLiteral("agreedBox")); tick && tick->isChecked() != c_->agreed())
    tick->setChecked(c_->agreed());
  // The panels follow the direction and trigger objects that changed outside them.
  if (!refreshing_) {
    refreshing_ = true;
    for (auto* list : form_->findChildren<strategy::StrategyConditionList*>())
      if (list->isVisible()) list->refresh();
    refreshing_ = false;
  }
}

void StrategyEditPage::askAgreement(std::function<void(bool)> answer) {
  auto* content = new QWidget;
  auto* column = new QVBoxLayout(content);
  column->addWidget(new QLabel(QStringLiteral("创建策略需阅读并同意：")));
  auto* link = new QLabel(QStringLiteral("<a href=\"#\">《AI 策略使用风险声明》</a>"));
  connect(link, &QLabel::linkActivated, this, [this] {
    to(this, new AgreementPage(QString::fromUtf8(kAgreementFile), QString::fromUtf8(kAgreementTitle)));
  });
  column->addWidget(link);
  // The answer passed on is the confirm dialog's result: true only for the button labelled 同意.
  whenConfirmed(this, {.content = content, .okText = QStringLiteral("同意"), .cancelText = QStringLiteral("不同意")},
                std::move(answer));
}

// The alert has no buttons of its own. It closes with true only when a choice reports done(true),
// and any other way of closing it yields a false result.
void StrategyEditPage::showConflict() {
  auto* content = new QWidget;
  content->setObjectName(QStringLiteral("conflictDialog"));
  auto* column = new QVBoxLayout(content);
  auto* title =
      new QLabel(QString::fromUtf8(rules::kConflictQuestion.data(), qsizetype(rules::kConflictQuestion.size())));
  column->addWidget(title);
  auto* row = new QHBoxLayout;
  column->addLayout(row);
  // The three are one choice: from a press until its answer none of them acts again, or a
  // double click would save two copies.
  auto choices = std::make_shared<QList<QAbstractButton*>>();
  // Each choice is a plain call on the controller rather than a call through a pointer to a
  // member: GCC 12's undefined-behaviour check of that call tests a page pointer other than the
  // captured one (null, or a stray address that changes with unrelated code), and the sanitized
  // build stopped a sound click.
  using Choice = std::function<void(std::function<void(bool)>)>;
  const auto add = [row, content, choices](const QString& text, const char* name, Choice action) {
    auto* b = new QPushButton(text);
    b->setObjectName(QString::fromLatin1(name));
    row->addWidget(b);
    *choices << b;
    connect(b, &QPushButton::clicked, content, [content, action, choices, b] {
      // Clicks are ignored while a choice's request is pending.
      if (!b->isEnabled() || isBusy(b)) return;
      // done(false) releases the buttons but keeps the dialog open, so the user can choose again
      // after a failed request.
      action([content, hold = PressHold(*choices)](bool close) {
        hold.release();
        if (close)
          if (auto* o = Overlay::of(content)) o->closeWith(true);
      });
    });
  };
  StrategyEditController* c = c_;
  add(QStringLiteral("创建副本"), "createCopy", [c](auto done) { c->createCopy(std::move(done)); });
  add(QStringLiteral("加载新数据"), "loadNewest", [c](auto done) { c->loadNewest(std::move(done)); });
  add(QStringLiteral("覆盖保存"), "overwrite", [c](auto done) { c->overwrite(std::move(done)); });
  auto* watcher = new QFutureWatcher<QVariant>(this);
  connect(watcher, &QFutureWatcher<QVariant>::finished, this, [this, watcher] {
    watcher->deleteLater();
    // Dismissed without a choice: the save ends as it was.
    if (c_->conflictOpen() && !watcher->result().toBool()) c_->dismissConflict();
  });
  watcher->setFuture(alert(QString(), {.content = content, .actions = QList<QPushButton*>{}}));
}

void StrategyEditPage::openEditorWindow() {
  // A second open request brings the existing window to the front instead of opening another.
  if (editorWindow_) {
    editorWindow_->raise();
    editorWindow_->activateWindow();
    return;
  }
  // The page may go away while the window still sends its last edits: they then find nothing.
  const QPointer<StrategyEditPage> page(this);
  // The getter returns null once the page is gone. Each edit the window posts bumps revision,
  // which redraws the form and feeds the dirty test.
  auto opened = velkan::openEditorWindow(
      [page]() -> goproto::quant::strategy::Strategy* { return page ? page->c_->req().mutable_mainconfig() : nullptr; },
      [page](const QString&) {
        if (page) page->c_->changed();
      });
  // On failure the error is shown and nothing is stored, so the next press tries again.
  if (!opened.window) {
    errorMessage(opened.failure);
    return;
  }
  editorWindow_ = opened.window;
  // Recorded so that buildForm can tell when the request the window edits has been replaced.
  editorReq_ = &c_->req();
}

}  // namespace velkan
