#pragma once
// The view part of DataGrid that does not depend on the row type: the vertical scroll, the
// widgets above the rows, and the rows themselves, of which only those in view (and a margin)
// exist as widgets. Rows may differ in height; a row's height is measured when it is built.
// DataGrid<T> (data_grid.h) is what pages use.
//
// Tab goes through the rows' stops in reading order (the rows top down, however recently each
// was built), scrolling the next rows into view, and on past the grid after the last; Shift+Tab
// from the control after the grid comes to the last row's last stop. A row built anew under the
// focus (a reload changed it, or took it away) leaves the focus in the grid: on the same stop of
// the row that takes its place, else on the grid.

#include <QAbstractScrollArea>
#include <QMargins>
#include <QPointer>
#include <functional>
#include <map>
#include <optional>
#include <vector>

class QLabel;

namespace velkan {

class DataGridControllerBase;
class Reloads;

struct DataGridLayout {
  // True: a vertical list; false: a grid of cells.
  bool isList = true;
  // Grid only: the greatest width of a cell.
  double maxCrossAxisExtent = 200;
  // Grid only: a fixed cell height; without it the height follows childAspectRatio.
  std::optional<double> mainAxisExtent{};
  double childAspectRatio = 1.0;
  // Grid only: the gap between rows of cells; the gap between columns is always 10.
  double mainAxisSpacing = 0;
  // Around the widgets above the rows and the rows.
  QMargins padding{};
  // Period of automatic reloads in milliseconds; 0 means none.
  int refreshInterval = 0;
};

class DataGridWidget : public QAbstractScrollArea {
  Q_OBJECT
 public:
  static constexpr int kCrossAxisSpacing = 10;
  // Rows built beyond the visible area, above and below, in pixels.
  static constexpr int kOverscan = 40;
  static inline const QString kEmptyText = QStringLiteral("暂无数据");
  // After a failed load: in place of the rows when there are none (it is not known that there
  // are none), else after the rows, which are what an earlier load brought.
  static const QString kLoadFailedText;

  ~DataGridWidget() override;

  // The grid around `context`; throws std::logic_error when there is none (a programming error).
  static DataGridWidget& of(const QWidget* context);
  DataGridControllerBase* controller() const { return controller_; }

  // A widget above the rows that scrolls with them (a table's header, a filter bar).
  void addTopWidget(QWidget* widget);

  // The number of cells: every loaded row plus the next-page cell, or a page of placeholders
  // before the first page arrived; 0 while "暂无数据" shows.
  int cellCount() const;
  bool showsEmptyText() const;
  // The text shown in place of the rows or after them ("暂无数据", or the failed load's), or
  // empty when none shows.
  QString noticeText() const;
  // The widget of cell `index` when it exists (it is in view or near it), else nullptr.
  QWidget* cellWidget(int index) const;
  // The indices of the cells that exist as widgets, in order.
  std::vector<int> builtCells() const;
  // The cell's rectangle in the viewport, for a built cell.
  QRect cellRect(int index) const;
  // Scrolls so that cell `index` is in view (its top at the top, where the content allows).
  void scrollToCell(int index);
  void scrollToEnd();
  // Builds the rows anew (a page changed what its rows show without changing the rows).
  void rebuild();
  // Grid mode: the number of cells per row at the current width.
  int crossAxisCount() const;

 protected:
  enum class CellKind { Placeholder, Item, More };

  explicit DataGridWidget(DataGridLayout layout, QWidget* parent = nullptr);
  // Binds the controller (already registered), starts the first load and the reload timer.
  void bind(DataGridControllerBase* controller);
  // Builds the view of cell `index`: a row (Item) or nothing (Placeholder).
  virtual QWidget* buildCell(int index, CellKind kind) = 0;

  void resizeEvent(QResizeEvent* event) override;
  void scrollContentsBy(int dx, int dy) override;
  bool viewportEvent(QEvent* event) override;
  bool focusNextPrevChild(bool next) override;

 private:
  struct Built {
    QWidget* widget;
    CellKind kind;
    int rowsVersion;
    // What in the cell takes the focus from Tab, in its order, as placed in the window's order.
    QList<QPointer<QWidget>> tabOrder;
  };
  CellKind kindOf(int index) const;
  void onUpdated();
  void relayout();
  void layoutList(int top, int width);
  void layoutGrid(int top, int width);
  Built& ensure(int index);
  void release(int index);
  void releaseAll();
  void releaseOutside(int first, int last);
  int measure(QWidget* w, int width) const;
  void recomputeOffsets();
  void setContentHeight(int height);
  void askForMoreIfSeen(const QRect& moreRect);
  // The stops of the widgets above the cells, then of the built cells by index.
  QList<QWidget*> stopsInReadingOrder() const;
  // Scrolls the cell after the last built one into view; false when there is none.
  bool revealNextCell();
  // Scrolls `w` (a stop in a cell) wholly into view, here and in the scroll areas around the grid.
  void showFocused(QWidget* w);
  // Gives the focus that a released cell held to the cell built in its place.
  void placeFocus();
  // The window's stop that cell `index` comes after: the last of the nearest built cell before
  // it, else of the widgets above the cells, else the grid itself.
  QWidget* tabOrderAnchor(int index) const;

  DataGridLayout layout_;
  QPointer<DataGridControllerBase> controller_;
  Reloads* reloads_;  // a failed load, loaded anew once the gateway answers again
  std::vector<QWidget*> top_;
  // What in the widgets above the cells takes the focus from Tab, in the window's order.
  QList<QPointer<QWidget>> topTabOrder_;
  QLabel* empty_;
  std::map<int, Built> built_;
  // List mode: the height of every cell (measured or estimated) and their running offsets.
  std::vector<int> heights_;
  std::vector<char> measured_;
  std::vector<int> offsets_;
  bool offsetsDirty_ = true;
  int estimate_ = 0;
  int measuredVersion_ = -1;
  int rowsTop_ = 0;     // content y of the first cell
  int rowsBottom_ = 0;  // content y below the last cell
  bool inLayout_ = false;
  bool moreQueued_ = false;
  // The cell that held the focus when it was released, and which of its stops had it.
  struct FocusPlace {
    int index;
    qsizetype stop;
  };
  std::optional<FocusPlace> focusPlace_;
};

}  // namespace velkan
