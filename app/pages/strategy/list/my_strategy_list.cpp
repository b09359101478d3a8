#include "pages/strategy/list/my_strategy_list.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QTableView>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

#include "framework/page.h"
#include "framework/route_names.h"
#include "framework/routes.h"
#include "pages/quote_detail/open_quote_detail.h"
#include "pages/strategy/detail/strategy_detail_page.h"
#include "pages/strategy/list/my_strategy_list_controller.h"
#include "pages/strategy/list/quote_detail_link.h"
#include "pages/strategy/list/strategy_list_model.h"
#include "pages/strategy/rules/strategy.h"
#include "pages/strategy/share/export_modal.h"
#include "widgets/stale_mark.h"

namespace velkan {

using namespace strategy;

namespace {

constexpr int kRowHeight = 36;
constexpr int kActionHeight = 40;
// Widths of the ten columns; the label column widens when the row is wider than 480.
constexpr int kWidths[] = {48, 90, 80, 56, 80, 100, 80, 80, 100, 60};
constexpr int kWideLabel = 200;

QTableView* makeTable(QWidget* parent) {
  auto* t = new QTableView(parent);
  t->verticalHeader()->hide();
  t->verticalHeader()->setMinimumSectionSize(1);
  t->verticalHeader()->setDefaultSectionSize(kRowHeight);
  t->setSelectionMode(QAbstractItemView::NoSelection);
  t->setEditTriggers(QAbstractItemView::NoEditTriggers);
  t->setShowGrid(false);
  t->setFocusPolicy(Qt::NoFocus);
  t->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
  t->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
  t->horizontalHeader()->setHighlightSections(false);
  t->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  // The header lies on the rows' own background, as the headers of the app's other grids do: its
  // labels are in the secondary text colour, which the style's button-coloured sections swallow.
  t->horizontalHeader()->setStyleSheet(
      QStringLiteral("QHeaderView{background:palette(base);border:none;}"
                     "QHeaderView::section{background:palette(base);border:none;"
                     "border-bottom:1px solid palette(mid);padding:0 4px;}"));
  t->setFrameShape(QFrame::NoFrame);
  return t;
}

}  // namespace

MyStrategyList::MyStrategyList(bool inPanel, QWidget* parent)
    : QWidget(parent), inPanel_(inPanel), c_(*Registry::put(std::make_unique<MyStrategyListController>())) {
  setObjectName(QStringLiteral("myStrategyList"));
  // Every list of the session shares the controller; its 2-second poll runs while one is on screen.
  hold(this, &c_);
  model_ = new StrategyListModel(c_, this);

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);

  search_ = new QLineEdit(this);
  search_->setObjectName(QStringLiteral("strategySearch"));
  search_->setPlaceholderText(QStringLiteral("输入策略标签进行搜索"));
  search_->setFixedHeight(40);
  search_->addAction(style()->standardIcon(QStyle::SP_FileDialogContentsView), QLineEdit::LeadingPosition);
  auto* clear = search_->addAction(style()->standardIcon(QStyle::SP_LineEditClearButton), QLineEdit::TrailingPosition);
  clear->setObjectName(QStringLiteral("clearSearch"));
  clear->setVisible(false);
  connect(clear, &QAction::triggered, this, &MyStrategyList::clearSearch);
  connect(search_, &QLineEdit::textChanged, this, [this, clear](const QString& text) {
    clear->setVisible(!text.isEmpty());
    model_->setSearch(text);
    placeStaleMark();
  });
  layout->addWidget(search_);
  // At the search bar's end rather than on a line of its own: coming and going, a line would move
  // the rows and the action bar under the pointer.
  stale_ = new StaleMark(QStringLiteral("策略数据未更新"), search_);
  stale_->setAttribute(Qt::WA_TransparentForMouseEvents);
  search_->installEventFilter(this);

  tables_ = new QWidget(this);
  auto* row = new QHBoxLayout(tables_);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(0);
  fixed_ = makeTable(tables_);
  fixed_->setObjectName(QStringLiteral("strategyFixedColumns"));
  scrolling_ = makeTable(tables_);
  scrolling_->setObjectName(QStringLiteral("strategyColumns"));
  for (auto* t : {fixed_, scrolling_}) t->setModel(model_);
  for (int c = 0; c < StrategyListModel::Count; ++c) {
    fixed_->setColumnHidden(c, c > StrategyListModel::Label);
    scrolling_->setColumnHidden(c, c <= StrategyListModel::Label);
    for (auto* t : {fixed_, scrolling_}) t->setColumnWidth(c, kWidths[c]);
  }
  fixed_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  fixed_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  connect(scrolling_->verticalScrollBar(), &QScrollBar::valueChanged, fixed_->verticalScrollBar(),
          &QScrollBar::setValue);
  connect(fixed_->verticalScrollBar(), &QScrollBar::valueChanged, scrolling_->verticalScrollBar(),
          &QScrollBar::setValue);
  row->addWidget(fixed_);
  row->addWidget(scrolling_, 1);
  layout->addWidget(tables_, 1);

  // The action bar lies over both tables: within the scrolling columns alone it was wider than
  // what they show of it, its last buttons cut off or out of sight in a narrow panel.
  actionBand_ = new QWidget(tables_);
  actionBand_->setObjectName(QStringLiteral("strategyActionBand"));
  actionBand_->hide();
  actionBand_->installEventFilter(this);
  scrolling_->viewport()->installEventFilter(this);
  fixed_->viewport()->installEventFilter(this);
  connect(scrolling_->verticalScrollBar(), &QScrollBar::valueChanged, this, &MyStrategyList::placeActionBar);

  headerTick_ = new QCheckBox(fixed_->horizontalHeader());
  headerTick_->setObjectName(QStringLiteral("tickAll"));
  connect(headerTick_, &QCheckBox::clicked, this, [this] { c_.toggleAll(); });
  // The rows are one stop of Tab after the header's tick, for a trader without a mouse: Up and
  // Down go from row to row, Space turns the row's tick over and Enter chooses the row, as clicks
  // on the tick and on the row do. A click leaves the focus where it was, as before.
  fixed_->setFocusPolicy(Qt::TabFocus);
  fixed_->installEventFilter(this);
  setTabOrder(headerTick_, fixed_);
  // The bar's band shows no row and takes no key: a page's jump that lands on it goes on to the
  // strategy beyond it, the way it was going.
  connect(fixed_->selectionModel(), &QItemSelectionModel::currentChanged, this,
          [this](const QModelIndex& now, const QModelIndex& before) {
            const int band = model_->actionRow();
            if (band < 0 || now.row() != band) return;
            const bool down = before.isValid() && before.row() < band && model_->strategyAt(band + 1);
            fixed_->setCurrentIndex(model_->index(down ? band + 1 : band - 1, StrategyListModel::Label));
          });

  connect(scrolling_->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int section) {
    if (auto key = StrategyListModel::sortKeyOf(section)) c_.sort(*key);
  });
  const auto tapped = [this](const QModelIndex& index) {
    if (index.column() == StrategyListModel::Tick) return;
    if (const StrategyInfo* s = model_->strategyAt(index.row())) c_.tap(*s);
  };
  connect(fixed_, &QTableView::clicked, this, tapped);
  connect(scrolling_, &QTableView::clicked, this, tapped);

  batch_ = new QPushButton(QStringLiteral("批量操作"), this);
  batch_->setObjectName(QStringLiteral("batchButton"));
  batch_->setToolTip(QStringLiteral("更多操作"));
  batch_->setIcon(style()->standardIcon(QStyle::SP_ArrowDown));
  batch_->setLayoutDirection(Qt::RightToLeft);
  batch_->setStyleSheet(
      QStringLiteral("QPushButton{background:palette(highlight);color:palette(highlighted-text);"
                     "border-radius:18px;padding:8px 16px;}"));
  connect(batch_, &QPushButton::clicked, this, &MyStrategyList::openBatchMenu);

  watch(
      this, [this] { rebuild(); }, c_.strategies, c_.selectedIds, c_.activeStrategy, c_.sortOrder, c_.listStale);
}

void MyStrategyList::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  if (firstShown_) return;
  firstShown_ = true;
  QTimer::singleShot(0, this, [this] {
    if (!quoteDetailOpen()) c_.homeContext = this;
    c_.fetch();
    c_.selectedIds.set({});
  });
}

void MyStrategyList::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  const int label = width() > 480 ? kWideLabel : kWidths[StrategyListModel::Label];
  fixed_->setColumnWidth(StrategyListModel::Label, label);
  fixed_->setFixedWidth(kWidths[0] + label + 2);
  placeBatchButton();
  placeActionBar();
}

bool MyStrategyList::eventFilter(QObject* watched, QEvent* event) {
  if (watched == scrolling_->viewport() && event->type() == QEvent::Resize) placeActionBar();
  if (watched == search_ && event->type() == QEvent::Resize) placeStaleMark();
  // A wheel turn over the bar that it does not take itself scrolls the rows, as over a row.
  if (watched == actionBand_ && event->type() == QEvent::Wheel) {
    QCoreApplication::sendEvent(scrolling_->viewport(), event);
    return true;
  }
  if (watched == fixed_ && event->type() == QEvent::FocusIn && !fixed_->currentIndex().isValid() &&
      model_->strategyAt(0))
    fixed_->setCurrentIndex(model_->index(0, StrategyListModel::Label));
  // The arrows go through an open action bar as through a row: Down from the chosen row and Up
  // from the one under the bar come to its first action; from there Up and Down go back to them.
  if (event->type() == QEvent::KeyPress && actionBar_ && watched->isWidgetType() &&
      actionBar_->isAncestorOf(static_cast<QWidget*>(watched))) {
    const auto* key = static_cast<QKeyEvent*>(event);
    const int band = model_->actionRow();
    if (band >= 0 && (key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier &&
        (key->key() == Qt::Key_Up || (key->key() == Qt::Key_Down && model_->strategyAt(band + 1)))) {
      focusRow(key->key() == Qt::Key_Up ? band - 1 : band + 1);
      return true;
    }
  }
  if (watched == fixed_ && event->type() == QEvent::KeyPress) {
    const auto* key = static_cast<QKeyEvent*>(event);
    const int row = fixed_->currentIndex().row();
    const int band = model_->actionRow();
    if (band >= 0 && (key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier &&
        ((key->key() == Qt::Key_Down && row == band - 1) || (key->key() == Qt::Key_Up && row == band + 1)) &&
        focusActionBar())
      return true;
    const bool space = key->key() == Qt::Key_Space;
    const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
    if ((space || enter) && (key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
      if (const StrategyInfo* s = model_->strategyAt(row); s && !key->isAutoRepeat()) {
        if (space)
          model_->setData(model_->index(row, StrategyListModel::Tick), {}, Qt::CheckStateRole);
        else
          c_.tap(*s);
      }
      return true;
    }
  }
  // The table takes the second press of a double click for the double click alone and lets its
  // release go by, so a quick second click left the tick as it was. On the tick it is a press like
  // any other: every click turns the tick over once, as on a check box.
  if (watched == fixed_->viewport() && event->type() == QEvent::MouseButtonDblClick) {
    const auto* twice = static_cast<QMouseEvent*>(event);
    if (fixed_->indexAt(twice->position().toPoint()).column() == StrategyListModel::Tick) {
      QMouseEvent press(QEvent::MouseButtonPress, twice->position(), twice->scenePosition(), twice->globalPosition(),
                        twice->button(), twice->buttons(), twice->modifiers(), twice->pointingDevice());
      QCoreApplication::sendEvent(fixed_->viewport(), &press);
      return true;
    }
  }
  return QWidget::eventFilter(watched, event);
}

void MyStrategyList::placeActionBar() {
  const int r = model_->actionRow();
  if (!actionBar_ || r < 0) {
    actionBand_->hide();
    return;
  }
  QWidget* rows = scrolling_->viewport();
  const QRect cell = scrolling_->visualRect(model_->index(r, StrategyListModel::Instrument));
  const QPoint rowsAt = rows->mapTo(tables_, QPoint(0, 0));
  const QRect band(0, rowsAt.y() + cell.top(), tables_->width(), cell.height());
  const QRect shown = band.intersected(QRect(0, rowsAt.y(), tables_->width(), rows->height()));
  if (cell.isEmpty() || shown.isEmpty()) {
    actionBand_->hide();
    return;
  }
  actionBand_->setGeometry(shown);
  actionBar_->setGeometry(0, band.top() - shown.top(), band.width(), band.height());
  actionBand_->show();
  actionBand_->raise();
}

bool MyStrategyList::focusActionBar() {
  const int band = model_->actionRow();
  if (!actionBar_ || band < 0) return false;
  scrolling_->scrollTo(model_->index(band, StrategyListModel::Instrument));
  placeActionBar();
  for (auto* b : actionBar_->findChildren<QPushButton*>())
    if (b->isVisible()) {
      // As Tab brings it: the window shows where the keyboard is.
      b->setFocus(Qt::TabFocusReason);
      return b->hasFocus();
    }
  return false;
}

void MyStrategyList::focusRow(int row) {
  if (!model_->strategyAt(row)) return;
  fixed_->setCurrentIndex(model_->index(row, StrategyListModel::Label));
  fixed_->setFocus(Qt::TabFocusReason);
}

void MyStrategyList::placeBatchButton() {
  batch_->adjustSize();
  batch_->move(width() - batch_->width() - 16, height() - batch_->height() - 16);
  batch_->raise();
}

void MyStrategyList::placeStaleMark() {
  stale_->adjustSize();
  // Left of the bar's trailing buttons (the clear button while there is text).
  int buttons = search_->width();
  for (QToolButton* button : search_->findChildren<QToolButton*>())
    if (button->isVisibleTo(search_) && button->x() > search_->width() / 2) buttons = std::min(buttons, button->x());
  const int end = buttons < search_->width() ? buttons - 4 : search_->width() - 8;
  stale_->move(end - stale_->width(), (search_->height() - stale_->height()) / 2);
  // The typed text stops short of the mark rather than running under it (the bar keeps the
  // buttons' room itself).
  search_->setTextMargins(0, 0, stale_->stale() ? buttons - stale_->x() + 4 : 0, 0);
}

void MyStrategyList::rebuild() {
  model_->reload();
  stale_->setStale(c_.listStale());
  placeStaleMark();
  headerTick_->setChecked(headerTicked(c_.selectedIds().size(), c_.strategies().size()));
  const auto section = fixed_->horizontalHeader()->sectionViewportPosition(StrategyListModel::Tick);
  headerTick_->move(section + (kWidths[0] - headerTick_->sizeHint().width()) / 2,
                    (fixed_->horizontalHeader()->height() - headerTick_->sizeHint().height()) / 2);
  batch_->setVisible(!c_.selectedIds().empty());
  placeBatchButton();
  fixed_->clearSpans();
  scrolling_->clearSpans();
  const int r = model_->actionRow();
  // The band is taller than the rows; a row where the band stood before gets its height back.
  for (int row = 0; row < model_->rowCount(); ++row)
    for (auto* t : {fixed_, scrolling_})
      if (const int h = row == r ? kActionHeight : kRowHeight; t->rowHeight(row) != h) t->setRowHeight(row, h);
  if (r >= 0 && c_.activeStrategy()) {
    fixed_->setSpan(r, 0, 1, StrategyListModel::Instrument);
    scrolling_->setSpan(r, StrategyListModel::Instrument, 1, StrategyListModel::Count - StrategyListModel::Instrument);
    // The action bar stays through the polls (its buttons act on the row as the list has it at
    // the press); another active row gets its own.
    const StrategyInfo* row = model_->strategyAt(r - 1);
    const StrategyInfo info = row ? *row : *c_.activeStrategy();
    if (!actionBar_ || actionBar_->property("strategyId").toLongLong() != info.id()) {
      // Later: the press on one of its buttons may be what brought this here.
      if (actionBar_) {
        actionBar_->hide();
        actionBar_->deleteLater();
      }
      actionBar_ = makeActionBar(info);
      actionBar_->setParent(actionBand_);
      actionBar_->show();
    }
    if (auto* close = actionBar_->findChild<QPushButton*>(QStringLiteral("closeAll")))
      close->setVisible(info.position() > 0);
  } else if (actionBar_) {
    actionBar_->hide();
    actionBar_->deleteLater();
    actionBar_ = nullptr;
  }
  placeActionBar();
}

StrategyInfo MyStrategyList::latest(std::int64_t id) const {
  for (const StrategyInfo& s : c_.strategies())
    if (s.id() == id) return s;
  return c_.activeStrategy() ? *c_.activeStrategy() : StrategyInfo{};
}

QWidget* MyStrategyList::makeActionBar(const StrategyInfo& shown) {
  const std::int64_t id = shown.id();
  auto* bar = new QWidget;
  bar->setObjectName(QStringLiteral("strategyActions"));
  auto* row = new QHBoxLayout(bar);
  // Tight enough for all its buttons in the quote detail page's panel of a 1400 px window.
  row->setContentsMargins(4, 2, 4, 2);
  row->setSpacing(2);
  const auto button = [&](const QString& text, bool visible, std::function<void()> action) {
    auto* b = new QPushButton(text, bar);
    b->setFlat(true);
    b->setStyleSheet(QStringLiteral("font-size:12pt;padding:2px 4px;"));
    b->setVisible(visible);
    // Before the button, which would take Up and Down for going round the window.
    b->installEventFilter(this);
    connect(b, &QPushButton::clicked, this, std::move(action));
    row->addWidget(b);
    return b;
  };
  button(QStringLiteral("全部平仓"), shown.position() > 0, [this, id] {
    c_.closePosition(latest(id));
  })->setObjectName(QStringLiteral("closeAll"));
  button(QStringLiteral("编辑"), routes::provided(routes::kStrategyEdit), [this, id] {
    goproto::quant::strategy::StrategyEditReq req;
    req.mutable_mainconfig()->set_id(id);
    open(routes::build(routes::kStrategyEdit, QByteArray::fromStdString(req.SerializeAsString())),
         [this] { c_.fetch(); });
  });
  button(QStringLiteral("测试"), true, [this, id] { c_.startTest(latest(id)); });
  button(QStringLiteral("深度回测"), true, [this, id] { c_.startDeepTest(latest(id)); });
  button(QStringLiteral("行情"), !quoteDetailOpen(), [this, id] {
    const StrategyInfo info = latest(id);
    const auto saved = c_.strategies();
    if (!routes::provided(routes::kQuoteDetail)) return openQuoteDetail(this, instrumentCode(info));
    QVariantMap map{{QStringLiteral("ExchangeID"), QString::fromStdString(info.exchangeid())},
                    {QStringLiteral("InstrumentID"), QString::fromStdString(info.instrumentid())},
                    {QStringLiteral("InstrumentName"), QString::fromStdString(info.instrumentname())},
                    {QStringLiteral("panelIndex"), 0}};
    // Back from the detail page the list shows what it showed before, until the next poll.
    open(routes::build(routes::kQuoteDetail, map),
         [this, saved] { c_.strategies.update([&](auto& shown) { shown = saved; }); });
  });
  button(QStringLiteral("详情"), true, [this, id] { open(new StrategyDetailPage(latest(id)), {}); });
  button(QStringLiteral("复制"), routes::provided(routes::kStrategyEdit), [this, id] {
    const auto req = gateway::rules::strategy::copyRequest(id);
    open(routes::build(routes::kStrategyEdit, QByteArray::fromStdString(req.SerializeAsString())), {});
  });
  button(QStringLiteral("导出"), true, [this, id] { showExportDialog(latest(id)); });
  row->addStretch(1);
  auto* scroll = new QScrollArea;
  scroll->setWidget(bar);
  scroll->setWidgetResizable(true);
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  scroll->setObjectName(QStringLiteral("strategyActionBar"));
  scroll->setProperty("strategyId", QVariant::fromValue<qlonglong>(id));
  return scroll;
}

void MyStrategyList::open(QWidget* page, std::function<void()> onClosed) {
  if (!page) return;
  const auto popped = [onClosed = std::move(onClosed)](const QVariant&) {
    if (onClosed) onClosed();
  };
  // The nearest navigator: the panel's or the tab's frame on a wide window, on a narrow one the
  // window's own (the tab has no frame then); the page moves with the layout.
  velkan::to(this, page, popped);
}

void MyStrategyList::clearSearch() {
  search_->clear();
  c_.refetch();
}

void MyStrategyList::openBatchMenu() {
  auto* menu = new QMenu(this);
  menu->setObjectName(QStringLiteral("batchMenu"));
  menu->setAttribute(Qt::WA_DeleteOnClose);
  for (const auto& entry : batchMenu()) {
    auto* action = menu->addAction(QString::fromUtf8(entry.text.data(), qsizetype(entry.text.size())));
    connect(action, &QAction::triggered, this,
            [this, op = static_cast<StrategyOperation>(entry.code)] { c_.actionAll(op); });
  }
  menu->popup(batch_->mapToGlobal(QPoint(0, -menu->sizeHint().height())));
}

}  // namespace velkan
