/*
 * Draws and drives the quotes list. QuoteHeader paints the column titles and the sort arrow from
 * the controller's sortColumn and ascending. QuoteCellDelegate paints each cell from the model's
 * own roles. QuoteTable joins these to one QuoteTableModel and lays a second view, frozen_, over
 * the left edge; frozen_ shows only column 0, and its vertical scroll bar mirrors the main one so
 * names and figures stay in line. Across a model reset the keyboard's current row is kept by
 * instrument ID, and the empty notice and spinner are placed again.
 */
#include "pages/quotes/quote_table.h"

#include <QPainter>
#include <QPainterPath>
#include <QScrollBar>

#include "framework/page.h"
#include "grpc/gateway_error.h"
#include "pages/quote_detail/open_quote_detail.h"
#include "pages/quotes/quote_columns.h"
#include "utils/format/format.h"
#include "widgets/loading.h"
#include "widgets/no_data_text.h"
#include "widgets/row_stop.h"
#include "widgets/shrink_label.h"
#include "widgets/stale_mark.h"

namespace velkan {
namespace {

// Inset of text from the cell edge: on the left for names and the stale title, on the right for
// values and column titles, so each title lines up with its figures.
constexpr int kPadding = 8;

// Placeholder text colour, used for unsorted titles, codes, old values and the empty notice.
QColor hint(const QWidget* w) { return w->palette().color(QPalette::PlaceholderText); }

// An arrow pointing right, turned by `degrees` about its centre.
void drawArrow(QPainter* p, const QRectF& box, int degrees, const QColor& color) {
  // Saved and restored so the translation, rotation and pen do not leak into the rest of the
  // section's painting.
  p->save();
  p->setRenderHint(QPainter::Antialiasing);
  // Moving the origin to the box centre makes the rotation below pivot there; with y pointing down
  // in Qt, 90 turns the right-pointing arrow downward and 270 upward.
  p->translate(box.center());
  p->rotate(degrees);
  QPen pen(color, 1.6);
  pen.setCapStyle(Qt::RoundCap);
  pen.setJoinStyle(Qt::RoundJoin);
  p->setPen(pen);
  // For a 16-pixel box r is 6: the shaft runs from -6 to 6 and the head's two strokes start at 2,
  // four pixels back from the tip.
  const double r = box.width() / 2 - 2;
  p->drawLine(QPointF(-r, 0), QPointF(r, 0));
  QPainterPath head;
  head.moveTo(r - 4, -4);
  head.lineTo(r, 0);
  head.lineTo(r - 4, 4);
  p->drawPath(head);
  p->restore();
}

}  // namespace

const QString QuoteHeader::kStaleText = staleQuotesText();

QuoteHeader::QuoteHeader(QuotesController* store, QWidget* parent)
    : QHeaderView(Qt::Horizontal, parent), store_(store) {
  setSectionsClickable(true);
  setHighlightSections(false);
  setFixedHeight(kQuoteHeaderHeight);
  setSectionResizeMode(QHeaderView::Fixed);
  // paintSection reads all three values from the store, not the model, so any change to one of
  // them must repaint the viewport here.
  watch(
      this, [this] { viewport()->update(); }, store->sortColumn, store->ascending, store->barsStale);
}

QString QuoteHeader::namesTitle() const { return store_ && store_->barsStale() ? kStaleText : QString(); }

std::optional<int> QuoteHeader::arrowTurn(int section) const {
  // Header section n is store column n - 1, because section 0 holds the names; section 0 never
  // gets an arrow. With sortColumn 2, only section 3 does.
  if (!store_ || section < 1 || store_->sortColumn() != section - 1) return std::nullopt;
  return store_->ascending() ? 270 : 90;
}

QColor QuoteHeader::titleColor(int section) const {
  return arrowTurn(section) ? palette().color(QPalette::Highlight) : hint(this);
}

void QuoteHeader::paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const {
  painter->save();
  // The whole section is filled because nothing of QHeaderView's own section styling is drawn
  // here.
  painter->fillRect(rect, palette().color(QPalette::Window));
  if (logicalIndex == 0 && !namesTitle().isEmpty()) {
    QFont f = font();
    f.setPixelSize(12);
    painter->setFont(f);
    painter->setPen(hint(this));
    painter->drawText(rect.adjusted(kPadding, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter, namesTitle());
  }
  // Value titles are right-aligned kPadding from the edge, the same inset as the value cells.
  if (logicalIndex >= 1) {
    const QString title = model() ? model()->headerData(logicalIndex, Qt::Horizontal).toString() : QString();
    QFont f = font();
    f.setPixelSize(13);
    painter->setFont(f);
    painter->setPen(titleColor(logicalIndex));
    const QRect text = rect.adjusted(0, 0, -kPadding, 0);
    painter->drawText(text, Qt::AlignRight | Qt::AlignVCenter, title);
    if (const auto turn = arrowTurn(logicalIndex)) {
      const int width = QFontMetrics(f).horizontalAdvance(title);
      // The arrow box is 16 pixels square, placed 2 pixels left of where the title text starts.
      // With text.right() at 200 and a title 40 wide, the box spans 142 to 158 and the title
      // starts at 160.
      const QRectF box(text.right() - width - 18, rect.center().y() - 8, 16, 16);
      drawArrow(painter, box, *turn, titleColor(logicalIndex));
    }
  }
  painter->restore();
}

// Every cell draws the separator line first. Column 0 draws the name in the upper half and the
// code in the lower half. A value cell draws its text only once the row has a bar.
void QuoteCellDelegate::paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const {
  p->save();
  const QWidget* w = option.widget;
  const QRect r = option.rect;
  p->setPen(w ? w->palette().color(QPalette::Midlight) : QColor(Qt::lightGray));
  p->drawLine(r.topLeft(), r.topRight());
  if (index.column() == 0) {
    QFont nameFont = option.font;
    nameFont.setPixelSize(12);
    const QString name = index.data().toString();
    const int width = r.width() - 2 * kPadding;
    // The name font and then the text are fitted to the width between the two paddings.
    nameFont = ShrinkLabel::fittedFont(nameFont, name, width);
    p->setFont(nameFont);
    p->setPen(w ? w->palette().color(QPalette::WindowText) : QColor(Qt::black));
    // The name box runs from 6 pixels below the row's top to about mid-height and is
    // bottom-aligned; the code box starts 2 pixels below the centre and is top-aligned, so both
    // hug the middle.
    const QRect top(r.left() + kPadding, r.top() + 6, width, r.height() / 2 - 6);
    p->drawText(top, Qt::AlignLeft | Qt::AlignBottom, ShrinkLabel::fittedText(nameFont, name, width));
    QFont codeFont = option.font;
    codeFont.setPixelSize(12);
    p->setFont(codeFont);
    p->setPen(w ? hint(w) : QColor(Qt::gray));
    const QRect bottom(r.left() + kPadding, r.center().y() + 2, width, r.height() / 2 - 6);
    p->drawText(bottom, Qt::AlignLeft | Qt::AlignTop, index.data(QuoteTableModel::InstrumentIdRole).toString());
  } else if (index.data(QuoteTableModel::HasBarRole).toBool()) {
    QFont f = option.font;
    f.setPixelSize(14);
    f.setWeight(QFont::Medium);
    const QString text = index.data().toString();
    // Only the right padding is taken off, because the text is right-aligned.
    const int width = r.width() - kPadding;
    if (index.data(QuoteTableModel::ShrinkRole).toBool()) f = ShrinkLabel::fittedFont(f, text, width);
    p->setFont(f);
    const bool stale = index.data(QuoteTableModel::StaleRole).toBool();
    // A row whose change is not known has no colour of its own: the text colour.
    const QVariant tone = index.data(Qt::ForegroundRole);
    const QColor plain = w ? w->palette().color(QPalette::WindowText) : QColor(Qt::black);
    // The nested choice runs in this order: old values take the hint colour when there is a
    // widget, else the row's ForegroundRole colour, else the plain text colour.
    p->setPen(stale && w ? hint(w) : tone.isValid() ? tone.value<QColor>() : plain);
    p->drawText(r.adjusted(0, 0, -kPadding, 0), Qt::AlignRight | Qt::AlignVCenter,
                ShrinkLabel::fittedText(f, text, width));
  }
  p->restore();
}

QSize QuoteCellDelegate::sizeHint(const QStyleOptionViewItem&, const QModelIndex& index) const {
  // Column n takes its width from quoteColumns()[n - 1]. Every row is the same fixed height.
  const int width = index.column() == 0 ? kQuoteNameWidth : quoteColumns()[std::size_t(index.column() - 1)].width;
  return {width, kQuoteRowHeight};
}

QuoteTable::QuoteTable(QuotesController* store, QWidget* parent)
    : QTableView(parent), model_(new QuoteTableModel(store, this)) {
  // The store's bars are polled while one of its lists is on screen.
  hold(this, store);
  header_ = new QuoteHeader(store, this);
  setHorizontalHeader(header_);
  // Setting the model also gives it to the header installed just above, and paintSection reads its
  // titles from that model.
  setModel(model_);
  setItemDelegate(new QuoteCellDelegate(this));
  setShowGrid(false);
  setFrameShape(QFrame::NoFrame);
  setSelectionMode(QAbstractItemView::NoSelection);
  setFocusPolicy(Qt::NoFocus);
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
  setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
  setWordWrap(false);
  verticalHeader()->hide();
  verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  verticalHeader()->setDefaultSectionSize(kQuoteRowHeight);
  setColumnWidth(0, kQuoteNameWidth);
  // Column c of quoteColumns() is table column c + 1, after the name column.
  for (std::size_t c = 0; c < quoteColumns().size(); ++c) setColumnWidth(int(c) + 1, quoteColumns()[c].width);
  connect(header_, &QHeaderView::sectionClicked, this, [this](int section) {
    // Section 0 (the names) is not sortable, and a tap after the store is gone does nothing.
    if (section >= 1 && model_->store()) model_->store()->sort(section - 1);
  });

  // The frozen name column: a second view over column 0 on top of the first one.
  frozen_ = new QTableView(this);
  frozen_->setObjectName(QStringLiteral("quoteNames"));
  frozen_->setModel(model_);
  // Sharing the delegate makes the frozen names paint exactly like column 0 below them.
  frozen_->setItemDelegate(itemDelegate());
  frozen_->setFocusPolicy(Qt::NoFocus);
  frozen_->setSelectionMode(QAbstractItemView::NoSelection);
  frozen_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  frozen_->setShowGrid(false);
  frozen_->setFrameShape(QFrame::NoFrame);
  frozen_->verticalHeader()->hide();
  frozen_->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  frozen_->verticalHeader()->setDefaultSectionSize(kQuoteRowHeight);
  // The frozen view has its own QuoteHeader, so its single title shows the stale text over the
  // names and covers the main header's section 0.
  auto* blank = new QuoteHeader(store, frozen_);
  frozen_->setHorizontalHeader(blank);
  frozen_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  frozen_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  frozen_->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
  frozen_->setColumnWidth(0, kQuoteNameWidth);
  // A model reset rebuilds the header's sections and loses these hidden flags, so the modelReset
  // handler below hides them again.
  for (int c = 1; c < model_->columnCount(); ++c) frozen_->setColumnHidden(c, true);
  frozen_->setAutoFillBackground(true);
  // The main viewport is put below frozen_ so the frozen names draw on top of the scrolled column
  // 0.
  viewport()->stackUnder(frozen_);
  // The two bars set each other's value. setValue emits only on a real change, so the echo stops
  // after one round.
  connect(frozen_->verticalScrollBar(), &QAbstractSlider::valueChanged, verticalScrollBar(),
          &QAbstractSlider::setValue);
  connect(verticalScrollBar(), &QAbstractSlider::valueChanged, frozen_->verticalScrollBar(),
          &QAbstractSlider::setValue);
  // The list read again (a poll of the favourites, the list put back after the detail page) is
  // the same list: the row the keyboard stood on stays current, not the first row in view.
  connect(model_, &QAbstractItemModel::modelAboutToBeReset, this, [this] {
    // The row is kept only while the table has focus, that is, for a keyboard user. For anyone
    // else keptRow_ is empty and no current index is set after the reset.
    keptRow_ = hasFocus() && currentIndex().isValid()
                   ? model_->data(currentIndex(), QuoteTableModel::InstrumentIdRole).toString()
                   : QString();
    keptColumn_ = currentIndex().column();
  });
  connect(model_, &QAbstractItemModel::modelReset, this, [this] {
    frozen_->setColumnWidth(0, kQuoteNameWidth);
    for (int c = 1; c < model_->columnCount(); ++c) frozen_->setColumnHidden(c, true);
    // rowOf gives the first row of the instrument; a missing current index (column -1) falls back
    // to column 0.
    if (const int row = keptRow_.isEmpty() ? -1 : model_->rowOf(keptRow_); row >= 0)
      setCurrentIndex(model_->index(row, std::max(keptColumn_, 0)));
    keptRow_.clear();
    // The row count may have changed, so the empty notice and spinner are decided again.
    showEmpty();
  });
  connect(this, &QTableView::clicked, this, &QuoteTable::open);
  connect(frozen_, &QTableView::clicked, this, &QuoteTable::open);
  // For a trader without a mouse: the rows are a stop of Tab, and Enter opens the current one.
  new RowStop(this, [this](const QModelIndex& current) { open(current); });

  // A child of the viewport, so it covers the rows and leaves the header visible.
  empty_ = new QLabel(viewport());
  empty_->setAlignment(Qt::AlignCenter);
  QPalette muted = empty_->palette();
  muted.setColor(QPalette::WindowText, hint(this));
  empty_->setPalette(muted);
  empty_->hide();
  loading_ = new Loading(viewport());
  loading_->hide();
  placeFrozen();
  watch(
      this, [this] { showEmpty(); }, store->listFailed, store->listLoading);
}

void QuoteTable::setEmptyText(const QString& text) {
  emptyText_ = text;
  showEmpty();
}

// With no rows and a load pending, only the spinner shows. With no rows, nothing pending and a
// failure or an empty text, the notice shows. With no rows, no failure and no empty text, only the
// header shows. Any rows hide both overlays, so a reload over a shown list shows no spinner.
void QuoteTable::showEmpty() {
  // A list that could not be loaded is not known to be empty, and says so: the favourites too,
  // whose empty list shows its header alone.
  // A list on its way is not known to be empty either: a spinner until it comes.
  const bool failed = model_->store() && model_->store()->listFailed();
  const bool loading = model_->rowCount() == 0 && model_->store() && model_->store()->listLoading();
  const bool notice = !loading && model_->rowCount() == 0 && (failed || !emptyText_.isEmpty());
  empty_->setText(noDataText(failed, emptyText_));
  empty_->setVisible(notice);
  // Geometry is set on every call because the viewport may have been resized since the last one.
  empty_->setGeometry(viewport()->rect());
  loading_->setVisible(loading);
  QRect spinner(QPoint(), loading_->sizeHint());
  spinner.moveCenter(viewport()->rect().center());
  loading_->setGeometry(spinner);
  // frozen_ is hidden while an overlay shows, so its names column does not sit over the notice or
  // spinner.
  frozen_->setVisible(!notice && !loading);
}

QWidget* QuoteTable::loadingMark() const { return loading_; }

void QuoteTable::open(const QModelIndex& index) {
  // An invalid index (nothing current) opens nothing.
  if (index.isValid()) openQuoteDetail(this, model_->instrumentAt(index.row()));
}

void QuoteTable::resizeEvent(QResizeEvent* event) {
  QTableView::resizeEvent(event);
  placeFrozen();
  showEmpty();
}

void QuoteTable::placeFrozen() {
  // frozen_ starts past the vertical header and the frame and is tall enough for header plus rows,
  // so its own header lies over section 0 of the main header.
  frozen_->setGeometry(verticalHeader()->width() + frameWidth(), frameWidth(), kQuoteNameWidth,
                       viewport()->height() + horizontalHeader()->height());
}

QModelIndex QuoteTable::moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers modifiers) {
  // Keep the cell under the cursor out from behind the frozen column.
  QModelIndex current = QTableView::moveCursor(cursorAction, modifiers);
  // Moving left onto a cell whose left edge is under the frozen column scrolls left by the
  // overlap: a cell at x 100 with a name column 160 wide moves the bar by -60.
  if (cursorAction == MoveLeft && current.column() > 0 && visualRect(current).topLeft().x() < kQuoteNameWidth) {
    const int newValue = horizontalScrollBar()->value() + visualRect(current).topLeft().x() - kQuoteNameWidth;
    horizontalScrollBar()->setValue(newValue);
  }
  return current;
}

void QuoteTable::scrollTo(const QModelIndex& index, ScrollHint hint) {
  if (index.column() > 0) {
    QTableView::scrollTo(index, hint);
    return;
  }
  // A name stands in the frozen column whatever the sideways scroll: only its row is brought into
  // view, the figures staying where the trader scrolled them.
  const int sideways = horizontalScrollBar()->value();
  // The base call may scroll sideways toward column 0, which frozen_ already shows; putting the
  // old horizontal value back keeps only the vertical move.
  QTableView::scrollTo(index, hint);
  horizontalScrollBar()->setValue(sideways);
}

}  // namespace velkan
