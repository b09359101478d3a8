#pragma once
// An on/off switch: a rounded track with a round thumb, on the theme's highlight colour when on and
// on its outline of controls (the hint colour) when off.

#include <QAbstractButton>

namespace velkan {

class Switch : public QAbstractButton {
  Q_OBJECT
 public:
  explicit Switch(QWidget* parent = nullptr);
  QSize sizeHint() const override { return {44, 24}; }

 protected:
  void paintEvent(QPaintEvent* event) override;
};

}  // namespace velkan
