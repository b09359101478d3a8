#pragma once
// The bar at the top of a page: a back arrow while the page is not the first of its
// navigator, then the title.

#include <QLabel>
#include <QToolButton>
#include <QWidget>

namespace velkan {

class AppBar : public QWidget {
  Q_OBJECT
 public:
  explicit AppBar(const QString& title, QWidget* parent = nullptr);
  QString title() const { return title_->text(); }
  QToolButton* backButton() const { return back_; }

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  QToolButton* back_;
  QLabel* title_;
};

// A page body: the app bar over a scroll area whose content has a margin of 16.
QWidget* titledScrollPage(QWidget* page, const QString& title, QWidget* content);

}  // namespace velkan
