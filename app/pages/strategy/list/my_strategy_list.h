#pragma once
// The 我的 segment of the strategy page: a search bar, the table of the user's strategies with
// its first two columns kept in place while the others scroll sideways, the action bar under
// the active row across the whole width of the list, and the batch button while strategies are
// ticked. Shown on the home tab and in the quote detail page's panel (`inPanel`), both on the
// one shared controller.

#include <QPointer>
#include <QWidget>

#include "pages/strategy/list/strategy_list_rules.h"

class QCheckBox;
class QLineEdit;
class QPushButton;
class QTableView;

namespace velkan {

class MyStrategyListController;
class StaleMark;
class StrategyListModel;

class MyStrategyList : public QWidget {
  Q_OBJECT
 public:
  explicit MyStrategyList(bool inPanel, QWidget* parent = nullptr);

  MyStrategyListController& controller() const { return c_; }
  StrategyListModel* model() const { return model_; }
  QLineEdit* searchBar() const { return search_; }
  QCheckBox* headerTick() const { return headerTick_; }
  QPushButton* batchButton() const { return batch_; }
  QTableView* fixedView() const { return fixed_; }
  QTableView* scrollingView() const { return scrolling_; }
  // The action bar of the active row, nullptr without one.
  QWidget* actionBar() const { return actionBar_; }

  // Empties the search, shows every strategy and asks for the list at once.
  void clearSearch();
  // The batch menu, as its button opens it.
  void openBatchMenu();

 protected:
  void showEvent(QShowEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void rebuild();
  QWidget* makeActionBar(const strategy::StrategyInfo& shown);
  // The strategy as the last reply lists it (the active record when it is no longer listed).
  strategy::StrategyInfo latest(std::int64_t id) const;
  // Pushes a page from a row: inside the tab or panel when wide or in the panel, else over the
  // window (where the nearest navigator is then).
  void open(QWidget* page, std::function<void()> onClosed);
  void placeBatchButton();
  // The old-figures mark inside the search bar, at its end.
  void placeStaleMark();
  // Lays the action bar over the active row's band, both tables wide, cut where the rows end.
  void placeActionBar();
  // The focus on the first action of the open bar, brought into view; false when there is none.
  bool focusActionBar();
  // The focus back on the rows, on `row` (a strategy's, never the bar's band).
  void focusRow(int row);

  bool inPanel_;
  MyStrategyListController& c_;
  StrategyListModel* model_;
  QLineEdit* search_;
  StaleMark* stale_;  // at the search bar's end while the figures are old
  QWidget* tables_;
  QTableView* fixed_;
  QTableView* scrolling_;
  // Over the tables, as tall as the part of the band on screen; holds the action bar.
  QWidget* actionBand_;
  QPointer<QWidget> actionBar_;
  QCheckBox* headerTick_;
  QPushButton* batch_;
  bool firstShown_ = false;
};

}  // namespace velkan
