/*
 * Feeds the camera into a video sink, paints each frame and hands frames to a worker-thread
 * decoder. decoding_ allows one decode at a time, and found_ makes the first result final. On a
 * result the camera stops, detected is emitted and the enclosing overlay closes with the text.
 * Without a camera, or after a camera error, trouble_ holds a message that is painted instead of
 * the picture.
 */
#include "pages/strategy/share/scan_view.h"

#include <QCamera>
#include <QMediaCaptureSession>
#include <QMediaDevices>
#include <QPainter>
#include <QVideoFrame>
#include <QVideoSink>
#include <QtConcurrent/QtConcurrentRun>

#include "framework/overlay.h"
#include "pages/strategy/share/qr_decoder.h"

namespace velkan::share {

ScanView::ScanView(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("scanView"));
  setFixedSize(kSide, kSide);
  const auto inputs = QMediaDevices::videoInputs();
  if (inputs.isEmpty()) {
    trouble_ = QStringLiteral("未检测到摄像头，无法扫码");
    return;
  }
  // The first listed input is used; camera, session and sink are all children of the view.
  camera_ = new QCamera(inputs.front(), this);
  session_ = new QMediaCaptureSession(this);
  sink_ = new QVideoSink(this);
  session_->setCamera(camera_);
  session_->setVideoSink(sink_);
  connect(sink_, &QVideoSink::videoFrameChanged, this, &ScanView::frameArrived);
  connect(camera_, &QCamera::errorOccurred, this, [this](QCamera::Error error, const QString&) {
    if (error == QCamera::NoError) return;
    trouble_ = QStringLiteral("摄像头无法打开，无法扫码");
    // The camera is released and the view repainted so that the message replaces the last frame.
    stopCamera();
    update();
  });
  camera_->start();
}

ScanView::~ScanView() { stopCamera(); }

void ScanView::stopCamera() {
  if (!camera_) return;
  camera_->stop();
  // Detached before deletion so the session keeps no pointer to the deleted camera. camera_ is
  // nulled, so a later call, such as the destructor's after a code was found, returns at once.
  session_->setCamera(nullptr);
  session_->setVideoSink(nullptr);
  delete camera_;
  camera_ = nullptr;
}

void ScanView::frameArrived(const QVideoFrame& frame) {
  // Once a code is found, later frames are neither shown nor decoded.
  if (found_) return;
  shown_ = frame.toImage();
  update();
  offerFrame(shown_);
}

void ScanView::offerFrame(const QImage& frame) {
  // Frames arriving while a decode runs are dropped, not queued.
  if (decoding_ || found_ || frame.isNull()) return;
  decoding_ = true;
  // The frame is copied into the worker's call; the UI thread goes on drawing.
  QtConcurrent::run(decodeQrCode, frame).then(this, [this](const std::optional<QString>& code) { decoded(code); });
}

void ScanView::decoded(const std::optional<QString>& code) {
  // Cleared first so the next frame is taken even when this one held no code.
  decoding_ = false;
  if (!code || found_) return;
  found_ = true;
  stopCamera();
  emit detected(*code);
  // The overlay around the view closes with the code as its result.
  if (auto* o = Overlay::of(this)) o->closeWith(*code);
}

void ScanView::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.fillRect(rect(), Qt::black);
  if (!trouble_.isEmpty()) {
    p.fillRect(rect(), palette().color(QPalette::Window));
    p.setPen(palette().color(QPalette::WindowText));
    p.drawText(rect().adjusted(24, 24, -24, -24), Qt::AlignCenter | Qt::TextWordWrap, trouble_);
    return;
  }
  if (shown_.isNull()) return;
  // Cover: the frame scaled to fill the square, its overflow cut off evenly.
  const QSize scaled = shown_.size().scaled(size(), Qt::KeepAspectRatioByExpanding);
  const QRect target(QPoint((width() - scaled.width()) / 2, (height() - scaled.height()) / 2), scaled);
  p.setRenderHint(QPainter::SmoothPixmapTransform);
  p.drawImage(target, shown_);
}

}  // namespace velkan::share
