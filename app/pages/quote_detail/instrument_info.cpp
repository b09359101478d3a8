/*
 * Shows a quote's contract details as a scrollable tab: a heading, a grid of label–value cells
 * and, when no underlying is known, a margin card. refresh derives the rows from the
 * QuoteDetailController found in the Registry. It rebuilds the widgets only when their shape
 * changes, and otherwise only resets the texts. placeCells arranges the cells in as many columns
 * as the width allows, and runs again on every resize. A palette change empties the tab and
 * refreshes it on a later event-loop pass, so every style is applied again.
 */
#include "pages/quote_detail/instrument_info.h"

#include <QEvent>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>
#include <algorithm>

#include "framework/registry.h"
#include "pages/quote_detail/quote_detail_controller.h"
#include "utils/format/format.h"
#include "widgets/no_data_text.h"

namespace velkan {
namespace {

constexpr int kCellWidth = 480;
constexpr int kCellHeight = 32;
constexpr int kPadding = 16;

// The hint colour is read now and frozen into the sheet, which is why a palette change rebuilds
// the tab.
QString hintStyle(const QWidget* w, int pixelSize) {
  return QStringLiteral("color: %1; font-size: %2px;").arg(hintColor(w).name()).arg(pixelSize);
}

}  // namespace

InstrumentInfoItem::InstrumentInfoItem(const QString& label, const QString& value, QWidget* parent) : QWidget(parent) {
  // The fixed height and the 480 px cap keep every grid row alike.
  setFixedHeight(kCellHeight);
  setMaximumWidth(kCellWidth);
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(0, 0, 0, 0);
  label_ = new QLabel(label, this);
  label_->setStyleSheet(hintStyle(this, 12));
  value_ = new QLabel(value, this);
  value_->setTextInteractionFlags(Qt::TextSelectableByMouse);
  // Label and value share the row 1:2.
  row->addWidget(label_, 1);
  row->addWidget(value_, 2);
}

QString InstrumentInfoItem::label() const { return label_->text(); }
QString InstrumentInfoItem::value() const { return value_->text(); }

void InstrumentInfoItem::setTexts(const QString& label, const QString& value) {
  label_->setText(label);
  value_->setText(value);
}

InstrumentInfo::InstrumentInfo(QWidget* parent)
    : QScrollArea(parent), controller_(Registry::findOrNull<QuoteDetailController>()) {
  setWidgetResizable(true);
  setFrameShape(QFrame::NoFrame);
  setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  // Gets its parent through setWidget below.
  body_ = new QWidget;
  body_->setAutoFillBackground(false);
  column_ = new QVBoxLayout(body_);
  column_->setContentsMargins(kPadding, kPadding, kPadding, kPadding);
  column_->setSpacing(8);
  setWidget(body_);
  // Neither the viewport nor the body paints a background, so the page's background shows through.
  viewport()->setAutoFillBackground(false);
  if (!controller_) return;
  QuoteDetailController* c = controller_;
  // refresh runs again through watch on changes to the detail, underlying, margin rate, instrument
  // info, the load failure and the chart's newest bar.
  watch(
      this, [this] { refresh(); }, c->detail, c->underlying, c->marginRate, c->instrumentInfo, c->recordsFailed,
      c->chart().newestBar);
}

QList<InstrumentInfoItem*> InstrumentInfo::cells() const { return cells_; }
std::vector<InfoCell> InstrumentInfo::cardRows() const { return cardRows_; }

void InstrumentInfo::refresh() {
  std::vector<InfoCell> cells;
  bool withCard = false;
  std::vector<InfoCell> card;
  if (controller_ && controller_->detail()) {
    const QuoteDetailController& c = *controller_;
    withCard = !c.underlying();  // an option with a known underlying shows no margin
    std::optional<double> ratio;
    // The long margin ratio by money feeds both the cells and the card.
    if (c.marginRate()) ratio = c.marginRate()->longmarginratiobymoney();
    cells = instrumentInfoCells(*c.detail(), withCard, ratio, c.marginPrice());
    if (withCard) {
      std::optional<double> close;
      // The card's price is the close of the chart's newest bar, none until a bar exists.
      if (c.chart().newestBar()) close = c.chart().newestBar()->close();
      std::optional<double> multiple;
      if (c.instrumentInfo()) multiple = c.instrumentInfo()->volumemultiple();
      card = marginCard(close, multiple, ratio);
    }
  }
  // The failure text shows only while no detail has arrived; an existing detail wins over a failed
  // records load.
  const bool failed = controller_ && !controller_->detail() && controller_->recordsFailed();
  // The same shape means the grid, the cell count, the card and the failure text all match what is
  // built, so the texts can be set in place without a rebuild.
  const bool sameShape = (grid_ != nullptr) == !cells.empty() && std::size_t(cells_.size()) == cells.size() &&
                         (card_ != nullptr) == withCard && failed == failedShown_;
  if (!sameShape) {
    failedShown_ = failed;
    rebuild(cells, card);
  }
  // Cell i pairs with cells_[i]; after the shape check both have the same count.
  for (std::size_t i = 0; i < cells.size(); ++i) cells_[int(i)]->setTexts(cells[i].label, cells[i].value);
  cardRows_ = card;
  // Bounded by cardValues_, the value labels built last time; only their values change here.
  for (std::size_t i = 0; i < card.size() && int(i) < cardValues_.size(); ++i)
    cardValues_[int(i)]->setText(card[i].value);
}

void InstrumentInfo::rebuild(const std::vector<InfoCell>& cells, const std::vector<InfoCell>& card) {
  // Empties the column: direct widgets (heading, card frame with its children, failure text) are
  // deleted, and a nested layout such as the grid first loses its cell widgets, then is deleted
  // with its item.
  while (QLayoutItem* item = column_->takeAt(0)) {
    if (QWidget* w = item->widget()) delete w;
    if (QLayout* l = item->layout()) {
      while (QLayoutItem* inner = l->takeAt(0)) {
        delete inner->widget();
        delete inner;
      }
    }
    delete item;
  }
  grid_ = nullptr;
  cells_.clear();
  card_ = nullptr;
  cardValues_.clear();
  // Zero makes placeCells place the new cells whatever the width.
  columns_ = 0;
  if (cells.empty()) {
    // No detail record yet: the tab stays empty, or says that the records failed to load.
    if (failedShown_) {
      auto* failure = new QLabel(noDataText(true), body_);
      failure->setObjectName(QStringLiteral("recordsFailed"));
      failure->setStyleSheet(hintStyle(this, 14));
      failure->setAlignment(Qt::AlignCenter);
      column_->addWidget(failure);
      column_->addStretch(1);
    }
    return;
  }

  auto* heading = new QLabel(QStringLiteral("合约信息"), body_);
  QFont bold = heading->font();
  bold.setBold(true);
  heading->setFont(bold);
  column_->addWidget(heading);

  grid_ = new QGridLayout;
  grid_->setContentsMargins(0, 0, 0, 0);
  grid_->setHorizontalSpacing(16);
  grid_->setVerticalSpacing(0);
  // The cells are made first and put into the grid by placeCells.
  for (const InfoCell& cell : cells) cells_.push_back(new InstrumentInfoItem(cell.label, cell.value, body_));
  column_->addLayout(grid_);
  placeCells();

  if (!card.empty()) {
    auto* frame = new QFrame(body_);
    frame->setObjectName(QStringLiteral("marginCard"));
    frame->setMaximumWidth(kCellWidth);
    frame->setStyleSheet(
        QStringLiteral("#marginCard { background: %1; border-radius: 8px; }").arg(containerColor(isDark(this)).name()));
    auto* rows = new QVBoxLayout(frame);
    rows->setContentsMargins(kPadding, kPadding, kPadding, kPadding);
    auto* title = new QLabel(QStringLiteral("如何计算一手需要多少钱？"), frame);
    title->setFont(bold);
    rows->addWidget(title);
    for (const InfoCell& r : card) {
      auto* line = new QHBoxLayout;
      auto* label = new QLabel(r.label, frame);
      label->setStyleSheet(hintStyle(this, 14));
      // Values start empty; refresh fills them right after the rebuild.
      auto* value = new QLabel(frame);
      value->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
      line->addWidget(label);
      line->addStretch(1);
      line->addWidget(value);
      rows->addLayout(line);
      // Kept in card order, so refresh can set row i's value.
      cardValues_.push_back(value);
    }
    card_ = frame;
    column_->addWidget(frame);
  }
  // The stretch keeps the content at the top.
  column_->addStretch(1);
}

void InstrumentInfo::placeCells() {
  if (!grid_) return;
  // As many columns of cells up to 480 wide as the width holds.
  const int width = std::max(1, viewport()->width() - 2 * kPadding);
  // The column count is the width divided by 480, rounded up: a 1000 px viewport leaves 968, which
  // gives 3 columns of about 322 px.
  const int columns = std::max(1, (width + kCellWidth - 1) / kCellWidth);
  // With an unchanged column count the grid is left as it is, so most resizes move nothing.
  if (columns == columns_) return;
  columns_ = columns;
  for (InstrumentInfoItem* cell : cells_) grid_->removeWidget(cell);
  // Row-major order: with 3 columns, cell 4 goes to row 1, column 1.
  for (int i = 0; i < cells_.size(); ++i) grid_->addWidget(cells_[i], i / columns, i % columns);
}

void InstrumentInfo::resizeEvent(QResizeEvent* event) {
  QScrollArea::resizeEvent(event);
  // Called after the base class, so the viewport already has its new width.
  placeCells();
}

void InstrumentInfo::changeEvent(QEvent* event) {
  QScrollArea::changeEvent(event);
  // Several palette changes before the queued call runs collapse into one rebuild.
  if (event->type() != QEvent::PaletteChange || rebuildQueued_) return;
  // Styles are set as the views are built. Not here: a theme change sends this from inside the
  // app style sheet's pass over every widget, which must not lose the cells under its feet.
  rebuildQueued_ = true;
  // Queued with this as context, so the call is dropped if the tab is destroyed first.
  QMetaObject::invokeMethod(
      this,
      [this] {
        rebuildQueued_ = false;
        // Clearing failedShown_ and emptying the tab makes refresh see a new shape and rebuild
        // with the new colours.
        failedShown_ = false;
        rebuild({}, {});
        refresh();
      },
      Qt::QueuedConnection);
}

}  // namespace velkan
