#include "pages/strategy_template/request/picture_gallery.h"

#include <QEvent>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>
#include <QPushButton>
#include <QResizeEvent>
#include <QVBoxLayout>
#include <QtConcurrent/QtConcurrentRun>

#include "command/product_commands.h"
#include "controllers/user_controller.h"
#include "framework/focus_return.h"
#include "grpc/grpc_request.h"
#include "utils/net_image/net_image_loader.h"
#include "widgets/file_dialog.h"
#include "widgets/line_icons.h"
#include "widgets/notify.h"
#include "widgets/paint_helpers.h"
#include "widgets/tap_target.h"
#include "widgets/tile_grid_layout.h"

namespace velkan::strategy_template {

namespace {

constexpr int kMaxCellWidth = 300;
constexpr int kSpacing = 16;
constexpr int kRadius = 8;

// A picked file as read off the event loop.
struct PictureFile {
  bool read = false;
  bool picture = false;  // its bytes decode as an image
  QByteArray bytes;
};

ImagePicker& installedPicker() {
  static ImagePicker current;
  return current;
}

void pickWithDialog(QWidget* context, std::function<void(QStringList)> done) {
  // Not exec(): the event loop keeps running while the dialog is open.
  auto* dialog = makeFileDialog(context->window(), QStringLiteral("选择图片"));
  dialog->setFileMode(QFileDialog::ExistingFiles);
  dialog->setNameFilter(QStringLiteral("图片 (*.png *.jpg *.jpeg *.gif *.bmp *.webp)"));
  dialog->setAttribute(Qt::WA_DeleteOnClose);
  QObject::connect(dialog, &QFileDialog::filesSelected, context, [done](const QStringList& files) { done(files); });
  dialog->open();
}

// The bordered face shared by the picker and the pictures.
QString cellStyle() {
  return QStringLiteral("QPushButton{border:1px solid palette(mid);border-radius:%1px;padding:0;}").arg(kRadius);
}

}  // namespace

void setImagePicker(ImagePicker p) { installedPicker() = std::move(p); }

HoverBuilder::HoverBuilder(Builder builder, QWidget* parent) : QWidget(parent), builder_(std::move(builder)) {
  setAttribute(Qt::WA_Hover);
  auto* box = new QVBoxLayout(this);
  box->setContentsMargins(0, 0, 0, 0);
  rebuild();
}

bool HoverBuilder::event(QEvent* event) {
  switch (event->type()) {
    case QEvent::Enter:
    case QEvent::HoverEnter:
    case QEvent::HoverMove:
      setHovering(true);
      break;
    case QEvent::Leave:
    case QEvent::HoverLeave:
      setHovering(false);
      break;
    default:
      break;
  }
  return QWidget::event(event);
}

void HoverBuilder::setHovering(bool hovering) {
  if (hovering == hovering_) return;
  hovering_ = hovering;
  rebuild();
}

void HoverBuilder::rebuild() {
  QPointer<QWidget> old = child_;
  child_ = builder_ ? builder_(this, hovering_) : nullptr;
  if (child_) {
    layout()->addWidget(child_);
    // Now rather than with the layout's next turn: it may take the focus below.
    child_->show();
  }
  if (!old) return;
  // The new one stands where the old one stood for Tab, and takes the focus the old one had: the
  // pointer passing over a picture must not take it from the keyboard.
  if (child_) takeTabPlace(child_, old);
  // Later, not now: the pointer's enter and leave events may still be on their way to it.
  old->hide();
  old->deleteLater();
}

ImageItem::ImageItem(const QString& address, QWidget* parent) : QWidget(parent), address_(address) {
  setCursor(Qt::PointingHandCursor);
  makeTapTarget(this, [this] { showAlone(); });
  NetImageLoader::shared().load(address, this, [this](const QImage& image) {
    image_ = image;
    failed_ = image.isNull();
    update();
  });
}

void ImageItem::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
  QPainterPath clip;
  clip.addRoundedRect(box, kRadius, kRadius);
  p.setClipPath(clip);
  if (image_.isNull()) {
    // The tinted placeholder, also for a picture that could not be loaded.
    p.fillRect(box, paint::mix(palette().color(QPalette::Base), paint::secondary(this), failed_ ? 0.25 : 0.12));
  } else {
    // Covers the cell: scaled to fill, the overflow cut off around the centre.
    const QSizeF scaled = QSizeF(image_.size()).scaled(box.size(), Qt::KeepAspectRatioByExpanding);
    const QRectF target(box.center().x() - scaled.width() / 2, box.center().y() - scaled.height() / 2, scaled.width(),
                        scaled.height());
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.drawImage(target, image_);
  }
  p.setClipping(false);
  p.setPen(QPen(paint::divider(this), 1));
  p.setBrush(Qt::NoBrush);
  p.drawRoundedRect(box, kRadius, kRadius);
}

void ImageItem::showAlone() {
  if (image_.isNull()) return;
  // The picture alone, without margin; a tap outside closes it.
  auto* view = new QLabel;
  view->setObjectName(QStringLiteral("pictureDialog"));
  view->setContentsMargins(0, 0, 0, 0);
  const QSize limit = window()->size() * 0.8;
  view->setPixmap(QPixmap::fromImage(image_.size().boundedTo(limit) == image_.size()
                                         ? image_
                                         : image_.scaled(limit, Qt::KeepAspectRatio, Qt::SmoothTransformation)));
  alert(QString(), {.content = view, .actions = QList<QPushButton*>{}});
}

PictureGallery::PictureGallery(Images* images, QWidget* parent) : QWidget(parent), images_(images) {
  setObjectName(QStringLiteral("pictureGallery"));
  if (auto* user = UserController::current()) userId_ = user->userId();
  grid_ = new TileGridLayout(this, kMaxCellWidth, kMaxCellWidth / 2, kSpacing);
  grid_->setContentsMargins(0, 0, 0, 0);
  picker_ = new QPushButton(QStringLiteral("选择图片"), this);
  picker_->setObjectName(QStringLiteral("pickImages"));
  picker_->setIcon(paint::lineIcon(palette().color(QPalette::ButtonText), [](QPainter& p) {
    // An open folder.
    p.drawPolyline(QPolygonF({{3, 18}, {3, 5}, {9, 5}, {11, 7}, {19, 7}, {19, 10}}));
    p.drawPolygon(QPolygonF({{3, 19}, {6, 10}, {22, 10}, {19, 19}}));
  }));
  picker_->setStyleSheet(cellStyle());
  picker_->setCursor(Qt::PointingHandCursor);
  picker_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
  connect(picker_, &QPushButton::clicked, this, [this] { pickImage(); });
  grid_->addWidget(picker_);
  rebuild();
}

void PictureGallery::rebuild() {
  while (grid_->count() > 1) {
    QLayoutItem* item = grid_->takeAt(1);
    if (QWidget* w = item->widget()) w->deleteLater();
    delete item;
  }
  for (const std::string& address : *images_) {
    const QString url = QString::fromStdString(address);
    auto* cell = new HoverBuilder(
        [this, url](QWidget* parent, bool hovering) -> QWidget* {
          auto* item = new ImageItem(url, parent);
          item->setObjectName(QStringLiteral("imageItem"));
          if (!hovering) return item;
          auto* centre = new QVBoxLayout(item);
          auto* remove = new QPushButton(QStringLiteral("移除"), item);
          remove->setObjectName(QStringLiteral("removeImage"));
          remove->setIcon(icons::bin(Qt::white));
          remove->setStyleSheet(
              QStringLiteral("QPushButton{background:palette(highlight);color:palette(highlighted-text);"
                             "border:none;border-radius:16px;padding:6px 14px;}"));
          remove->setCursor(Qt::PointingHandCursor);
          connect(remove, &QPushButton::clicked, this, [this, url] { this->remove(url); });
          centre->addWidget(remove, 0, Qt::AlignCenter);
          return item;
        },
        this);
    cell->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    grid_->addWidget(cell);
  }
  fitCells(width());
  updateGeometry();
}

void PictureGallery::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  fitCells(event->size().width());
}

void PictureGallery::fitCells(int width) {
  if (width <= 0) return;
  const int columns = std::max(1, grid_->columnsFor(width));
  const int cell = (width - kSpacing * (columns - 1)) / columns;
  grid_->setTileHeight(std::max(1, cell / 2));
}

void PictureGallery::pickImage() {
  QPointer<PictureGallery> self(this);
  auto done = [self](QStringList files) {
    if (self && !files.isEmpty()) self->upload(std::move(files));
  };
  if (installedPicker())
    installedPicker()(this, done);
  else
    pickWithDialog(this, done);
}

void PictureGallery::upload(QStringList paths) {
  ++uploading_;
  uploadNext(std::make_shared<QStringList>(std::move(paths)));
}

void PictureGallery::uploadNext(std::shared_ptr<QStringList> rest) {
  if (rest->isEmpty()) {
    --uploading_;
    return;
  }
  const QString path = rest->takeFirst();
  // Read and decoded off the event loop: a picture may be large, or on a slow disk.
  QtConcurrent::run([path]() -> PictureFile {
    PictureFile picked;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return picked;
    picked.read = true;
    picked.bytes = file.readAll();
    // Decoded in full, not judged by its name or first bytes: a typed path can name any file, and
    // one that is not a picture would be uploaded and shown as an empty cell.
    picked.picture = !QImage::fromData(picked.bytes).isNull();
    return picked;
  }).then(this, [this, rest, path](PictureFile picked) {
    const QString name = QFileInfo(path).fileName();
    if (!picked.read || !picked.picture) {
      // Refused by name; the pictures picked with it still go up.
      errorMessage(picked.read ? QStringLiteral("%1 不是图片，未上传").arg(name)
                               : QStringLiteral("无法读取图片 %1").arg(name));
      uploadNext(rest);
      return;
    }
    goproto::quant::product::FileUploadReq req;
    if (userId_) req.set_userid(*userId_);
    req.set_content(picked.bytes.constData(), std::size_t(picked.bytes.size()));
    gateway::grpcRequest(gateway::cmd::FILE_UPLOAD_REQ_CMD, req, {.context = this, .userStarted = true})
        .then([this, rest](const goproto::quant::product::FileUploadRsp& rsp) {
          images_->Add(std::string(rsp.ossurl()));
          rebuild();
          emit changed();
          uploadNext(rest);
        })
        .fail([this](const gateway::GatewayError&) {
          // The gateway's text is already shown; the rest of the pick is not sent.
          --uploading_;
        });
  });
}

void PictureGallery::remove(const QString& address) {
  const std::string wanted = address.toStdString();
  for (int i = 0; i < images_->size(); ++i) {
    if (images_->Get(i) != wanted) continue;
    images_->DeleteSubrange(i, 1);
    break;
  }
  rebuild();
  emit changed();
}

}  // namespace velkan::strategy_template
