#include "pages/quote_detail/quote_detail_page.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QSplitter>
#include <QStackedWidget>
#include <QTabBar>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <algorithm>

#include "model/merge.h"
#include "pages/quote_detail/analysis.h"
#include "pages/quote_detail/instrument_info.h"
#include "pages/quote_detail/option_steps.h"
#include "pages/quote_detail/page_seams.h"
#include "pages/quote_detail/panels.h"
#include "pages/quote_detail/quote_detail_controller.h"
#include "pages/quote_detail/quote_detail_icons.h"
#include "pages/quote_detail/target_instrument_info.h"
#include "pages/quote_detail/tick_list.h"
#include "pages/quotes/quotes_controller.h"
#include "pages/quotes/quotes_page.h"
#include "utils/format/format.h"
#include "utils/message_rules/records.h"
#include "widgets/draggable_sheet.h"
#include "widgets/press_hold.h"

namespace velkan {
namespace {

using goproto::quant::admin::InstrumentCodeInfo;

constexpr int kAppBarHeight = 56;
constexpr int kTabBarHeight = 42;
constexpr int kBottomBarHeight = 56;
constexpr int kMainMinWidth = 360;
constexpr int kPanelsWidth = 400;
constexpr int kSlideMs = 250;
const Swatch kYellow{QColor(0xFF, 0xF1, 0x76), QColor(0xFB, 0xC0, 0x2D)};

template <class Source>
InstrumentCodeInfo codeOf(const Source& source) {
  InstrumentCodeInfo code;
  // Every field the short identity shares with the source is a text of the same name.
  if (!gateway::merge(code, source)) code.Clear();
  return code;
}

QToolButton* iconButton(QWidget* parent) {
  auto* b = new QToolButton(parent);
  b->setAutoRaise(true);
  b->setFixedSize(36, 36);
  b->setIconSize({22, 22});
  b->setCursor(Qt::PointingHandCursor);
  return b;
}

// The standard ease-in-out curve.
QEasingCurve easeInOut() {
  QEasingCurve curve(QEasingCurve::BezierSpline);
  curve.addCubicBezierSegment(QPointF(0.42, 0), QPointF(0.58, 1), QPointF(1, 1));
  return curve;
}

}  // namespace

QuoteDetailPage::QuoteDetailPage(InstrumentCodeInfo instrument,
                                 std::vector<goproto::quant::quote_stat::TQuoteInfo> options, bool ownsControllers,
                                 int panelIndex, QWidget* parent)
    : Page(parent),
      instrument_(std::move(instrument)),
      options_(std::move(options)),
      ownsControllers_(ownsControllers),
      panelIndex_(panelIndex),
      current_(instrument_),
      // The star reads and changes the favourites of the session's quote store: a page opened
      // before any quotes list registers it, as order entry does.
      store_(Registry::put(std::make_unique<QuotesController>())) {
  // The detail controller reads the chart's instrument, so the chart comes first. A page that owns
  // them registers them for its holders: they go with the last page holding them (a page opened
  // over this one from the underlying strip holds them too), chart first.
  if (ownsControllers_) {
    chart_ = useController<QuoteChart>(quote_detail::makeQuoteChart());
    controller_ = useController(std::make_unique<QuoteDetailController>());
  } else {
    chart_ = Registry::put<QuoteChart>(quote_detail::makeQuoteChart());
    attach(chart_);
    controller_ = Registry::put(std::make_unique<QuoteDetailController>());
    attach(controller_);
  }

  root_ = new QVBoxLayout(this);
  root_->setContentsMargins(0, 0, 0, 0);
  root_->setSpacing(0);
  main_ = new QWidget(this);
  auto* mainColumn = new QVBoxLayout(main_);
  mainColumn->setContentsMargins(0, 0, 0, 0);
  mainColumn->setSpacing(0);
  mainColumn->addWidget(buildAppBar());

  scroll_ = new QScrollArea(main_);
  scroll_->setWidgetResizable(true);
  scroll_->setFrameShape(QFrame::NoFrame);
  scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  auto* content = new QWidget;
  contentColumn_ = new QVBoxLayout(content);
  contentColumn_->setContentsMargins(0, 0, 0, 0);
  contentColumn_->setSpacing(0);
  chartView_ = chart_->createWidget(content);
  contentColumn_->addWidget(chartView_);

  tabs_ = new QTabBar(content);
  tabs_->setFixedHeight(kTabBarHeight);
  tabs_->setDrawBase(false);
  tabs_->setDocumentMode(true);
  stack_ = new QStackedWidget(content);
  const auto addTab = [this](const QString& title, QWidget* view) {
    tabs_->addTab(title);
    stack_->addWidget(view);
  };
  // The tab views are not swiped: the tab bar alone changes them.
  addTab(QStringLiteral("概览"), new Analysis);
  addTab(QStringLiteral("成交"), new TickList);
  if (options_.empty() && store_) addTab(QStringLiteral("关联"), new BlockQuotes(store_));
  addTab(QStringLiteral("资料"), new InstrumentInfo);
  connect(tabs_, &QTabBar::currentChanged, this, [this](int i) {
    stack_->setCurrentIndex(i);
    routeWheel();
  });
  contentColumn_->addWidget(tabs_);
  contentColumn_->addWidget(stack_);
  blank_ = new QWidget(content);  // room above the floating bottom bar (narrow)
  blank_->setFixedHeight(kBottomBarHeight);
  contentColumn_->addWidget(blank_);
  scroll_->setWidget(content);
  scroll_->viewport()->installEventFilter(this);
  mainColumn->addWidget(scroll_, 1);
  root_->addWidget(main_);

  barSlide_ = new QVariantAnimation(this);
  barSlide_->setDuration(kSlideMs);
  barSlide_->setEasingCurve(easeInOut());
  connect(barSlide_, &QVariantAnimation::valueChanged, this, [this](const QVariant& y) {
    if (bottomBar_) bottomBar_->move(0, y.toInt());
  });

  QuoteDetailController* c = controller_;
  watch(
      this, [this] { updateTitle(); }, c->instrumentInfo, c->switches);
  watch(
      star_, [this] { updateStar(); }, c->instrumentInfo, c->switches);
  if (store_) {
    QuotesController* store = store_;
    watch(
        star_, [this] { updateStar(); }, store->favorites);
    // Favourites that were never read (their load failed) are read now, and again when the
    // gateway answers again if this read fails too.
    if (!store->favoritesKnown()) store->fetchFavorites();
  }
  routeWheel();
  restyle();
  init();
  // After the start: the controller may still hold the records of the page this one was opened
  // over (the underlying strip's page shares them).
  watch(
      this, [this] { updateStrip(); }, c->underlying, c->underlyingKnown);
}

QuoteDetailPage::~QuoteDetailPage() {
  // However the page goes (back, a pop from elsewhere, a tab switch, a logout), the list it
  // borrowed from the quote store goes back.
  if (ownsControllers_ && store_) store_->restoreItems();
}

void QuoteDetailPage::init() { init(instrument_); }

void QuoteDetailPage::init(const InstrumentCodeInfo& instrument) {
  current_ = instrument;
  tabs_->setCurrentIndex(0);
  if (chart_) chart_->init(current_.instrumentid(), current_.exchangeid());
  if (!controller_) return;
  if (!controller_->pageState) controller_->pageState = this;
  QTimer::singleShot(0, this, [this] {
    const int i = optionIndex(options_, current_.instrumentid());
    if (controller_) controller_->currentOption.set(i < 0 ? std::nullopt : std::make_optional(options_[i]));
  });
  controller_->init(false);
  controller_->panelTab.set(panelIndex_);
  if (panelIndex_ > 0)
    QTimer::singleShot(0, this, [this] {
      if (!lg(this)) openPanelSheet(panelIndex_);
    });
  updateTitle();
  updateStar();
  updateStrip();
}

void QuoteDetailPage::prevOption() { stepOption(-1); }
void QuoteDetailPage::nextOption() { stepOption(+1); }

void QuoteDetailPage::stepOption(int delta) {
  if (options_.empty() || !controller_) return;
  const int j = steppedOption(optionIndex(options_, current_.instrumentid()), int(options_.size()), delta);
  const auto& entry = options_[std::size_t(j)];
  controller_->currentOption.set(entry);
  current_ = codeOf(entry);
  switchTo(current_);
  updateTitle();
  updateStar();
}

void QuoteDetailPage::switchTo(const InstrumentCodeInfo& code) {
  // The 交易 panel trades what the page shows: order entry, when there is one, takes the
  // instrument and switches the page's chart and records as it does. When it trades that one
  // already, or there is none, the page switches alone.
  quote_detail::setOrderEntryInstrument(code);
  if (!controller_->shows(code.instrumentid(), code.exchangeid()))
    controller_->setInstrument(code.instrumentid(), code.exchangeid());
}

void QuoteDetailPage::openPanelSheet(int index) {
  // The panels already in the sheet, or those the side pane held before the window narrowed, go
  // on as they were (a page opened in them, what was typed): only the panel asked for shows.
  Panels* panels = sheet_ ? sheet_->findChild<Panels*>() : nullptr;
  if (panels) return panels->tabBar()->setCurrentIndex(index);
  if (kept_) {
    panels = kept_;
    kept_ = nullptr;
    panels->setCompact(true);
    panels->tabBar()->setCurrentIndex(index);
    panels->setVisible(true);
    return showBottomSheet(panels);
  }
  showBottomSheet(new Panels(index, true));
}

void QuoteDetailPage::showBottomSheet(QWidget* content) {
  // One persistent sheet at a time: a new one takes the place of the open one.
  if (sheet_) delete sheet_;
  sheet_ = new DraggableSheet(content, this);
  sheet_->show();
  sheet_->raise();
  barAway_ = true;
  placeBottomBar(true);
}

Panels* QuoteDetailPage::takePanelsFromSheet() {
  if (!sheet_) return nullptr;
  auto* panels = sheet_->findChild<Panels*>(QString(), Qt::FindDirectChildrenOnly);
  if (!panels) panels = sheet_->findChild<Panels*>();
  if (panels) panels->setParent(this);
  return panels;
}

void QuoteDetailPage::closeSheet() {
  if (!sheet_) return;
  delete sheet_;
  barAway_ = false;
  placeBottomBar(true);
}

void QuoteDetailPage::back() {
  if (sheet_) {
    closeSheet();
    return;
  }
  if (store_) store_->restoreItems();
  pop(this);
}

void QuoteDetailPage::openUnderlying() {
  if (!controller_ || !controller_->underlying()) return;
  const InstrumentCodeInfo code = codeOf(*controller_->underlying());
  // Back from the underlying, the page shows what it showed before the visit (a stepped option,
  // not the first one), and its chart and 交易 panel follow it.
  const InstrumentCodeInfo shown = shownInstrument();
  // The inner page works on this page's controllers and leaves them registered.
  to(this, new QuoteDetailPage(code, {}, false, 0), [shown](const QVariant&) {
    // Order entry traded the underlying on its page; it trades the page's instrument again. It
    // switches the chart and records as it takes it, so the page starts over after it: the
    // page's own start is the one that stands (its related lists among them).
    quote_detail::setOrderEntryInstrument(shown);
    auto* detail = Registry::findOrNull<QuoteDetailController>();
    if (detail && detail->pageState) detail->pageState->init(shown);
  });
}

InstrumentCodeInfo QuoteDetailPage::shownInstrument() const {
  if (controller_ && controller_->instrumentInfo()) return codeOf(*controller_->instrumentInfo());
  if (!chart_ || chart_->instrumentId() == current_.instrumentid()) return current_;
  // Switched from elsewhere (order entry, a position): the chart names the instrument.
  InstrumentCodeInfo code;
  code.set_exchangeid(chart_->exchangeId());
  code.set_instrumentid(chart_->instrumentId());
  return code;
}

void QuoteDetailPage::updateTitle() {
  const InstrumentCodeInfo shown = shownInstrument();
  name_->setText(QString::fromStdString(shown.instrumentname()));
  code_->setText(QString::fromStdString(shown.instrumentid()));
}

void QuoteDetailPage::updateStar() {
  const InstrumentCodeInfo shown = shownInstrument();
  // Until the favourites have been read the star is inactive, and not filled.
  const bool known = store_ && store_->favoritesKnown();
  star_->setEnabled(known);
  const bool favourite = known && store_->isFavorite(shown.instrumentid());
  star_->setIcon(favourite ? quote_detail_icons::star(textColor(this, kYellow), true)
                           : quote_detail_icons::star(hintColor(this), false));
  star_->setProperty("favourite", favourite);
}

bool QuoteDetailPage::stripExpected() const {
  if (!chart_) return false;
  const std::string& shown = chart_->instrumentId();
  // An option of the side the page was opened with, or an instrument its opener knew for an option.
  if (optionIndex(options_, shown) >= 0) return true;
  return current_.instrumentid() == shown && gateway::rules::records::isOptionClass(current_.productclass());
}

void QuoteDetailPage::updateStrip() {
  if (!controller_) return;
  const auto& underlying = controller_->underlying();
  // Until the records say whether the instrument has an underlying, an option's strip keeps its
  // place over the chart (with the underlying it showed, or "--"): the records' coming moves
  // nothing on the page.
  const bool shown = controller_->underlyingKnown() ? underlying.has_value() : stripExpected();
  if (!shown) {
    if (strip_) strip_->hide();
    fitFirstScreen();
    return;
  }
  if (!strip_) {
    strip_ = new TargetInstrumentInfo(underlying.value_or(goproto::quant::quote_stat::UnderlyingInstrument{}),
                                      scroll_->widget());
    connect(strip_, &TargetInstrumentInfo::tapped, this, &QuoteDetailPage::openUnderlying);
    contentColumn_->insertWidget(0, strip_);
  } else if (underlying) {
    strip_->setUnderlying(*underlying);
  }
  strip_->show();
  fitFirstScreen();
}

QWidget* QuoteDetailPage::buildAppBar() {
  auto* bar = new QWidget(main_);
  bar->setFixedHeight(kAppBarHeight);
  auto* row = new QHBoxLayout(bar);
  row->setContentsMargins(8, 0, 8, 0);
  row->setSpacing(4);
  back_ = iconButton(bar);
  connect(back_, &QToolButton::clicked, this, &QuoteDetailPage::back);
  row->addWidget(back_);
  row->addStretch(1);
  if (!options_.empty()) {
    prev_ = iconButton(bar);
    connect(prev_, &QToolButton::clicked, this, &QuoteDetailPage::prevOption);
    row->addWidget(prev_);
  }
  auto* title = new QWidget(bar);
  auto* titleColumn = new QVBoxLayout(title);
  titleColumn->setContentsMargins(8, 0, 8, 0);
  titleColumn->setSpacing(0);
  name_ = new QLabel(title);
  QFont nameFont = name_->font();
  nameFont.setPixelSize(16);
  name_->setFont(nameFont);
  code_ = new QLabel(title);
  QFont codeFont = code_->font();
  codeFont.setPixelSize(12);
  code_->setFont(codeFont);
  for (QLabel* l : {name_, code_}) {
    l->setAlignment(Qt::AlignHCenter);
    titleColumn->addWidget(l);
  }
  row->addWidget(title);
  if (!options_.empty()) {
    next_ = iconButton(bar);
    connect(next_, &QToolButton::clicked, this, &QuoteDetailPage::nextOption);
    row->addWidget(next_);
  }
  row->addStretch(1);
  star_ = iconButton(bar);
  // Inactive until the favourites are stored: a second press would take the change back. It acts
  // only on favourites it has read.
  onPress(star_, [this](PressHold hold) {
    if (!store_ || !store_->favoritesKnown()) return;
    const InstrumentCodeInfo shown = shownInstrument();
    auto call = store_->isFavorite(shown.instrumentid()) ? store_->removeFavorite(shown) : store_->addFavorite(shown);
    call.finally(hold.releaser());
  });
  row->addWidget(star_);
  return bar;
}

QWidget* QuoteDetailPage::buildBottomBar() {
  auto* bar = new QWidget(this);
  bar->setObjectName(QStringLiteral("quoteDetailBottomBar"));
  bar->setAttribute(Qt::WA_StyledBackground);
  bar->setFixedHeight(kBottomBarHeight);
  auto* row = new QHBoxLayout(bar);
  row->setContentsMargins(8, 0, 8, 0);
  row->addWidget(quote_detail::makeAccountLine(bar), 1);
  const auto button = [bar, row](const QString& text, const QIcon& icon) {
    auto* b = new QToolButton(bar);
    b->setText(text);
    b->setIcon(icon);
    b->setIconSize({22, 22});
    b->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    b->setAutoRaise(true);
    b->setCursor(Qt::PointingHandCursor);
    QFont small = b->font();
    small.setPixelSize(10);
    b->setFont(small);
    row->addWidget(b);
    return b;
  };
  const QColor fg = palette().color(QPalette::WindowText);
  connect(button(QStringLiteral("交易"), quote_detail_icons::swap(fg)), &QToolButton::clicked, this,
          [this] { openPanelSheet(0); });
  connect(button(QStringLiteral("策略"), quote_detail_icons::tool(fg)), &QToolButton::clicked, this,
          [this] { openPanelSheet(1); });
  bar->setStyleSheet(QStringLiteral("#quoteDetailBottomBar { background: %1; border-top: 1px solid %2; }")
                         .arg(palette().color(QPalette::Window).name(), palette().color(QPalette::Mid).name()));
  return bar;
}

void QuoteDetailPage::applyLayout() {
  const bool wide = lg(this);
  if (laidOut_ && wide == wide_) return;
  laidOut_ = true;
  wide_ = wide;
  if (wide) {
    // The panels move with what they hold (a pushed result page, a half-filled form): from the
    // open sheet, or as the side pane left them when the window narrowed.
    Panels* panels = takePanelsFromSheet();
    if (!panels) panels = kept_;
    kept_ = nullptr;
    closeSheet();
    delete bottomBar_;
    bottomBar_ = nullptr;
    splitter_ = new QSplitter(Qt::Horizontal, this);
    splitter_->setChildrenCollapsible(false);
    main_->setMinimumWidth(kMainMinWidth);
    splitter_->addWidget(main_);
    if (panels) {
      panels->setCompact(false);
      panels->setVisible(true);
      side_ = panels;
    } else {
      // Made in the splitter: moving it there after would polish all of it again.
      side_ = new Panels(controller_ && controller_->panelTab() ? *controller_->panelTab() : panelIndex_, false,
                         splitter_, Panels::FirstView::afterFirstPaint);
    }
    side_->setMinimumWidth(kPanelsWidth);
    splitter_->addWidget(side_);
    splitter_->setStretchFactor(0, 1);
    splitter_->setStretchFactor(1, 0);
    splitter_->setSizes({std::max(kMainMinWidth, width() - kPanelsWidth), kPanelsWidth});
    root_->addWidget(splitter_);
    // The tabs scroll and start at the left on a wide page.
    tabs_->setExpanding(false);
    tabs_->setUsesScrollButtons(true);
    blank_->hide();
  } else {
    Panels* panels = nullptr;
    if (splitter_) {
      main_->setParent(this);
      if (side_) {
        panels = side_;
        panels->setMinimumWidth(0);
        panels->hide();
        panels->setParent(this);
      }
      delete splitter_;
      splitter_ = nullptr;
      side_ = nullptr;
      root_->addWidget(main_);
      main_->show();
    }
    main_->setMinimumWidth(0);
    tabs_->setExpanding(true);
    blank_->show();
    bottomBar_ = buildBottomBar();
    bottomBar_->show();
    placeBottomBar(false);
    // A panel in the middle of something (a page opened inside it, the focus in it) goes on in
    // the sheet; otherwise it waits, as it was, for the 交易 or 策略 button.
    if (panels && panelBusy(panels)) {
      panels->setCompact(true);
      panels->setVisible(true);
      showBottomSheet(panels);
    } else {
      kept_ = panels;
    }
  }
  fitFirstScreen();
  routeWheel();
}

bool QuoteDetailPage::panelBusy(const Panels* panels) {
  if (QWidget* focus = QApplication::focusWidget(); focus && panels->isAncestorOf(focus)) return true;
  const auto navigators = panels->findChildren<Navigator*>();
  return std::any_of(navigators.begin(), navigators.end(), [](const Navigator* n) { return n->depth() > 1; });
}

void QuoteDetailPage::placeBottomBar(bool animate) {
  if (!bottomBar_) return;
  bottomBar_->resize(width(), kBottomBarHeight);
  bottomBar_->raise();
  if (sheet_) sheet_->raise();
  const int target = barAway_ ? height() : height() - kBottomBarHeight;
  barSlide_->stop();
  if (!animate) {
    bottomBar_->move(0, target);
    return;
  }
  barSlide_->setStartValue(bottomBar_->y());
  barSlide_->setEndValue(target);
  barSlide_->start();
}

void QuoteDetailPage::fitFirstScreen() {
  const int view = scroll_->viewport()->height();
  const int below = wide_ ? 0 : kBottomBarHeight;
  // The first screen shows the tab bar whole under the chart (over the floating bottom bar when
  // narrow): the chart gives up height for the underlying strip and the tab bar.
  const int strip = strip_ && strip_->isVisibleTo(scroll_->widget()) ? strip_->sizeHint().height() : 0;
  if (chart_ && chartView_) chart_->fitWidget(chartView_, view - strip - kTabBarHeight - below);
  // The tab views fill the view under the pinned tab bar once the chart has scrolled away.
  stack_->setFixedHeight(std::max(kTabBarHeight * 4, view - kTabBarHeight - below));
}

void QuoteDetailPage::routeWheel() {
  for (QAbstractScrollArea* inner : stack_->findChildren<QAbstractScrollArea*>()) {
    if (inner->viewport()->property("quoteDetailWheel").toBool()) continue;
    inner->viewport()->setProperty("quoteDetailWheel", true);
    inner->viewport()->installEventFilter(this);
  }
}

bool QuoteDetailPage::eventFilter(QObject* watched, QEvent* event) {
  if (watched == scroll_->viewport() && event->type() == QEvent::Resize) {
    fitFirstScreen();
  } else if (event->type() == QEvent::Wheel && watched != scroll_->viewport()) {
    // Until the chart has scrolled away the page scrolls; then the list under the pointer does,
    // and at its top the page scrolls back.
    auto* wheel = static_cast<QWheelEvent*>(event);
    auto* inner = qobject_cast<QAbstractScrollArea*>(static_cast<QWidget*>(watched)->parentWidget());
    QScrollBar* outer = scroll_->verticalScrollBar();
    const int dy = wheel->angleDelta().y();
    const bool innerAtTop = !inner || inner->verticalScrollBar()->value() == inner->verticalScrollBar()->minimum();
    if ((dy < 0 && outer->value() < outer->maximum()) || (dy > 0 && innerAtTop && outer->value() > outer->minimum())) {
      QApplication::sendEvent(scroll_->viewport(), event);
      return true;
    }
  }
  return Page::eventFilter(watched, event);
}

void QuoteDetailPage::resizeEvent(QResizeEvent* event) {
  Page::resizeEvent(event);
  applyLayout();
  placeBottomBar(false);
}

void QuoteDetailPage::showEvent(QShowEvent* event) {
  Page::showEvent(event);
  applyLayout();
  // Whether there is a page to go back to is known once the page is on its navigator.
  Navigator* nav = Navigator::of(this);
  back_->setVisible(nav && nav->indexOf(this) > 0);
}

void QuoteDetailPage::changeEvent(QEvent* event) {
  Page::changeEvent(event);
  if (event->type() == QEvent::PaletteChange) restyle();
}

void QuoteDetailPage::restyle() {
  const QColor fg = palette().color(QPalette::WindowText);
  back_->setIcon(quote_detail_icons::back(fg));
  if (prev_) prev_->setIcon(quote_detail_icons::doubleLeft(fg));
  if (next_) next_->setIcon(quote_detail_icons::doubleRight(fg));
  code_->setStyleSheet(QStringLiteral("color: %1;").arg(hintColor(this).name()));
  updateStar();
}

void openQuoteDetailPage(QWidget* context, const InstrumentCodeInfo& instrument,
                         const std::vector<goproto::quant::quote_stat::TQuoteInfo>& options, int panelIndex) {
  if (auto* open = Registry::findOrNull<QuoteDetailController>()) {
    // Order entry switches the page itself as it takes the instrument.
    if (!quote_detail::setOrderEntryInstrument(instrument))
      open->setInstrument(instrument.instrumentid(), instrument.exchangeid());
    return;
  }
  to(context, new QuoteDetailPage(instrument, options, true, panelIndex));
}

}  // namespace velkan
