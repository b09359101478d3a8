/*
 * Builds the deep back-test list page: a bar with an instrument filter toggle and a search field,
 * a grid of tasks with a check box, labels, status, dates and an action button, and a floating
 * delete button. Filter, search and ticks live in the shared DeepTestListController. The page
 * mirrors them through watch calls and forwards clicks to it. Tapping a row opens that task's
 * result page.
 */
#include "pages/quote_detail/deep_test/deep_test_list_page.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QResizeEvent>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

#include "pages/quote_detail/deep_test/deep_test_result_page.h"
#include "utils/format/format.h"
#include "utils/message_rules/records.h"
#include "widgets/data_grid/scroll_group.h"
#include "widgets/line_icons.h"
#include "widgets/shrink_label.h"
#include "widgets/tap_target.h"

namespace velkan {
namespace {

namespace records = gateway::rules::records;
using Task = DeepTestListPage::Task;

// Every TaskRow reports this height. Cell text starts at kCellPx and shrinks down to kMinCellPx at
// the least.
constexpr int kRowHeight = 40;
constexpr int kCellPx = 12;
constexpr int kMinCellPx = 8;

QString qs(std::string_view s) { return QString::fromUtf8(s.data(), static_cast<int>(s.size())); }

// A text cell that shrinks from `maxPx` down to `minPx` to fit its column.
QWidget* shrinkCell(const QString& text, int maxPx, int minPx) {
  auto* label = new ShrinkLabel(text, maxPx);
  label->setMinimumPixelSize(minPx);
  return label;
}

// A text button of a row, in the cells' text size (the style sheet's buttons keep the app's).
QPushButton* cellButton(const QString& text) {
  auto* b = new QPushButton(text);
  QFont f = b->font();
  f.setPixelSize(kCellPx);
  b->setFont(f);
  return b;
}

// Success and fall tones share kFallColor, and hint follows the widget's hint color. Any other
// tone uses the palette's window text color.
QColor statusColor(std::int32_t status, const QWidget* context) {
  switch (records::taskStatusTone(status)) {
    case gateway::rules::Tone::Success:
    case gateway::rules::Tone::Fall:
      return kFallColor;
    case gateway::rules::Tone::Error:
      return kErrorColor;
    case gateway::rules::Tone::Hint:
      return hintColor(context);
    default:
      return context->palette().color(QPalette::WindowText);
  }
}

// A row that opens its task on a tap outside its check box and buttons, or on Return or Space.
class TaskRow : public DataGridItem<Task> {
 public:
  TaskRow(ScrollGroup* group, const std::vector<DataGridColumn<Task>>& columns, const Task* task,
          std::function<void()> onTap)
      : DataGridItem<Task>(group, columns, task) {
    setCursor(Qt::PointingHandCursor);
    setAccessibleName(QString::fromStdString(task->tasklabel()));
    // makeTapTarget wires onTap to the taps and keys described above the class.
    makeTapTarget(this, std::move(onTap));
  }

 protected:
  int contentHeight(int) const override { return kRowHeight; }
  // Accepting the press stops it from propagating to the parent widgets.
  void mousePressEvent(QMouseEvent* event) override { event->accept(); }
};

}  // namespace

DeepTestListPage::DeepTestListPage(QWidget* parent) : Page(parent) {
  setObjectName(QStringLiteral("deepTestListPage"));
  // The controller outlives the page, so a reopened list keeps its filter and search; only the
  // ticks are reset below.
  auto* existing = Registry::findOrNull<DeepTestListController>();
  controller_ = existing ? existing : Registry::put(std::make_unique<DeepTestListController>());
  attach(controller_);
  controller_->selectedIds.set({});  // a new list starts with nothing ticked
  group_ = new ScrollGroup(this);

  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);

  auto* bar = new QHBoxLayout;
  bar->setContentsMargins(8, 8, 8, 8);
  filter_ = new QToolButton(this);
  filter_->setObjectName(QStringLiteral("instrumentFilter"));
  filter_->setIcon(icons::filter());
  filter_->setIconSize({20, 20});
  filter_->setToolTip(QStringLiteral("只显示当前合约关联的回测"));
  filter_->setCheckable(true);
  // The click only flips the controller's flag; the watch below sets the button's check state,
  // also when another page changes the flag.
  connect(filter_, &QToolButton::clicked, this,
          [this] { controller_->onlyCurrentInstrument.set(!controller_->onlyCurrentInstrument()); });
  watch(
      filter_, [this] { filter_->setChecked(controller_->onlyCurrentInstrument()); },
      controller_->onlyCurrentInstrument);
  bar->addWidget(filter_);

  search_ = new QLineEdit(this);
  search_->setObjectName(QStringLiteral("taskSearch"));
  search_->setFixedHeight(40);
  search_->setPlaceholderText(QStringLiteral("输入回测标签进行搜索"));
  QFont searchFont = search_->font();
  searchFont.setPixelSize(14);
  search_->setFont(searchFont);
  // The field starts from the search text kept in the controller.
  search_->setText(controller_->searchText());
  auto* clear = search_->addAction(style()->standardIcon(QStyle::SP_LineEditClearButton), QLineEdit::TrailingPosition);
  clear->setObjectName(QStringLiteral("clearSearch"));
  connect(clear, &QAction::triggered, this, [this] { clearSearch(); });
  // textEdited fires only on user edits, not on setText, so the watch's setText below does not
  // loop back into the controller.
  connect(search_, &QLineEdit::textEdited, this, [this](const QString& t) { controller_->searchText.set(t); });
  watch(
      search_,
      [this, clear] {
        // The text is only replaced when it differs, which leaves the cursor alone while the user
        // types.
        if (search_->text() != controller_->searchText()) search_->setText(controller_->searchText());
        clear->setVisible(!controller_->searchText().isEmpty());
      },
      controller_->searchText);
  bar->addWidget(search_, 1);
  column->addLayout(bar);

  // The columns are built once and shared by the header and every row, so their widths line up.
  const auto cols = columns();
  column->addWidget(new DataGridHeader<Task>(group_, cols));
  grid_ = new DataGrid<Task>({.controller = GridController<Task>(controller_->grid()),
                              .itemBuilder = [this, cols](const Task* task) -> QWidget* {
                                // A null task gets a plain placeholder row with no tap behaviour.
                                if (!task) return new DataGridItem<Task>(group_, cols, nullptr);
                                // The tap closure holds its own copy of the task instead of the
                                // pointer into the grid's rows.
                                const Task copy = *task;
                                return new TaskRow(group_, cols, task, [this, copy] { open(copy); });
                              },
                              .refreshInterval = kRefreshMs},
                             this);
  column->addWidget(grid_, 1);
  watch(
      grid_, [this] { grid_->rebuild(); }, controller_->selectedIds);

  delete_ = new QToolButton(this);
  delete_->setObjectName(QStringLiteral("deleteTasks"));
  delete_->setIcon(icons::bin());
  delete_->setIconSize({20, 20});
  delete_->setToolTip(QStringLiteral("删除"));
  connect(delete_, &QToolButton::clicked, controller_, &DeepTestListController::removeAll);
  watch(
      delete_,
      [this] {
        // The delete button shows only while at least one task is ticked.
        delete_->setVisible(!controller_->selectedIds().empty());
        // The button is not in a layout but floats over the grid, so raise keeps it above the
        // grid's widgets.
        delete_->raise();
      },
      controller_->selectedIds);
}

std::vector<DataGridColumn<Task>> DeepTestListPage::columns() {
  // Cell and header builders capture this controller pointer rather than the page.
  DeepTestListController* c = controller_;
  std::vector<DataGridColumn<Task>> cols;
  cols.push_back({.width = 40,
                  .cellBuilder = [c](const Task* t) -> QWidget* {
                    auto* box = new QCheckBox;
                    if (!t) return box;
                    // The check state is read once, when the cell is built; the rebuild on each
                    // change of selectedIds refreshes it.
                    box->setChecked(c->selectedIds().contains(t->id()));
                    const Task copy = *t;
                    // clicked, unlike toggled, fires only on user action, so the setChecked above
                    // does not toggle the id again.
                    QObject::connect(box, &QCheckBox::clicked, c, [c, copy] { c->toggle(copy); });
                    return box;
                  },
                  .headerBuilder = [c]() -> QWidget* {
                    auto* box = new QCheckBox;
                    box->setObjectName(QStringLiteral("selectAll"));
                    watch(
                        box,
                        [c, box] {
                          const int rows = c->grid() ? c->grid()->itemCount() : 0;
                          // The header box is checked only when there are rows and every loaded
                          // row is ticked; with 0 rows it stays unchecked.
                          box->setChecked(rows > 0 && static_cast<int>(c->selectedIds().size()) == rows);
                        },
                        c->selectedIds);
                    QObject::connect(box, &QCheckBox::clicked, c, [c] { c->toggleAll(); });
                    return box;
                  },
                  .fixed = true,
                  .alignment = Qt::AlignCenter});
  // Texts in the grids' cell size, shrinking only where a long one would not fit its column.
  const auto text = [](const char* label, int width, auto get) {
    return DataGridColumn<Task>{.width = width,
                                .label = QString::fromUtf8(label),
                                .cellBuilder = [get](const Task* t) -> QWidget* {
                                  // A null task gives an empty cell of the same size rules.
                                  return shrinkCell(t ? get(*t) : QString(), kCellPx, kMinCellPx);
                                },
                                .padding = QMargins(0, 0, 8, 0)};
  };
  // Example: the label column is 100 px wide with 8 px of right padding, so a long label shrinks
  // within about 92 px, and no smaller than kMinCellPx.
  cols.push_back(text("回测标签", 100, [](const Task& t) { return QString::fromStdString(t.tasklabel()); }));
  cols.push_back(text("策略", 120, [](const Task& t) { return QString::fromStdString(t.strategylabel()); }));
  cols.push_back({.width = 48, .label = QStringLiteral("状态"), .cellBuilder = [](const Task* t) -> QWidget* {
                    auto* label = new QLabel;
                    QFont f = label->font();
                    f.setPixelSize(kCellPx);
                    label->setFont(f);
                    if (!t) return label;
                    // A status without a label gives none, shown as an empty cell but still
                    // colored by its tone.
                    const auto status = gateway::rules::labelOf(records::taskStatusLabels(), t->taskstatus());
                    label->setText(status ? qs(*status) : QString());
                    QPalette p = label->palette();
                    p.setColor(QPalette::WindowText, statusColor(t->taskstatus(), label));
                    label->setPalette(p);
                    return label;
                  }});
  cols.push_back(text("合约", 80, [](const Task& t) { return QString::fromStdString(t.instrumentname()); }));
  cols.push_back(text("回测时间范围", 160, [](const Task& t) {
    return dateString(t.teststarttime()) + QStringLiteral(" - ") + dateString(t.testendtime());
  }));
  cols.push_back(text("当前进度", 80, [](const Task& t) { return dateString(t.taskcurrenttime()); }));
  cols.push_back(text("创建时间", 100, [](const Task& t) { return dateTimeString(t.createtime()); }));
  cols.push_back({.width = 80, .label = QStringLiteral("操作"), .cellBuilder = [c](const Task* t) -> QWidget* {
                    if (!t) return new QWidget;
                    const Task copy = *t;
                    // A terminable task gets 中止 even if it also has a download address. Otherwise
                    // an address gives 下载, and any other task gets an empty cell.
                    if (records::taskTerminable(t->taskstatus())) {
                      auto* b = cellButton(QStringLiteral("中止"));
                      b->setObjectName(QStringLiteral("terminate"));
                      b->setFlat(true);
                      QObject::connect(b, &QPushButton::clicked, c, [c, copy] { c->terminate(copy); });
                      return b;
                    }
                    if (records::taskDownloadAddress(*t)) {
                      auto* b = cellButton(QStringLiteral("下载"));
                      b->setObjectName(QStringLiteral("download"));
                      b->setFlat(true);
                      QObject::connect(b, &QPushButton::clicked, c, [c, copy] { c->download(copy); });
                      return b;
                    }
                    return new QWidget;
                  }});
  return cols;
}

void DeepTestListPage::clearSearch() {
  controller_->searchText.set({});
  // Unlike typing, which only changes searchText, clearing also asks the grid to reload at once.
  controller_->grid()->requestReload();
}

void DeepTestListPage::open(const Task& task) { to(this, new DeepTestResultPage(task, true)); }

void DeepTestListPage::resizeEvent(QResizeEvent* event) {
  Page::resizeEvent(event);
  // The floating delete button: small on narrow windows.
  const int size = lg(this) ? 56 : 40;
  // The button is 56 px square when lg(this) holds and 40 px otherwise.
  delete_->setFixedSize(size, size);
  // The button sits 16 px from the bottom-right corner. Example: on an 800 by 600 page with a 56
  // px button it moves to (728, 528).
  delete_->move(width() - size - 16, height() - size - 16);
  delete_->raise();
}

}  // namespace velkan
