/*
 * Builds the market page: a search box, a horizontal row of tag chips and a grid of template
 * cards, all driven by one registered StrategyListController. Typing stores the text in the
 * controller at once and restarts the debounce. The debounce's reload ignores its text and asks
 * the controller to fetch from the first page. Tag chips are rebuilt when the controller's tag map
 * changes and only restyled when its selection changes. Market cards are built with isMine false,
 * so they show no action row.
 */
#include "pages/strategy_template/strategy_list.h"

#include <QAction>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QStyle>
#include <QVBoxLayout>

#include "pages/strategy_template/strategy_template_item.h"
#include "widgets/paint_helpers.h"

namespace velkan::strategy_template {

StrategyList::StrategyList(std::unique_ptr<SingleShot> timer, QWidget* parent)
    : QWidget(parent),
      c_(Registry::put(std::make_unique<StrategyListController>())),
      debounce_(timer ? std::move(timer) : std::make_unique<QtSingleShot>(this),
                [this](const QString&) { c_->fetch(/*reload*/ true); }) {
  setObjectName(QStringLiteral("strategyTemplateMarket"));
  // A market shown again starts with an empty box, so its rows must not stay filtered.
  c_->setSearchText({});

  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(8, 4, 8, 0);
  column->setSpacing(6);

  search_ = new QLineEdit(this);
  search_->setObjectName(QStringLiteral("templateSearch"));
  search_->setPlaceholderText(QStringLiteral("输入策略标题进行搜索"));
  search_->setFixedHeight(kSearchHeight);
  search_->addAction(style()->standardIcon(QStyle::SP_FileDialogContentsView), QLineEdit::LeadingPosition);
  clear_ = search_->addAction(style()->standardIcon(QStyle::SP_LineEditClearButton), QLineEdit::TrailingPosition);
  clear_->setObjectName(QStringLiteral("clearTemplateSearch"));
  clear_->setVisible(false);
  connect(clear_, &QAction::triggered, this, &StrategyList::clearSearch);
  // The controller's text is set before the debounce restarts, so the fetch it later starts reads
  // the current text. The clear icon shows only while the box has text.
  connect(search_, &QLineEdit::textChanged, this, [this](const QString& text) {
    clear_->setVisible(!text.isEmpty());
    c_->setSearchText(text);
    debounce_.textChanged(text);
  });
  column->addWidget(search_);

  auto* tagScroll = new QScrollArea(this);
  tagScroll->setObjectName(QStringLiteral("templateTagFilter"));
  tagScroll->setFrameShape(QFrame::NoFrame);
  tagScroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  tagScroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  tagScroll->setWidgetResizable(true);
  tagScroll->setFixedHeight(36);
  tagRow_ = new QWidget;
  tags_ = new QHBoxLayout(tagRow_);
  tags_->setContentsMargins(0, 0, 0, 0);
  tags_->setSpacing(8);
  tagScroll->setWidget(tagRow_);
  column->addWidget(tagScroll);
  watch(
      tagRow_, [this] { rebuildTags(); }, c_->tagMap);
  // A chip switches in place, like a check box: rebuilt under the pointer, the chip would lose the
  // second click of a double click to the guard against presses on what a click put there.
  watch(
      tagRow_, [this] { showSelectedTags(); }, c_->selectedTagIds);

  grid_ = new DataGrid<TemplateInfo>({
      .controller = static_cast<DataGridController<TemplateInfo>*>(c_),
      .itemBuilder = [c = c_](const TemplateInfo* t) { return new StrategyTemplateItem(t, /*isMine*/ false, c); },
      .isList = false,
      .maxCrossAxisExtent = kMaxCellWidth,
      .childAspectRatio = kCellAspectRatio,
      .mainAxisSpacing = kCellSpacing,
      .padding = QMargins(0, 4, 0, 8),
  });
  grid_->setObjectName(QStringLiteral("templateGrid"));
  grid_->setFrameShape(QFrame::NoFrame);
  column->addWidget(grid_, 1);
}

void StrategyList::clearSearch() {
  // Clearing the box emits textChanged with empty text, which starts a shot. debounce_.clear then
  // stops that shot and reloads at once.
  search_->clear();
  debounce_.clear();
}

void StrategyList::rebuildTags() {
  // Old chips are hidden at once and deleted later by the event loop; each layout item itself is
  // deleted here.
  while (QLayoutItem* item = tags_->takeAt(0)) {
    if (QWidget* w = item->widget()) {
      w->hide();
      w->deleteLater();
    }
    delete item;
  }
  chips_.clear();
  // chips_ is refilled in the same order the chips are added to the row.
  for (const auto& [id, name] : c_->tagMap()) {
    auto* chip = new QPushButton(QString::fromStdString(name), tagRow_);
    chip->setObjectName(QStringLiteral("tagChip%1").arg(id));
    chip->setCheckable(true);
    chip->setAutoDefault(false);
    connect(chip, &QPushButton::clicked, this, [this, id = id] { c_->toggleTag(id); });
    tags_->addWidget(chip);
    chips_.emplace_back(id, chip);
  }
  // The stretch keeps the chips packed at the row's start.
  tags_->addStretch(1);
  // New chips start unchecked, so the controller's current selection is applied to them.
  showSelectedTags();
}

void StrategyList::showSelectedTags() {
  const auto& on = c_->selectedTagIds();
  // Chosen chips take the accent colour; no check mark.
  const QString chosen = QStringLiteral("QPushButton{padding:4px 14px;border-radius:14px;background:%1;color:%2;}")
                             .arg(paint::secondary(this).name(), palette().color(QPalette::HighlightedText).name());
  const QString plain = QStringLiteral("QPushButton{padding:4px 14px;border-radius:14px;}");
  for (const auto& [id, chip] : chips_) {
    // The controller's list decides the checked state. A click first flips the checkable chip
    // itself, then the selection change sets it again from the list.
    const bool checked = std::find(on.begin(), on.end(), id) != on.end();
    chip->setChecked(checked);
    // The tonal property marks unselected chips for the style. Chosen ones get the accent
    // background with highlighted-text colour.
    chip->setProperty("tonal", !checked);
    chip->setStyleSheet(checked ? chosen : plain);
  }
}

}  // namespace velkan::strategy_template
