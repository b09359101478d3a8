#pragma once
// One accuracy figure of the "AI 多空 PK" section: its title above its value on a rounded chip.

#include <QLabel>
#include <QWidget>

namespace velkan {

class AiGeneralStatItem : public QWidget {
  Q_OBJECT
 public:
  AiGeneralStatItem(const QString& title, const QString& value, QWidget* parent = nullptr);
  QString title() const { return title_->text(); }
  QString value() const { return value_->text(); }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  void restyle();
  QLabel* title_;
  QLabel* value_;
};

}  // namespace velkan
