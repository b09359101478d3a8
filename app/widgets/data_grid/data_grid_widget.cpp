#include "widgets/data_grid/data_grid_widget.h"

#include <QApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QResizeEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "framework/focus_return.h"
#include "framework/gateway_return.h"
#include "framework/poll.h"
#include "grpc/gateway_error.h"
#include "utils/format/format.h"
#include "widgets/data_grid/data_grid_controller.h"
#include "widgets/fresh_content.h"
#include "widgets/loading.h"
#include "widgets/no_data_text.h"
#include "widgets/skeleton.h"

namespace velkan {
namespace {

constexpr int kDefaultRowHeight = 40;
constexpr int kMoreCellHeight = 48;
constexpr int kEmptyPadding = 16;
// Passes of measuring and placing before a layout settles (rows may turn out shorter than
// estimated, which brings further rows into view).
constexpr int kMaxPasses = 4;

QWidget* moreCell() {
  auto* cell = new QWidget;
  cell->setObjectName(QStringLiteral("dataGridMore"));
  cell->setFixedHeight(kMoreCellHeight);
  auto* row = new QHBoxLayout(cell);
  row->setContentsMargins(0, 0, 0, 0);
  row->addWidget(new Loading, 0, Qt::AlignCenter);
  return cell;
}

}  // namespace

const QString DataGridWidget::kLoadFailedText = noDataText(true);

DataGridWidget::DataGridWidget(DataGridLayout layout, QWidget* parent)
    : QAbstractScrollArea(parent), layout_(std::move(layout)), reloads_(new Reloads(this)) {
  setFrameShape(QFrame::NoFrame);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  viewport()->setBackgroundRole(QPalette::Window);
  verticalScrollBar()->setSingleStep(kDefaultRowHeight);
  empty_ = new QLabel(kEmptyText, viewport());
  empty_->setObjectName(QStringLiteral("dataGridEmpty"));
  empty_->setTextFormat(Qt::PlainText);
  empty_->setAlignment(Qt::AlignCenter);
  empty_->setContentsMargins(kEmptyPadding, kEmptyPadding, kEmptyPadding, kEmptyPadding);
  QPalette hint = empty_->palette();
  hint.setColor(QPalette::WindowText, hint.color(QPalette::PlaceholderText));
  empty_->setPalette(hint);
  empty_->hide();
}

DataGridWidget::~DataGridWidget() {
  if (controller_) controller_->viewDisposed();
}

DataGridWidget& DataGridWidget::of(const QWidget* context) {
  for (const QWidget* w = context; w; w = w->parentWidget())
    if (auto* grid = qobject_cast<const DataGridWidget*>(w)) return *const_cast<DataGridWidget*>(grid);
  throw std::logic_error("no data grid above the given view");
}

void DataGridWidget::bind(DataGridControllerBase* controller) {
  controller_ = controller;
  connect(controller, &DataGridControllerBase::updated, this, &DataGridWidget::onUpdated);
  // The periodic reload runs while the grid is on screen: not under a page pushed over it, not on
  // a tab in the background; back in view after a while, it reloads at once.
  if (layout_.refreshInterval > 0)
    everyWhileVisible(this, layout_.refreshInterval, [this] {
      if (controller_) controller_->fetch(true);
    });
  controller->fetch(true);
  relayout();
}

void DataGridWidget::addTopWidget(QWidget* widget) {
  widget->setParent(viewport());
  topTabOrder_ += placeInTabOrder(widget, tabOrderAnchor(0));
  widget->show();
  top_.push_back(widget);
  relayout();
}

bool DataGridWidget::showsEmptyText() const {
  return controller_ && controller_->noMore() && controller_->itemCount() == 0;
}

QString DataGridWidget::noticeText() const {
  if (!controller_ || !controller_->loaded()) return {};
  if (!controller_->failed() && !showsEmptyText()) return {};
  return noDataText(controller_->failed(), kEmptyText);
}

int DataGridWidget::cellCount() const {
  if (!controller_ || showsEmptyText()) return 0;
  if (!controller_->loaded()) return controller_->pageSize();
  return controller_->itemCount() + (controller_->noMore() ? 0 : 1);
}

DataGridWidget::CellKind DataGridWidget::kindOf(int index) const {
  if (!controller_->loaded()) return CellKind::Placeholder;
  return index < controller_->itemCount() ? CellKind::Item : CellKind::More;
}

QWidget* DataGridWidget::cellWidget(int index) const {
  auto it = built_.find(index);
  return it == built_.end() ? nullptr : it->second.widget;
}

std::vector<int> DataGridWidget::builtCells() const {
  std::vector<int> out;
  out.reserve(built_.size());
  for (const auto& [i, b] : built_) out.push_back(i);
  return out;
}

QRect DataGridWidget::cellRect(int index) const {
  QWidget* w = cellWidget(index);
  return w ? w->geometry() : QRect();
}

int DataGridWidget::crossAxisCount() const {
  const int inner = viewport()->width() - layout_.padding.left() - layout_.padding.right();
  const double per = layout_.maxCrossAxisExtent + kCrossAxisSpacing;
  return std::max(1, static_cast<int>(std::ceil(inner / per)));
}

void DataGridWidget::scrollToCell(int index) {
  if (index < 0 || index >= cellCount()) return;
  // Rows measured on the way may differ from their estimates: aim again until the cell stays.
  for (int pass = 0; pass < kMaxPasses; ++pass) {
    int y = rowsTop_;
    if (layout_.isList) {
      if (index < static_cast<int>(offsets_.size())) y += offsets_[index];
    } else {
      const int cols = crossAxisCount();
      const double inner = viewport()->width() - layout_.padding.left() - layout_.padding.right();
      const double cellW = (inner - kCrossAxisSpacing * (cols - 1)) / cols;
      const double cellH = layout_.mainAxisExtent ? *layout_.mainAxisExtent : cellW / layout_.childAspectRatio;
      y += static_cast<int>(std::lround((index / cols) * (cellH + layout_.mainAxisSpacing)));
    }
    if (verticalScrollBar()->value() == std::min(y, verticalScrollBar()->maximum()) && pass > 0) break;
    verticalScrollBar()->setValue(y);
    relayout();
  }
}

void DataGridWidget::scrollToEnd() {
  // Heights below may be estimates: settle them by going to the end until it stays.
  for (int pass = 0; pass < kMaxPasses; ++pass) {
    const int max = verticalScrollBar()->maximum();
    verticalScrollBar()->setValue(max);
    relayout();
    if (verticalScrollBar()->maximum() == max) break;
  }
}

void DataGridWidget::rebuild() {
  releaseAll();
  relayout();
}

void DataGridWidget::resizeEvent(QResizeEvent* event) {
  QAbstractScrollArea::resizeEvent(event);
  relayout();
}

void DataGridWidget::scrollContentsBy(int, int dy) {
  // Moving the pixels already painted leaves only the uncovered strip to paint; the rows moved
  // with them are where the layout puts them.
  if (!inLayout_) viewport()->scroll(0, dy);
  relayout();
}

bool DataGridWidget::viewportEvent(QEvent* event) {
  // A row or a top widget changed what it needs: measure again.
  if (event->type() == QEvent::LayoutRequest) relayout();
  return QAbstractScrollArea::viewportEvent(event);
}

void DataGridWidget::onUpdated() {
  // What a failed load left on screen is stale: once the gateway answers again, the grid loads anew.
  if (controller_ && !controller_->loading()) {
    if (controller_->failed())
      reloads_->failed("rows", [this] {
        if (controller_) controller_->reloadIfFailed();
      });
    else
      reloads_->done("rows");
  }
  relayout();
}

int DataGridWidget::measure(QWidget* w, int width) const {
  const int h = w->hasHeightForWidth() ? w->heightForWidth(width) : w->sizeHint().height();
  // A row's own height limits win over what its content asks for: a row of fixed height is
  // placed that high whatever its cells hold, so the rows of a table line up evenly.
  // A row without any height would let every further row into view.
  return std::max(1, std::clamp(h, w->minimumHeight(), std::max(w->minimumHeight(), w->maximumHeight())));
}

void DataGridWidget::setContentHeight(int height) {
  QScrollBar* bar = verticalScrollBar();
  bar->setRange(0, std::max(0, height - viewport()->height()));
  bar->setPageStep(viewport()->height());
}

void DataGridWidget::relayout() {
  if (inLayout_ || !controller_) return;
  inLayout_ = true;
  for (int pass = 0; pass < kMaxPasses; ++pass) {
    const int scrollY = verticalScrollBar()->value();
    const QMargins& pad = layout_.padding;
    const int inner = std::max(0, viewport()->width() - pad.left() - pad.right());
    int y = pad.top();
    for (QWidget* w : top_) {
      const int h = w->isHidden() ? 0 : measure(w, inner);
      w->setGeometry(pad.left(), y - scrollY, inner, h);
      y += h;
    }
    rowsTop_ = y;
    if (showsEmptyText()) {
      releaseAll();
    } else {
      if (layout_.isList)
        layoutList(y, inner);
      else
        layoutGrid(y, inner);
      y = rowsBottom_;
    }
    const QString notice = noticeText();
    if (!notice.isEmpty()) {
      empty_->setText(notice);
      const int h = empty_->heightForWidth(inner);
      empty_->setGeometry(pad.left(), y - scrollY, inner, h);
      empty_->show();
      y += h;
    } else {
      empty_->hide();
    }
    setContentHeight(y + pad.bottom());
    // A shorter content may have moved the scroll position: lay out again where it is now.
    if (verticalScrollBar()->value() == scrollY) break;
  }
  inLayout_ = false;
  if (focusPlace_) placeFocus();
}

DataGridWidget::Built& DataGridWidget::ensure(int index) {
  const CellKind kind = kindOf(index);
  const int version = controller_->rowVersion(index);
  auto it = built_.find(index);
  if (it != built_.end()) {
    const Built& b = it->second;
    if (b.kind == kind && (kind != CellKind::Item || b.rowsVersion == version)) return it->second;
    release(index);
  }
  QWidget* w = kind == CellKind::More ? moreCell() : buildCell(index, kind);
  if (!w) w = new QWidget;
  if (kind == CellKind::Placeholder) {
    auto* skeleton = new Skeleton(w);
    skeleton->setLoading(true);
    w = skeleton;
  }
  w->setParent(viewport());
  if (kind == CellKind::Item && controller_->rowAdded(index)) markFresh(w);
  // The window's order of Tab is the order its widgets came into it in, and every cell comes
  // after the controls around the grid (its rows come with a reply, a reload builds the changed
  // ones anew): left there, Shift+Tab from the control below the grid would skip its rows.
  QList<QPointer<QWidget>> tabOrder = placeInTabOrder(w, tabOrderAnchor(index));
  // Shown once placed: a widget shown before it has a size would first size itself to its
  // contents, which costs a text layout per label.
  return built_.emplace(index, Built{w, kind, version, std::move(tabOrder)}).first->second;
}

QWidget* DataGridWidget::tabOrderAnchor(int index) const {
  const auto lastOf = [](const QList<QPointer<QWidget>>& stops) -> QWidget* {
    for (auto it = stops.rbegin(); it != stops.rend(); ++it)
      if (*it) return *it;
    return nullptr;
  };
  for (auto it = std::make_reverse_iterator(built_.lower_bound(index)); it != built_.rend(); ++it)
    if (QWidget* last = lastOf(it->second.tabOrder)) return last;
  if (QWidget* last = lastOf(topTabOrder_)) return last;
  return (focusPolicy() & Qt::TabFocus) ? const_cast<DataGridWidget*>(this) : nullptr;
}

void DataGridWidget::release(int index) {
  auto it = built_.find(index);
  if (it == built_.end()) return;
  QWidget* w = it->second.widget;
  built_.erase(it);
  QWidget* focused = QApplication::focusWidget();
  if (focused && (focused == w || w->isAncestorOf(focused))) {
    // Kept in the grid while the cell goes: hidden with it, the focus would pass on to whatever
    // comes next in the window, often its start.
    focusPlace_ = FocusPlace{index, std::max<qsizetype>(0, stopsIn(w).indexOf(focused))};
    setFocus(Qt::OtherFocusReason);
  }
  // A row may be released from inside one of its own handlers (a tap that reloads).
  w->hide();
  w->deleteLater();
}

void DataGridWidget::placeFocus() {
  if (!hasFocus()) {
    focusPlace_.reset();
    return;
  }
  if (built_.empty()) return;
  // The cell now at that index, else the nearest one built before it, else the first.
  auto it = built_.upper_bound(focusPlace_->index);
  if (it != built_.begin()) --it;
  const QList<QWidget*> stops = stopsIn(it->second.widget);
  if (it->second.kind != CellKind::Item || stops.isEmpty()) return;
  QWidget* to = stops[std::min(focusPlace_->stop, stops.size() - 1)];
  focusPlace_.reset();
  to->setFocus(Qt::OtherFocusReason);
  showFocused(to);
}

QList<QWidget*> DataGridWidget::stopsInReadingOrder() const {
  QList<QWidget*> out;
  for (QWidget* w : top_)
    if (w->isVisible()) out += stopsIn(w);
  for (const auto& [index, b] : built_)
    if (b.widget->isVisible()) out += stopsIn(b.widget);
  return out;
}

bool DataGridWidget::revealNextCell() {
  const int next = built_.empty() ? 0 : built_.rbegin()->first + 1;
  if (next >= cellCount()) return false;
  QScrollBar* bar = verticalScrollBar();
  const int before = bar->value();
  if (layout_.isList && next < static_cast<int>(heights_.size())) {
    bar->setValue(std::max(before, rowsTop_ + offsets_[next] + heights_[next] - viewport()->height()));
  } else {
    bar->setValue(before + viewport()->height() / 2);
  }
  relayout();
  return built_.count(next) > 0;
}

void DataGridWidget::showFocused(QWidget* w) {
  const QRect r(w->mapTo(viewport(), QPoint(0, 0)), w->size());
  QScrollBar* bar = verticalScrollBar();
  if (r.top() < 0) {
    bar->setValue(bar->value() + r.top());
  } else if (r.bottom() >= viewport()->height()) {
    bar->setValue(bar->value() + std::min(r.top(), r.bottom() - viewport()->height() + 1));
  }
  relayout();
  for (QWidget* p = parentWidget(); p; p = p->parentWidget())
    if (auto* area = qobject_cast<QScrollArea*>(p)) area->ensureWidgetVisible(w, 0, 0);
}

bool DataGridWidget::focusNextPrevChild(bool next) {
  QWidget* focused = QApplication::focusWidget();
  if (!focused || (focused != this && !viewport()->isAncestorOf(focused)))
    return QAbstractScrollArea::focusNextPrevChild(next);
  QList<QWidget*> stops = stopsInReadingOrder();
  const qsizetype at = focused == this ? -1 : stops.indexOf(focused);
  if (focused != this && at < 0) return QAbstractScrollArea::focusNextPrevChild(next);
  const qsizetype to = next ? at + 1 : at - 1;
  if (next && to >= stops.size() && revealNextCell()) stops = stopsInReadingOrder();
  const Qt::FocusReason reason = next ? Qt::TabFocusReason : Qt::BacktabFocusReason;
  if (to >= 0 && to < stops.size()) {
    stops[to]->setFocus(reason);
    showFocused(stops[to]);
    return true;
  }
  if (!next && focused != this && isTabStop(this)) {
    setFocus(reason);
    return true;
  }
  // On past the grid and all it holds, which the window's order may have anywhere.
  for (QWidget* w = next ? nextInFocusChain() : previousInFocusChain(); w && w != this;
       w = next ? w->nextInFocusChain() : w->previousInFocusChain())
    if (!isAncestorOf(w) && isTabStop(w)) {
      w->setFocus(reason);
      return true;
    }
  return true;
}

void DataGridWidget::releaseAll() {
  while (!built_.empty()) release(built_.begin()->first);
}

void DataGridWidget::releaseOutside(int first, int last) {
  for (auto it = built_.begin(); it != built_.end();) {
    const int i = it->first;
    ++it;
    if (i < first || i > last) release(i);
  }
}

void DataGridWidget::recomputeOffsets() {
  offsets_.resize(heights_.size() + 1);
  int y = 0;
  for (std::size_t i = 0; i < heights_.size(); ++i) {
    offsets_[i] = y;
    y += heights_[i];
  }
  offsets_.back() = y;
  offsetsDirty_ = false;
}

void DataGridWidget::layoutList(int top, int width) {
  const int n = cellCount();
  if (measuredVersion_ != controller_->rowsVersion()) {
    // Replaced rows keep their old heights as estimates until they are built again.
    std::fill(measured_.begin(), measured_.end(), 0);
    measuredVersion_ = controller_->rowsVersion();
  }
  if (static_cast<int>(heights_.size()) != n) {
    heights_.resize(n, estimate_ > 0 ? estimate_ : kDefaultRowHeight);
    measured_.resize(n, 0);
    offsetsDirty_ = true;
  }
  if (offsetsDirty_) recomputeOffsets();

  const int scrollY = verticalScrollBar()->value();
  const int wantTop = scrollY - kOverscan - top;
  const int wantBottom = scrollY + viewport()->height() + kOverscan - top;
  int first = 0;
  int last = -1;
  for (int pass = 0; pass < kMaxPasses; ++pass) {
    // The first cell whose bottom lies below the wanted top.
    first = static_cast<int>(std::upper_bound(offsets_.begin() + 1, offsets_.end(), wantTop) - offsets_.begin()) - 1;
    first = std::clamp(first, 0, std::max(0, n - 1));
    bool changed = false;
    last = first - 1;
    for (int i = first; i < n && offsets_[i] < wantBottom; ++i) {
      last = i;
      Built& b = ensure(i);
      const int h = b.kind == CellKind::More ? kMoreCellHeight : measure(b.widget, width);
      if (b.kind != CellKind::More && estimate_ == 0) {
        // The first measured row sets the estimate of all rows not built yet.
        estimate_ = h;
        for (int j = 0; j < n; ++j)
          if (!measured_[j]) heights_[j] = h;
        changed = true;
      }
      if (!measured_[i] || heights_[i] != h) {
        changed = changed || heights_[i] != h;
        heights_[i] = h;
        measured_[i] = 1;
      }
    }
    if (!changed) break;
    recomputeOffsets();
  }
  releaseOutside(first, last);
  QRect more;
  for (auto& [i, b] : built_) {
    const QRect r(layout_.padding.left(), top + offsets_[i] - scrollY, width, heights_[i]);
    b.widget->setGeometry(r);
    if (b.widget->isHidden()) b.widget->show();
    if (b.kind == CellKind::More) more = r;
  }
  rowsBottom_ = top + offsets_.back();
  askForMoreIfSeen(more);
}

void DataGridWidget::layoutGrid(int top, int width) {
  const int n = cellCount();
  const int cols = crossAxisCount();
  const double cellW = std::max(0.0, (width - kCrossAxisSpacing * (cols - 1)) / static_cast<double>(cols));
  const double cellH = layout_.mainAxisExtent ? *layout_.mainAxisExtent : cellW / layout_.childAspectRatio;
  const double pitch = std::max(1.0, cellH + layout_.mainAxisSpacing);
  const int rows = (n + cols - 1) / cols;
  const int scrollY = verticalScrollBar()->value();
  const int firstRow = std::max(0, static_cast<int>(std::floor((scrollY - kOverscan - top) / pitch)));
  const int lastRow =
      std::min(rows - 1, static_cast<int>(std::floor((scrollY + viewport()->height() + kOverscan - top) / pitch)));
  const int first = firstRow * cols;
  const int last = std::min(n - 1, (lastRow + 1) * cols - 1);
  for (int i = first; i <= last; ++i) ensure(i);
  releaseOutside(first, last);
  QRect more;
  for (auto& [i, b] : built_) {
    const int r = i / cols;
    const int c = i % cols;
    const QRect rect(static_cast<int>(std::lround(layout_.padding.left() + c * (cellW + kCrossAxisSpacing))),
                     static_cast<int>(std::lround(top + r * pitch)) - scrollY, static_cast<int>(std::lround(cellW)),
                     static_cast<int>(std::lround(cellH)));
    b.widget->setGeometry(rect);
    if (b.widget->isHidden()) b.widget->show();
    if (b.kind == CellKind::More) more = rect;
  }
  rowsBottom_ = top + (rows > 0 ? static_cast<int>(std::lround(rows * pitch - layout_.mainAxisSpacing)) : 0);
  askForMoreIfSeen(more);
}

void DataGridWidget::askForMoreIfSeen(const QRect& moreRect) {
  if (moreRect.isNull() || !moreRect.intersects(viewport()->rect()) || moreQueued_) return;
  if (controller_->loading() || controller_->noMore()) return;
  // Not from inside the layout: the page may arrive at once and lay the grid out again.
  moreQueued_ = true;
  QTimer::singleShot(0, this, [this] {
    moreQueued_ = false;
    if (controller_) controller_->fetch();
  });
}

}  // namespace velkan
