/*
 * Builds the cells and the header row of the grid tables. headerLabel adds a help tip beside a
 * header text when a topic key is given. DataGridHeaderRow paints the container colour behind its
 * cells and keeps its text colour set to the palette's placeholder colour.
 */
#include "widgets/data_grid/data_grid_column.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QPainter>

#include "utils/format/format.h"
#include "widgets/wiki_tip.h"

namespace velkan {

QWidget* detail::headerLabel(const QString& label, const QString& wikiKey) {
  auto* text = new QLabel(label);
  text->setTextFormat(Qt::PlainText);
  // Without a topic, the bare label is the cell.
  if (wikiKey.isEmpty()) return text;
  auto* cell = new QWidget;
  auto* row = new QHBoxLayout(cell);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(0);
  row->addWidget(text);
  row->addSpacing(2);
  row->addWidget(new WikiTip(wikiKey));
  // The stretch keeps the tip right next to the text instead of at the cell's far edge.
  row->addStretch();
  return cell;
}

QWidget* placeholderCell() {
  auto* text = new QLabel;
  // The 12 px right margin is the gap that keeps the skeleton bar short of the next column.
  text->setContentsMargins(0, 0, 12, 0);
  return text;
}

DataGridHeaderRow::DataGridHeaderRow(ScrollGroup* group, std::vector<ColumnSpec> columns, std::vector<QWidget*> cells,
                                     QMargins padding, bool reverse, QWidget* parent)
    : TableRow(group, std::move(columns), std::move(cells), padding, reverse, parent) {
  followHint();
}

void DataGridHeaderRow::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.fillRect(rect(), containerColor(isDark(this)));
}

void DataGridHeaderRow::changeEvent(QEvent* event) {
  TableRow::changeEvent(event);
  if (event->type() == QEvent::PaletteChange) followHint();
}

// The header's texts follow the theme's hint colour.
void DataGridHeaderRow::followHint() {
  QPalette pal = palette();
  const QColor hint = pal.color(QPalette::PlaceholderText);
  // setPalette raises a PaletteChange, which calls this method again. The early return ends that
  // loop.
  if (pal.color(QPalette::WindowText) == hint) return;
  pal.setColor(QPalette::WindowText, hint);
  setPalette(pal);
}

}  // namespace velkan
