#pragma once
// A QR code of a text, painted square in the text colour of the theme (the on-surface colour)
// on whatever lies behind it, with a quiet zone inside its bounds so that scanners find it.
//
//   auto* qr = new QrCodeView(QStringLiteral("K7M2Q9XA"));   // 200 x 200

#include <QWidget>
#include <vector>

namespace velkan {

class QrCodeView : public QWidget {
  Q_OBJECT
 public:
  static constexpr int kSide = 200;
  explicit QrCodeView(const QString& payload, QWidget* parent = nullptr);
  const QString& payload() const { return payload_; }
  // Modules per side; 0 when the text could not be encoded.
  int modules() const { return modules_; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QString payload_;
  int modules_ = 0;
  std::vector<bool> dark_;  // row by row
};

}  // namespace velkan
