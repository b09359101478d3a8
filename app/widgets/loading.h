#pragma once
// Usage:
//   button->setText({}); layout->addWidget(new velkan::Loading);     // while a request runs

#include <QColor>
#include <QWidget>

namespace velkan {

// A 16 by 16 circular progress spinner, shown in buttons while their action runs and on pages
// while what they show is on its way.
class Loading : public QWidget {
  Q_OBJECT
 public:
  explicit Loading(QWidget* parent = nullptr);
  QSize sizeHint() const override { return {16, 16}; }
  // The colour it is drawn in: the button's surface colour in a button, the accent colour elsewhere.
  QColor color() const;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;
  void timerEvent(QTimerEvent* event) override;

 private:
  int angle_ = 0;
  int timer_ = 0;
};

}  // namespace velkan
