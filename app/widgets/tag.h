#pragma once
// Usage:
//   row->addWidget(new velkan::Tag("主连"));

#include <QLabel>

namespace velkan {

// A small text label in a rounded, bordered box.
class Tag : public QLabel {
  Q_OBJECT
 public:
  explicit Tag(const QString& text, QWidget* parent = nullptr);

 protected:
  void changeEvent(QEvent* event) override;

 private:
  void restyle();
};

}  // namespace velkan
