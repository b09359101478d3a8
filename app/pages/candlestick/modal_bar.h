#pragma once
// The title bar of the pages inside the candlestick page's sheets: a back button and a title.
// Unlike the app bar of whole pages, what "back" does is given: the first page of a sheet
// closes the sheet, a page opened inside it returns to the one below.

#include <QLabel>
#include <QToolButton>
#include <QWidget>
#include <functional>

class QHBoxLayout;

namespace velkan {

class ModalBar : public QWidget {
  Q_OBJECT
 public:
  enum class Back {
    closeModal,  // closes the dialog or sheet around the bar
    popPage,     // returns to the page below inside the sheet's own navigator
  };
  ModalBar(const QString& title, Back back, QWidget* parent = nullptr);
  QLabel* titleLabel() const { return title_; }
  QToolButton* backButton() const { return back_; }
  // Adds a button at the right end of the bar (a page's save action).
  void addAction(QWidget* action);

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QToolButton* back_;
  QLabel* title_;
  QHBoxLayout* row_;
};

}  // namespace velkan
