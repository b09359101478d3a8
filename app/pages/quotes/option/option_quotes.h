#pragma once
// The board frame: a title line (看涨期权 Call, the button back to the money, 看跌期权 Put), the
// column header line, and the rows: the call side, the strike and the put side as three tables
// that scroll up and down as one, while the two sides scroll sideways together, each outwards
// from the strike. A tap on an option opens its quote detail page with its whole side.

#include <QHeaderView>
#include <QLabel>
#include <QPointer>
#include <QPropertyAnimation>
#include <QScrollBar>
#include <QStackedWidget>
#include <QTableView>
#include <QToolButton>
#include <QWidget>
#include <optional>

#include "pages/quotes/option/board_model.h"
#include "pages/quotes/option/options_controller.h"

namespace velkan {
class LoadFailure;
class RowStop;
class Skeleton;
}

namespace velkan::options {

class OptionQuotes : public QWidget {
  Q_OBJECT
 public:
  explicit OptionQuotes(OptionsController* controller, QWidget* parent = nullptr);

  BoardModel* model() const { return model_; }
  QTableView* callView() const { return callView_; }
  QTableView* strikeView() const { return strikeView_; }
  QTableView* putView() const { return putView_; }
  QHeaderView* callHeader() const { return callHeader_; }
  QHeaderView* putHeader() const { return putHeader_; }
  // The one vertical scroll of all rows.
  QScrollBar* listScroll() const { return putView_->verticalScrollBar(); }
  QToolButton* currentButton() const { return current_; }
  QPropertyAnimation* scrollAnimation() const { return animation_; }
  // The rows under their skeleton, the progress indicator, the empty text, or the failure with
  // 重试.
  QStackedWidget* body() const { return body_; }
  Skeleton* skeleton() const { return skeleton_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  QTableView* makeTable(int firstColumn, int lastColumn);
  QHeaderView* makeHeader(int firstColumn, int lastColumn);
  void showBoard();
  void scrollTo(double offset, bool animated);
  void tap(const QModelIndex& index);
  // The current row's mark over the side Enter opens.
  void markSide();

  QPointer<OptionsController> c_;
  BoardModel* model_;
  QToolButton* current_;
  QHeaderView* callHeader_;
  QHeaderView* strikeHeader_;
  QHeaderView* putHeader_;
  QTableView* callView_;
  QTableView* strikeView_;
  QTableView* putView_;
  QStackedWidget* body_;
  QLabel* empty_;
  LoadFailure* failure_;
  Skeleton* skeleton_;
  QPropertyAnimation* animation_;
  std::optional<int> pendingScroll_;
  RowStop* rows_;
  bool putSide_ = false;
};

}  // namespace velkan::options
