#pragma once
// "I have read and accept" with the three agreement links; a tap on the box or on the row
// outside the links toggles the box.

#include <QCheckBox>
#include <QLabel>
#include <QWidget>

#include "framework/observable.h"

namespace velkan {

class AgreementRow : public QWidget {
  Q_OBJECT
 public:
  explicit AgreementRow(Rx<bool>& agreed, QWidget* parent = nullptr);
  QCheckBox* checkBox() const { return box_; }
  QLabel* text() const { return text_; }
  // Opens the agreement page of a link ("服务协议.html", ...).
  void openDocument(const QString& file);

 protected:
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  Rx<bool>& agreed_;
  QCheckBox* box_;
  QLabel* text_;
};

}  // namespace velkan
