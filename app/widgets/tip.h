#pragma once
// Usage:
//   row->addWidget(new velkan::Tip("说明文字"));

#include <QMargins>
#include <QToolButton>

namespace velkan {

// An information icon that shows `message` as a tooltip when tapped.
class Tip : public QToolButton {
  Q_OBJECT
 public:
  explicit Tip(const QString& message, QMargins padding = {}, QWidget* parent = nullptr);
  const QString& message() const { return message_; }
  // Shows the tooltip as a tap does.
  void showTip();

 protected:
  void changeEvent(QEvent* event) override;

 private:
  QString message_;
};

}  // namespace velkan
