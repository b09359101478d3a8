#pragma once
// What stands where a view's content would be when it could not be loaded: why, centred, and
// "重试", which asks again at once (the page also asks again by itself once the gateway answers).
//
//   auto* failure = new velkan::LoadFailure;
//   failure->setText(noDataText(true));                       // "数据加载失败"
//   connect(failure, &velkan::LoadFailure::retry, controller, &Controller::retry);

#include <QString>
#include <QWidget>

class QLabel;
class QPushButton;

namespace velkan {

class LoadFailure : public QWidget {
  Q_OBJECT
 public:
  explicit LoadFailure(QWidget* parent = nullptr);

  void setText(const QString& text);
  QString text() const;
  QPushButton* retryButton() const { return retry_; }

 signals:
  // "重试" was pressed.
  void retry();

 private:
  QLabel* text_;
  QPushButton* retry_;
};

}  // namespace velkan
