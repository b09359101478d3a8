#pragma once
// The pictures of a template being published: a grid of 2:1 cells, at most 300 wide, whose first
// cell picks pictures and uploads them one after another; each further cell shows one picture
// of the list it edits and offers 移除 while the pointer is over it.
//
//   auto* gallery = new PictureGallery(info.mutable_imglist(), parent);
//   setImagePicker([](QWidget*, auto done) { done({"/tmp/a.png"}); });   // tests: no dialog

#include <QImage>
#include <QPointer>
#include <QStringList>
#include <QWidget>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include <google/protobuf/repeated_ptr_field.h>

class QPushButton;

namespace velkan {

class TileGridLayout;

namespace strategy_template {

// Asks the user for several pictures and calls `done` with their paths (none when cancelled).
using ImagePicker = std::function<void(QWidget* context, std::function<void(QStringList)> done)>;
// Replaces the file dialog (tests); an empty picker restores it.
void setImagePicker(ImagePicker picker);

// Calls `builder` with whether the pointer is over it and shows what it builds, built again
// whenever that changes; what is built again keeps the place for Tab and the focus of what it
// replaces.
class HoverBuilder : public QWidget {
  Q_OBJECT
 public:
  using Builder = std::function<QWidget*(QWidget* parent, bool hovering)>;
  explicit HoverBuilder(Builder builder, QWidget* parent = nullptr);
  bool hovering() const { return hovering_; }

 protected:
  bool event(QEvent* event) override;

 private:
  void setHovering(bool hovering);
  void rebuild();
  Builder builder_;
  bool hovering_ = false;
  QPointer<QWidget> child_;
};

// One picture of the gallery: the picture covers the cell with rounded corners; pressing it, or
// Return or Space once Tab came to it, shows the picture alone in a dialog. The 移除 button is
// added by the gallery over it.
class ImageItem : public QWidget {
  Q_OBJECT
 public:
  explicit ImageItem(const QString& address, QWidget* parent = nullptr);
  const QString& address() const { return address_; }
  bool loaded() const { return !image_.isNull(); }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  // The picture alone in a dialog, once it has arrived.
  void showAlone();
  QString address_;
  QImage image_;
  bool failed_ = false;
};

class PictureGallery : public QWidget {
  Q_OBJECT
 public:
  using Images = google::protobuf::RepeatedPtrField<std::string>;
  // `images` is changed in place and must outlive the gallery.
  explicit PictureGallery(Images* images, QWidget* parent = nullptr);

  // Shows the list again (after the form replaced what it holds).
  void rebuild();
  // Uploads the picture files one after another, appending each answered address; a file that
  // cannot be read or does not decode as a picture, or an upload that fails, ends the run,
  // keeping what came before.
  void upload(QStringList paths);
  // Removes the first occurrence of `address`.
  void remove(const QString& address);
  bool uploading() const { return uploading_ > 0; }
  QPushButton* picker() const { return picker_; }

 signals:
  void changed();

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  void pickImage();
  void uploadNext(std::shared_ptr<QStringList> rest);
  void fitCells(int width);

  Images* images_;
  std::optional<std::int64_t> userId_;
  TileGridLayout* grid_;
  QPushButton* picker_;
  int uploading_ = 0;
};

}  // namespace strategy_template
}  // namespace velkan
