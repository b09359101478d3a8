#pragma once
// A picture from a server-given address on a tinted, rounded area: the area alone while the
// picture loads, when there is no address, and when loading fails (NetImageLoader refuses
// addresses that are not web addresses, downloads that are too large and pictures too big to
// decode).
//
//   auto* cover = new velkan::NetImageView(QString::fromStdString(info.imglist(0)));
//   cover->setRadius(8);
//   cover->setFit(velkan::NetImageView::Fit::Cover);   // fill the area, cropping (default)

#include <QImage>
#include <QString>
#include <QWidget>

namespace velkan {

class NetImageView : public QWidget {
  Q_OBJECT
 public:
  enum class State { Empty, Loading, Loaded, Failed };
  enum class Fit { Cover, Contain };

  explicit NetImageView(const QString& address = {}, QWidget* parent = nullptr);

  // Shows another address (empty: the tinted area alone).
  void setAddress(const QString& address);
  QString address() const { return address_; }
  void setRadius(int radius);
  void setFit(Fit fit);
  State state() const { return state_; }
  const QImage& image() const { return image_; }

 signals:
  void stateChanged(velkan::NetImageView::State state);

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  void setState(State state);
  QString address_;
  QImage image_;
  State state_ = State::Empty;
  Fit fit_ = Fit::Cover;
  int radius_ = 8;
  int request_ = 0;
};

}  // namespace velkan
