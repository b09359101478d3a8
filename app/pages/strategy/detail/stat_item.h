#pragma once
// A figure under its label: the label small in the hint colour, the value (already formatted)
// below it at 16 px, medium weight. The running-strategy header and the account statistics use it.
//
//   grid->addWidget(new StatItem("胜率", percent(detail.winrate())));

#include <QWidget>

class QLabel;

namespace velkan::strategy {

class StatItem : public QWidget {
  Q_OBJECT
 public:
  StatItem(const QString& label, const QString& value, QWidget* parent = nullptr);

  QLabel* labelText() const { return label_; }
  QLabel* valueText() const { return value_; }
  void setValue(const QString& value);

 protected:
  void changeEvent(QEvent* event) override;

 private:
  void followHint();
  QLabel* label_;
  QLabel* value_;
};

}  // namespace velkan::strategy
