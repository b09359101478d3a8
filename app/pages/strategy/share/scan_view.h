#pragma once
// The camera view of the dialog "扫码导入", 480 x 480, the picture filled to cover. Camera
// frames are decoded on a worker thread, one at a time (frames that arrive meanwhile are
// skipped); the first code found closes the dialog with its text. The camera stops and is
// released when the view goes. Without a camera the view says so.
//
//   alert(QStringLiteral("扫码导入"), {.content = new ScanView, .actions = QList<QPushButton*>{}})
//       .then(this, [](QVariant code) { ... });   // the code's text, or nothing

#include <QImage>
#include <QPointer>
#include <QWidget>
#include <optional>

class QCamera;
class QMediaCaptureSession;
class QVideoFrame;
class QVideoSink;

namespace velkan::share {

class ScanView : public QWidget {
  Q_OBJECT
 public:
  static constexpr int kSide = 480;
  explicit ScanView(QWidget* parent = nullptr);
  ~ScanView() override;

  bool hasCamera() const { return camera_ != nullptr; }
  QCamera* camera() const { return camera_; }
  // Decodes a frame unless one is being decoded or a code was already found (what each camera
  // frame goes through; tests hand in pictures).
  void offerFrame(const QImage& frame);
  bool decoding() const { return decoding_; }
  bool found() const { return found_; }

 signals:
  // The first code found, once.
  void detected(const QString& code);

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  void frameArrived(const QVideoFrame& frame);
  void decoded(const std::optional<QString>& code);
  void stopCamera();

  QCamera* camera_ = nullptr;
  QMediaCaptureSession* session_ = nullptr;
  QVideoSink* sink_ = nullptr;
  QImage shown_;
  QString trouble_;
  bool decoding_ = false;
  bool found_ = false;
};

}  // namespace velkan::share
