// The publishing form's picture gallery: picked files uploaded one after another in order, an
// upload that fails ending the run with what came before kept, files that are no readable
// pictures refused by name while the rest go up, 移除 over a hovered picture.
#include "pages/strategy_template/request/picture_gallery.h"

#include <QApplication>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeView>

#include "local_gateway/services/upload_service.h"
#include "tap_ways.h"
#include "template_pages_fixture.h"
#include "user_input.h"
#include "widgets/focus_ring.h"

namespace velkan::test {
namespace {

using strategy_template::HoverBuilder;
using strategy_template::ImageItem;
using strategy_template::PictureGallery;

class PictureGalleryTest : public TemplatePagesFixture {
 protected:
  void SetUp() override {
    TemplatePagesFixture::SetUp();
    // Three small pictures of different colours, so their bytes differ.
    const QColor colours[] = {Qt::red, Qt::green, Qt::blue};
    for (int i = 0; i < 3; ++i) {
      QImage image(40, 20, QImage::Format_RGB32);
      image.fill(colours[i]);
      const QString path = dir_.filePath(QStringLiteral("p%1.png").arg(i));
      ASSERT_TRUE(image.save(path));
      files_ << path;
    }
    strategy_template::setImagePicker([this](QWidget*, std::function<void(QStringList)> done) { done(picked_); });
  }
  void TearDown() override {
    strategy_template::setImagePicker({});
    TemplatePagesFixture::TearDown();
  }
  static std::string bytesOf(const QString& path) {
    QFile f(path);
    f.open(QIODevice::ReadOnly);
    return f.readAll().toStdString();
  }
  PictureGallery* gallery() {
    auto* g = new PictureGallery(&images_, home_);
    g->setGeometry(0, 0, 700, 400);
    g->show();
    return g;
  }
  std::vector<std::string> list() const { return {images_.begin(), images_.end()}; }

  QTemporaryDir dir_;
  QStringList files_;
  QStringList picked_;
  google::protobuf::RepeatedPtrField<std::string> images_;
};

TEST_F(PictureGalleryTest, PickedPicturesUploadInOrderAfterTheOnesThere) {
  *images_.Add() = "http://127.0.0.1:1/files/old";
  PictureGallery* g = gallery();
  picked_ = files_;
  test::press(g->picker());
  ASSERT_TRUE(waitUntil([this] { return images_.size() == 4; }));
  EXPECT_TRUE(waitUntil([g] { return !g->uploading(); }));
  auto& uploads = gateway_->service<local_gateway::UploadService>();
  const auto shown = list();
  EXPECT_EQ(shown[0], "http://127.0.0.1:1/files/old");
  for (int i = 0; i < 3; ++i) EXPECT_EQ(uploads.content(shown[std::size_t(i) + 1]), bytesOf(files_[i])) << i;
  // Each one was its own request, with the user's ID and nothing else besides the bytes.
  const auto req = lastRequest<goproto::quant::product::FileUploadReq>(2925);
  EXPECT_EQ(req.userid(), gateway_->sessions().demoUserId());
  EXPECT_TRUE(req.filename().empty());
  EXPECT_TRUE(req.contenttype().empty());
  EXPECT_EQ(received(2925), 3);
  // Each upload rebuilt the cells; the earlier ones are only queued for deletion until now.
  flushDeletes();
  EXPECT_EQ(g->findChildren<strategy_template::ImageItem*>().size(), 4);
}

TEST_F(PictureGalleryTest, FailedUploadEndsTheRunAndKeepsWhatCameBefore) {
  gateway_->service<local_gateway::UploadService>().failUpload(2);
  PictureGallery* g = gallery();
  picked_ = files_;
  test::press(g->picker());
  ASSERT_TRUE(waitUntil([g] { return !g->uploading(); }));
  ASSERT_EQ(images_.size(), 1);
  EXPECT_EQ(gateway_->service<local_gateway::UploadService>().content(images_.Get(0)), bytesOf(files_[0]));
  EXPECT_EQ(received(2925), 2);  // the third file was not sent
  EXPECT_EQ(host_->toasts, (std::vector<std::string>{local_gateway::UploadService::kFailureText}));
}

// A path typed into the picker can name any file: only one whose bytes decode as a picture is
// uploaded. Each other one, and one that cannot be read, is refused by name, and the pictures
// picked with it go up in order.
TEST_F(PictureGalleryTest, FilesThatAreNoReadablePicturesAreRefusedAndTheRestUploaded) {
  QFile picture(files_[0]);
  ASSERT_TRUE(picture.open(QIODevice::ReadOnly));
  const QByteArray png = picture.readAll();
  const struct {
    const char* name;
    QByteArray bytes;
  } refused[] = {
      {"fake.png", QByteArray("not a picture\n")},
      {"均线策略.share", QByteArray::fromHex("0a0ce59d87e7babfe7ad96e795a5100118e807")},  // a share record
      {"cut.png", png.left(png.size() / 2)},
      {"empty.jpg", QByteArray()},
  };
  QStringList wrong;
  for (const auto& c : refused) {
    const QString path = dir_.filePath(QString::fromUtf8(c.name));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(c.bytes);
    wrong << path;
  }
  // Unreadable: gone since the pick, and a folder.
  const QString gone = dir_.filePath(QStringLiteral("gone.png"));
  const QString folder = dir_.filePath(QStringLiteral("folder.png"));
  ASSERT_TRUE(QDir().mkdir(folder));
  PictureGallery* g = gallery();
  // Six refusals: more than the toast column holds at once.
  const ShownToasts shown;
  picked_ = {wrong[0], files_[0], gone, wrong[1], wrong[2], files_[1], folder, wrong[3], files_[2]};
  test::press(g->picker());
  ASSERT_TRUE(waitUntil([g] { return !g->uploading(); }));
  EXPECT_EQ(received(2925), 3);
  ASSERT_EQ(images_.size(), 3);
  auto& uploads = gateway_->service<local_gateway::UploadService>();
  for (int i = 0; i < 3; ++i) EXPECT_EQ(uploads.content(images_.Get(i)), bytesOf(files_[i])) << i;
  for (const auto& c : refused)
    EXPECT_TRUE(shown.titles().contains(QString::fromUtf8(c.name) + QStringLiteral(" 不是图片，未上传")))
        << c.name << " in " << shown.titles().join(", ").toStdString();
  for (const char* name : {"gone.png", "folder.png"})
    EXPECT_TRUE(shown.titles().contains(QStringLiteral("无法读取图片 ") + QString::fromUtf8(name)))
        << name << " in " << shown.titles().join(", ").toStdString();
  flushDeletes();
  EXPECT_EQ(g->findChildren<strategy_template::ImageItem*>().size(), 3);
}

TEST_F(PictureGalleryTest, CancelledPickUploadsNothing) {
  PictureGallery* g = gallery();
  picked_.clear();
  test::press(g->picker());
  processPending();
  EXPECT_FALSE(g->uploading());
  EXPECT_EQ(received(2925), 0);
}

// Without a picker of the test's, the press opens the app's file dialog: the files' times read as
// the app's other times, not in the system's locale ("16 Dec 2026").
TEST_F(PictureGalleryTest, TheDialogWritesTheFilesTimesAsTheAppDoes) {
  strategy_template::setImagePicker({});
  PictureGallery* g = gallery();
  test::press(g->picker());
  QFileDialog* dialog = nullptr;
  ASSERT_TRUE(waitUntil([&] {
    for (QWidget* w : QApplication::topLevelWidgets())
      if (auto* d = qobject_cast<QFileDialog*>(w); d && d->isVisible()) dialog = d;
    return dialog != nullptr;
  }));
  dialog->setDirectory(dir_.path());
  auto* rows = dialog->findChild<QTreeView*>(QStringLiteral("treeView"));
  ASSERT_NE(rows, nullptr);
  QString shown;
  ASSERT_TRUE(waitUntil([&] {
    const QModelIndex root = rows->rootIndex();
    for (int r = 0; r < rows->model()->rowCount(root); ++r)
      if (rows->model()->index(r, 0, root).data().toString() == QStringLiteral("p0.png"))
        shown = rows->model()->index(r, 3, root).data().toString();
    return !shown.isEmpty();
  }));
  const QString written = QFileInfo(files_[0]).lastModified().toString(QStringLiteral("yyyy-MM-dd HH:mm"));
  EXPECT_EQ(shown.toStdString(), written.toStdString());
  dialog->reject();
}

// A picture shows alone in a dialog for the keyboard as for the hand: Tab comes to it and shows
// it, Return or Space opens one dialog, as a click beside 移除 does. The pointer passing over
// the picture that has the focus (which builds it anew, with 移除) leaves the focus on it.
TEST_F(PictureGalleryTest, APictureShowsAloneFromTheKeyboardToo) {
  showKeyboardFocus();
  PictureGallery* g = gallery();
  picked_ = {files_[0]};
  test::press(g->picker());
  ASSERT_TRUE(waitUntil([this] { return images_.size() == 1; }));
  const auto item = [g] { return g->findChild<ImageItem*>(QStringLiteral("imageItem")); };
  ASSERT_TRUE(waitUntil([&] { return item() && item()->loaded(); }));
  test::showExposed(sandbox_.root());
  sandbox_.root()->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(sandbox_.root()));
  const auto cell = [g] { return g->findChild<HoverBuilder*>(); };
  for (const auto& way : test::kTapWays) {
    SCOPED_TRACE(way.how);
    // The pointer rests on the picture, as it does before a click: 移除 shows.
    QEvent enter(QEvent::Enter);
    QApplication::sendEvent(cell(), &enter);
    flushDeletes();
    ASSERT_TRUE(waitUntil([&] { return item() && item()->isVisible() && item()->loaded(); }));
    g->picker()->setFocus(Qt::OtherFocusReason);
    // A click lands clear of 移除, which the pointer over the picture brings to its centre.
    ASSERT_TRUE(way.tap(item(), {12, 12}));
    ASSERT_TRUE(waitUntil([] { return !Overlay::open().isEmpty(); })) << "no dialog";
    EXPECT_EQ(Overlay::open().size(), 1);
    EXPECT_NE(Overlay::open().back()->findChild<QLabel*>(QStringLiteral("pictureDialog")), nullptr);
    EXPECT_EQ(images_.size(), 1) << "the picture stays";
    for (Overlay* o : Overlay::open()) o->closeWith();
    ASSERT_TRUE(waitUntil([] { return Overlay::open().isEmpty(); }));
  }
  // A second picture after it, for the focus to run off to.
  picked_ = {files_[1]};
  test::press(g->picker());
  ASSERT_TRUE(waitUntil([this] { return images_.size() == 2; }));
  flushDeletes();
  g->picker()->setFocus(Qt::OtherFocusReason);
  ASSERT_TRUE(test::tabTo(item()));
  QEvent enter(QEvent::Enter);
  QApplication::sendEvent(cell(), &enter);
  ASSERT_TRUE(cell()->hovering());
  flushDeletes();
  EXPECT_EQ(QApplication::focusWidget(), item()) << "the focus did not stay with the picture built anew";
  EXPECT_NE(focusRingOf(item()), nullptr);
  QEvent leave(QEvent::Leave);
  QApplication::sendEvent(cell(), &leave);
  flushDeletes();
  EXPECT_EQ(QApplication::focusWidget(), item()) << "the focus did not stay with the picture built anew";

  // The pointer passing over it while another window is the active one: the window's own focus
  // stays with the picture, for when the window is active again.
  QWidget other;
  other.resize(200, 100);
  test::showExposed(&other);
  other.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
  QApplication::sendEvent(cell(), &enter);
  ASSERT_TRUE(cell()->hovering());
  flushDeletes();
  EXPECT_EQ(sandbox_.root()->focusWidget(), item()) << "the window's focus left the picture built anew";
}

// 移除 shows only while the pointer is over a picture and removes the first cell with that
// address, whichever of the two was hovered.
TEST_F(PictureGalleryTest, RemoveOnHoverTakesTheFirstOccurrence) {
  for (const char* a : {"http://h/a", "http://h/b", "http://h/a"}) *images_.Add() = a;
  PictureGallery* g = gallery();
  processPending();
  auto cells = g->findChildren<HoverBuilder*>();
  ASSERT_EQ(cells.size(), 3);
  EXPECT_EQ(g->findChildren<QPushButton*>(QStringLiteral("removeImage")).size(), 0);
  QEvent enter(QEvent::Enter);
  QApplication::sendEvent(cells[2], &enter);
  ASSERT_TRUE(cells[2]->hovering());
  auto removes = cells[2]->findChildren<QPushButton*>(QStringLiteral("removeImage"));
  ASSERT_EQ(removes.size(), 1);
  QEvent leave(QEvent::Leave);
  QApplication::sendEvent(cells[0], &enter);
  QApplication::sendEvent(cells[0], &leave);
  EXPECT_FALSE(cells[0]->hovering());
  flushDeletes();
  EXPECT_TRUE(cells[0]->findChildren<QPushButton*>(QStringLiteral("removeImage")).isEmpty());
  test::press(removes[0]);
  EXPECT_EQ(list(), (std::vector<std::string>{"http://h/b", "http://h/a"}));
  flushDeletes();
  EXPECT_EQ(g->findChildren<HoverBuilder*>().size(), 2);
}

}  // namespace
}  // namespace velkan::test
