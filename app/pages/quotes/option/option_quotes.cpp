#include "pages/quotes/option/option_quotes.h"

#include <QEasingCurve>
#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "pages/quote_detail/open_quote_detail.h"
#include "utils/format/format.h"
#include "widgets/load_failure.h"
#include "widgets/loading.h"
#include "widgets/no_data_text.h"
#include "widgets/row_stop.h"
#include "widgets/skeleton.h"

namespace velkan::options {
namespace {

constexpr int kLineHeight = 32;
constexpr int kCellPixelSize = 12;
constexpr int kScrollMs = 500;

// An arrow that turns back to the left: "back to the money".
QIcon returnIcon(const QColor& color) {
  QPixmap pixmap(32, 32);
  pixmap.fill(Qt::transparent);
  QPainter p(&pixmap);
  p.setRenderHint(QPainter::Antialiasing);
  p.scale(2, 2);
  p.setPen(QPen(color, 1.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  QPainterPath path;
  path.moveTo(13, 3);
  path.lineTo(13, 8);
  path.quadTo(13, 10, 11, 10);
  path.lineTo(3.5, 10);
  path.moveTo(6.5, 7);
  path.lineTo(3.5, 10);
  path.lineTo(6.5, 13);
  p.drawPath(path);
  return QIcon(pixmap);
}

QFont cellFont(QFont font) {
  font.setPixelSize(kCellPixelSize);
  return font;
}

void link(QScrollBar* a, QScrollBar* b) {
  QObject::connect(a, &QScrollBar::valueChanged, b, &QScrollBar::setValue);
  QObject::connect(b, &QScrollBar::valueChanged, a, &QScrollBar::setValue);
}

// The sides scroll outwards from the strike together: the put side as far from its left end as
// the call side from its right end, which is where the call side starts.
void linkOutwards(QScrollBar* put, QScrollBar* call) {
  auto busy = std::make_shared<bool>(false);
  const auto once = [busy](auto step) {
    if (*busy) return;
    *busy = true;
    step();
    *busy = false;
  };
  const auto callFollows = [=] { once([=] { call->setValue(call->maximum() - put->value()); }); };
  QObject::connect(put, &QScrollBar::valueChanged, call, callFollows);
  QObject::connect(call, &QScrollBar::rangeChanged, call, callFollows);
  QObject::connect(call, &QScrollBar::valueChanged, put,
                   [=] { once([=] { put->setValue(call->maximum() - call->value()); }); });
}

}  // namespace

OptionQuotes::OptionQuotes(OptionsController* controller, QWidget* parent)
    : QWidget(parent), c_(controller), model_(new BoardModel(this)) {
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);

  // Title line.
  auto* titles = new QHBoxLayout;
  titles->setContentsMargins(0, 0, 0, 0);
  titles->setSpacing(0);
  auto* callTitle = new QLabel(QStringLiteral("看涨期权 Call"));
  auto* putTitle = new QLabel(QStringLiteral("看跌期权 Put"));
  for (auto [label, color] : {std::pair{callTitle, kRiseColor}, std::pair{putTitle, kFallColor}}) {
    label->setAlignment(Qt::AlignCenter);
    QPalette p = label->palette();
    p.setColor(QPalette::WindowText, color);
    label->setPalette(p);
    label->setFixedHeight(kLineHeight);
  }
  current_ = new QToolButton;
  current_->setObjectName(QStringLiteral("optionToCurrent"));
  current_->setAutoRaise(true);
  current_->setIconSize({16, 16});
  current_->setIcon(returnIcon(palette().color(QPalette::WindowText)));
  current_->setFixedSize(kStrikeWidth, kLineHeight);
  titles->addWidget(callTitle, 1);
  titles->addWidget(current_);
  titles->addWidget(putTitle, 1);
  column->addLayout(titles);
  auto* divider = new QFrame;
  divider->setFrameShape(QFrame::HLine);
  divider->setFrameShadow(QFrame::Plain);
  divider->setFixedHeight(1);
  divider->setStyleSheet(QStringLiteral("color:palette(mid);"));
  column->addWidget(divider);

  // Column header line: both sides begin at the strike (the call block's last column is 最新价).
  const int lastCall = BoardModel::callColumn(0);
  const int firstPut = BoardModel::putColumn(0), lastPut = BoardModel::putColumn(kColumnCount - 1);
  callHeader_ = makeHeader(0, lastCall);
  strikeHeader_ = makeHeader(BoardModel::kStrikeColumn, BoardModel::kStrikeColumn);
  strikeHeader_->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
  strikeHeader_->setFixedWidth(kStrikeWidth);
  putHeader_ = makeHeader(firstPut, lastPut);
  auto* headers = new QHBoxLayout;
  headers->setContentsMargins(0, 0, 0, 0);
  headers->setSpacing(0);
  headers->addWidget(callHeader_, 1);
  headers->addWidget(strikeHeader_);
  headers->addWidget(putHeader_, 1);
  column->addLayout(headers);

  // Rows.
  callView_ = makeTable(0, lastCall);
  strikeView_ = makeTable(BoardModel::kStrikeColumn, BoardModel::kStrikeColumn);
  // Fixed, not ignored like the sides: the layout must leave the strike its own room.
  strikeView_->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
  strikeView_->setFixedWidth(kStrikeWidth);
  strikeView_->horizontalHeader()->setDefaultSectionSize(kStrikeWidth);
  putView_ = makeTable(firstPut, lastPut);
  auto* rowArea = new QWidget;
  auto* rows = new QHBoxLayout(rowArea);
  rows->setContentsMargins(0, 0, 0, 0);
  rows->setSpacing(0);
  rows->addWidget(callView_, 1);
  rows->addWidget(strikeView_);
  rows->addWidget(putView_, 1);

  linkOutwards(putView_->horizontalScrollBar(), callView_->horizontalScrollBar());
  link(putView_->verticalScrollBar(), callView_->verticalScrollBar());
  link(putView_->verticalScrollBar(), strikeView_->verticalScrollBar());
  for (auto [view, header] : {std::pair{callView_, callHeader_}, std::pair{putView_, putHeader_}}) {
    QScrollBar* bar = view->horizontalScrollBar();
    connect(bar, &QScrollBar::valueChanged, header, &QHeaderView::setOffset);
    connect(bar, &QScrollBar::rangeChanged, header, [bar, header] { header->setOffset(bar->value()); });
  }

  skeleton_ = new Skeleton(rowArea);
  auto* spinnerPage = new QWidget;
  auto* spinnerLayout = new QVBoxLayout(spinnerPage);
  spinnerLayout->addWidget(new Loading, 0, Qt::AlignCenter);
  empty_ = new QLabel(noDataText(false));
  empty_->setAlignment(Qt::AlignCenter);
  failure_ = new LoadFailure;
  failure_->setText(noDataText(true));
  body_ = new QStackedWidget;
  body_->addWidget(skeleton_);
  body_->addWidget(spinnerPage);
  body_->addWidget(empty_);
  body_->addWidget(failure_);
  column->addWidget(body_, 1);

  connect(listScroll(), &QScrollBar::rangeChanged, this, [this](int, int maximum) {
    if (!pendingScroll_) return;
    listScroll()->setValue(std::min(*pendingScroll_, maximum));
    if (*pendingScroll_ <= maximum) pendingScroll_.reset();
  });
  animation_ = new QPropertyAnimation(listScroll(), "value", this);
  animation_->setDuration(kScrollMs);
  animation_->setEasingCurve(QEasingCurve::InOutCubic);

  putView_->viewport()->installEventFilter(this);
  model_->setDark(isDark(this));
  connect(model_, &QAbstractItemModel::modelReset, this, [this, lastCall, firstPut, lastPut] {
    // A reset shows every column again; each view keeps to its own block.
    for (auto [view, first, last] : {std::tuple{callView_, 0, lastCall},
                                     std::tuple{strikeView_, BoardModel::kStrikeColumn, BoardModel::kStrikeColumn},
                                     std::tuple{putView_, firstPut, lastPut}})
      for (int i = 0; i < BoardModel::kTotalColumns; ++i) view->setColumnHidden(i, i < first || i > last);
  });
  connect(current_, &QToolButton::clicked, this, [this] {
    if (c_) c_->toCurrent(true);
  });
  for (QTableView* view : {callView_, putView_}) connect(view, &QTableView::clicked, this, &OptionQuotes::tap);
  // For a trader without a mouse the board is one stop of Tab at the strikes: Up and Down go from
  // strike to strike, Left and Right choose the call or the put side (the call first, as it is
  // read), and Enter or Space opens the option of the chosen side as a tap on it does.
  rows_ = new RowStop(strikeView_, [this](const QModelIndex& current) {
    tap(model_->index(current.row(), putSide_ ? BoardModel::putColumn(0) : BoardModel::callColumn(0)));
  });
  strikeView_->installEventFilter(this);
  markSide();
  if (c_) {
    connect(failure_, &LoadFailure::retry, c_, &OptionsController::retry);
    connect(c_, &OptionsController::scrollRequested, this, &OptionQuotes::scrollTo);
    watch(
        this, [this] { showBoard(); }, c_->board, c_->loading, c_->loadFailed, c_->atTheMoney, c_->stale);
  }
}

QHeaderView* OptionQuotes::makeHeader(int firstColumn, int lastColumn) {
  auto* header = new QHeaderView(Qt::Horizontal);
  header->setModel(model_);
  header->setFont(cellFont(font()));
  header->setFixedHeight(kLineHeight);
  header->setMinimumSectionSize(1);
  header->setDefaultSectionSize(kColumnWidth);
  header->setSectionResizeMode(QHeaderView::Fixed);
  header->setSectionsClickable(false);
  header->setHighlightSections(false);
  header->setFrameShape(QFrame::NoFrame);
  header->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
  for (int i = 0; i < BoardModel::kTotalColumns; ++i)
    if (i < firstColumn || i > lastColumn) header->setSectionHidden(i, true);
  if (firstColumn == lastColumn) header->resizeSection(firstColumn, kStrikeWidth);
  connect(model_, &QAbstractItemModel::modelReset, header, [header, firstColumn, lastColumn] {
    for (int i = 0; i < BoardModel::kTotalColumns; ++i) header->setSectionHidden(i, i < firstColumn || i > lastColumn);
    if (firstColumn == lastColumn) header->resizeSection(firstColumn, kStrikeWidth);
  });
  return header;
}

QTableView* OptionQuotes::makeTable(int firstColumn, int lastColumn) {
  auto* view = new QTableView;
  view->setModel(model_);
  view->setFont(cellFont(font()));
  view->horizontalHeader()->hide();
  view->verticalHeader()->hide();
  view->horizontalHeader()->setMinimumSectionSize(1);
  view->horizontalHeader()->setDefaultSectionSize(kColumnWidth);
  view->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  view->verticalHeader()->setMinimumSectionSize(1);
  view->verticalHeader()->setDefaultSectionSize(static_cast<int>(kRowHeight));
  view->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  view->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
  view->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
  // The bars stay hidden: one scroll moves the three tables, the sides follow each other.
  view->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  view->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  view->setSelectionMode(QAbstractItemView::NoSelection);
  view->setEditTriggers(QAbstractItemView::NoEditTriggers);
  view->setFocusPolicy(Qt::NoFocus);
  view->setShowGrid(false);
  view->setWordWrap(false);
  view->setFrameShape(QFrame::NoFrame);
  view->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Expanding);
  for (int i = 0; i < BoardModel::kTotalColumns; ++i) view->setColumnHidden(i, i < firstColumn || i > lastColumn);
  return view;
}

void OptionQuotes::showBoard() {
  if (!c_) return;
  const Board& board = c_->board();
  model_->setBoard(&board, c_->atTheMoney());
  model_->setStale(c_->stale(), putView_->palette().color(QPalette::PlaceholderText));
  const bool loading = c_->loading();
  // A board that could not be loaded says so, with 重试, not that there is none; nor does it
  // leave the rows of the underlying chosen before under the loading look.
  if (c_->loadFailed() && (board.rows.empty() || loading)) {
    body_->setCurrentWidget(failure_);
    return;
  }
  if (board.rows.empty()) {
    // The spinner while the board is on its way, from the first step towards it.
    body_->setCurrentIndex(loading ? 1 : 2);
    return;
  }
  body_->setCurrentIndex(0);
  skeleton_->setLoading(loading);
}

void OptionQuotes::scrollTo(double offset, bool animated) {
  animation_->stop();
  const int target = static_cast<int>(std::lround(offset));
  if (!animated) {
    // Right after a new board the views may not have laid their rows out yet; the jump then
    // lands once the range has grown to hold it.
    pendingScroll_ = target > listScroll()->maximum() ? std::optional<int>(target) : std::nullopt;
    listScroll()->setValue(target);
    return;
  }
  pendingScroll_.reset();
  animation_->setStartValue(listScroll()->value());
  animation_->setEndValue(target);
  animation_->start();
}

void OptionQuotes::tap(const QModelIndex& index) {
  if (!c_) return;
  const pb::TQuoteInfo* option = model_->optionAt(index);
  if (!option) return;  // a strike without an option on this side
  const Side& side = BoardModel::halfOf(index.column()) == BoardModel::Half::Call ? c_->board().quote.calllist()
                                                                                  : c_->board().quote.putlist();
  openQuoteDetail(this, instrumentOf(*option), std::vector<pb::TQuoteInfo>(side.begin(), side.end()), 0);
}

void OptionQuotes::markSide() { rows_->setMarked({putSide_ ? putView_ : callView_, strikeView_}); }

bool OptionQuotes::eventFilter(QObject* watched, QEvent* event) {
  if (watched == strikeView_ && event->type() == QEvent::KeyPress) {
    const auto* key = static_cast<QKeyEvent*>(event);
    const bool plain = (key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
    if (plain && (key->key() == Qt::Key_Left || key->key() == Qt::Key_Right)) {
      putSide_ = key->key() == Qt::Key_Right;
      markSide();
      return true;
    }
  }
  if (watched == putView_->viewport() && event->type() == QEvent::Resize && c_)
    c_->viewportHeight = putView_->viewport()->height();
  return QWidget::eventFilter(watched, event);
}

void OptionQuotes::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  if (event->type() == QEvent::PaletteChange) {
    model_->setDark(isDark(this));
    if (c_) model_->setStale(c_->stale(), putView_->palette().color(QPalette::PlaceholderText));
    current_->setIcon(returnIcon(palette().color(QPalette::WindowText)));
  }
}

}  // namespace velkan::options
