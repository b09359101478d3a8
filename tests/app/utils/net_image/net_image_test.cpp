// Pictures by address: web addresses load (one download for several views), everything else is
// refused without a request (local files, embedded data, resources, other schemes, redirects
// into a local file), and downloads over the cap, failures and pictures beyond the decoding
// limit end in the placeholder.
#include <gtest/gtest.h>

#include <QImage>
#include <memory>

#include "local_gateway/http_responder.h"
#include "local_gateway/sim/pictures.h"
#include "qt_app.h"
#include "utils/net_image/net_image_loader.h"
#include "widgets/net_image_view.h"

namespace velkan {
namespace {

using local_gateway::HttpReply;
using local_gateway::HttpRequest;
using local_gateway::HttpResponder;

// Each test gets its own local HTTP responder. The routes registered here are what the loader and
// view tests fetch, and the responder counts requests per path.
class NetImageTest : public ::testing::Test {
 protected:
  void SetUp() override {
    test::app();
    ASSERT_TRUE(http_.start());
    const std::string cover = local_gateway::sim::templateCover(3, 200, 100);
    http_.route("/cover.png", [cover](const HttpRequest&) { return HttpReply{.body = cover}; });
    http_.route("/missing.png", [](const HttpRequest&) { return HttpReply{.status = 404, .body = "no"}; });
    http_.route("/to-file.png", [](const HttpRequest&) {
      // The redirect points at a file address. It costs one download, but its target must still be
      // refused.
      return HttpReply{.status = 302, .headers = {{"Location", "file:///etc/hostname"}}};
    });
    // Capturing `this` lets the redirect target use the responder's own address and port.
    http_.route("/to-cover.png", [this](const HttpRequest&) {
      return HttpReply{.status = 302, .headers = {{"Location", http_.url("/cover.png")}}};
    });
    // Small on the wire, 7500 × 7500 pixels once decoded: beyond the decoding limit. Drawn when asked for.
    http_.route("/huge.png", [](const HttpRequest&) {
      // Each row is filled with one grey value, three bytes per pixel over 7500 pixels. The row
      // index is ignored.
      return HttpReply{.body = local_gateway::sim::encodePng(7500, 7500, [](int, std::uint8_t* row) {
                         std::fill(row, row + 7500 * 3, std::uint8_t{0x40});
                       })};
    });
  }

  // The picture `address` ends in (null for a refusal or failure).
  QImage load(NetImageLoader& loader, const QString& address) {
    std::optional<QImage> out;
    // `context` outlives the wait below, so the answer always finds its receiver alive.
    QObject context;
    loader.load(address, &context, [&](const QImage& image) { out = image; });
    EXPECT_FALSE(out) << "never answered inside load";
    EXPECT_TRUE(test::waitUntil([&] { return out.has_value(); }, 20000)) << address.toStdString();
    // After a timeout the null image stands for a failure, so only the wait's own expectation
    // reports it.
    return out.value_or(QImage());
  }
  QString url(const char* path) const { return QString::fromStdString(http_.url(path)); }

  HttpResponder http_;
};

TEST_F(NetImageTest, FetchesOnlyWebAddressesWithinTheLimits) {
  // `downloads` is the number of requests the loader started. `cap` defaults to the loader's
  // limit; the 1000-byte case makes the cover itself too large.
  struct Case {
    QString address;
    bool loads;
    int downloads;
    qint64 cap = NetImageLoader::kMaxDownloadBytes;
  };
  const Case cases[] = {
      {url("/cover.png"), true, 1},
      {url("/to-cover.png"), true, 1},
      {QStringLiteral("file:///etc/hostname"), false, 0},
      {QStringLiteral("FILE:///etc/passwd"), false, 0},
      {QStringLiteral(
           "data:image/"
           "png;base64,iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mP8z8BQDwAEhQGAhKmMIQAAAABJRU5ErkJggg="
           "="),
       false, 0},
      {QStringLiteral("qrc:/icons/app.png"), false, 0},
      {QStringLiteral("ftp://127.0.0.1/x.png"), false, 0},
      {QStringLiteral("http:///x.png"), false, 0},
      {QString(), false, 0},
      {url("/to-file.png"), false, 1},
      {url("/missing.png"), false, 1},
      {url("/cover.png"), false, 1, 1000},
      {url("/huge.png"), false, 1},
  };
  // A new loader for each case keeps the download count and any remembered picture from leaking
  // between cases.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.address.toStdString());
    NetImageLoader loader({});
    loader.setMaxDownloadBytes(c.cap);
    const QImage image = load(loader, c.address);
    EXPECT_EQ(!image.isNull(), c.loads);
    if (c.loads) {
      EXPECT_EQ(image.width(), 2 * image.height());
    }
    EXPECT_EQ(loader.downloadsStarted(), c.downloads);
  }
}

// All three loads are issued before any answer arrives, so they can share one request.
TEST_F(NetImageTest, ViewsOfOneAddressShareTheDownloadAndKeepThePicture) {
  NetImageLoader loader({});
  int answers = 0;
  QObject context;
  for (int i = 0; i < 3; ++i)
    loader.load(url("/cover.png"), &context, [&](const QImage& image) { answers += !image.isNull(); });
  ASSERT_TRUE(test::waitUntil([&] { return answers == 3; }, 20000));
  EXPECT_EQ(http_.requests("/cover.png"), 1);
  // A fourth load after the answers still leaves one request on the server.
  EXPECT_FALSE(load(loader, url("/cover.png")).isNull());
  EXPECT_EQ(http_.requests("/cover.png"), 1) << "a picture shown again comes from memory";

  // A view gone before the answer is not called.
  bool called = false;
  {
    // `gone` is destroyed at the end of the block, before the 404 answer can arrive. The test then
    // waits for the request and drains pending events before checking `called`.
    QObject gone;
    loader.load(url("/missing.png"), &gone, [&](const QImage&) { called = true; });
  }
  ASSERT_TRUE(test::waitUntil([&] { return http_.requests("/missing.png") == 1; }, 20000));
  test::processPending();
  EXPECT_FALSE(called);
}

TEST_F(NetImageTest, ViewShowsThePictureOrTheTintedPlaceholder) {
  struct Case {
    QString address;
    NetImageView::State state;
  };
  const Case cases[] = {
      {url("/cover.png"), NetImageView::State::Loaded},
      {QStringLiteral("file:///etc/hostname"), NetImageView::State::Failed},
      {QString(), NetImageView::State::Empty},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.address.toStdString());
    NetImageView view(c.address);
    view.resize(200, 100);
    // Loading is the only transient state; every case must leave it within the wait.
    ASSERT_TRUE(test::waitUntil([&] { return view.state() != NetImageView::State::Loading; }, 20000));
    EXPECT_EQ(view.state(), c.state);
    // The tinted area fills the view whatever the state.
    const QImage shot = view.grab().toImage();
    // Pixel (100, 5) lies inside the 200 × 100 view. A non-zero alpha there shows the view painted
    // something, even when it is Failed or Empty.
    EXPECT_NE(shot.pixelColor(100, 5).alpha(), 0);
  }
}

}  // namespace
}  // namespace velkan
