#include <gtest/gtest.h>

#include <QApplication>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

#include "framework/page.h"
#include "qt_app.h"
#include "sandbox.h"
#include "user_input.h"
#include "widgets/draggable_sheet.h"
#include "widgets/expansion_tile.h"
#include "widgets/focus_ring.h"
#include "widgets/loading.h"
#include "widgets/tag.h"
#include "widgets/tip.h"
#include "widgets/wiki_tip.h"

namespace velkan {
namespace {

TEST(WidgetsTest, DraggableSheetStartsAtHalfAndClampsDrags) {
  test::app();
  QWidget area;
  area.resize(400, 600);
  auto* sheet = new DraggableSheet(new QLabel("content"), &area);
  area.show();
  EXPECT_EQ(sheet->height(), 300);
  EXPECT_EQ(sheet->geometry().bottom(), 599);  // anchored at the bottom
  sheet->dragBy(5000);                         // far down: 56 pixels stay
  EXPECT_EQ(sheet->height(), 56);
  sheet->dragBy(-5000);  // far up: the whole area
  EXPECT_EQ(sheet->height(), 600);
  sheet->dragBy(300);  // half the window's height down
  EXPECT_EQ(sheet->height(), 300);

  // The grabber follows a change of theme.
  auto* grabber = sheet->findChild<QWidget*>("sheetGrabber");
  ASSERT_NE(grabber, nullptr);
  QPalette dark = area.palette();
  dark.setColor(QPalette::PlaceholderText, QColor(0x8C, 0x91, 0x98));
  area.setPalette(dark);
  const QImage bar = grabber->grab().toImage();
  EXPECT_EQ(bar.pixelColor(bar.width() / 2, 1), QColor(0x8C, 0x91, 0x98));

  area.resize(400, 1000);  // a new minimum, the same fraction
  EXPECT_DOUBLE_EQ(sheet->minSize(), 56.0 / 1000);
  EXPECT_EQ(sheet->height(), 500);
}

TEST(WidgetsTest, ExpansionTileBuildsChildrenOnlyWhileExpandedAndKeepsItsState) {
  test::app();
  int builds = 0;
  auto builder = [&] {
    ++builds;
    return QList<QWidget*>{new QLabel("child")};
  };
  Page page;
  auto tile = std::make_unique<ExpansionTile>(new QLabel("title"), builder, "page/tile", false, std::nullopt,
                                              std::nullopt, &page);
  EXPECT_FALSE(tile->childrenBuilt());
  EXPECT_EQ(builds, 0);
  tile->toggle();
  EXPECT_TRUE(tile->isExpanded());
  EXPECT_TRUE(tile->childrenBuilt());
  tile->toggle();  // collapse: children go once the animation ended
  ASSERT_TRUE(test::waitUntil([&] { return !tile->childrenBuilt(); }, 2000));

  // Rebuilt under the same key on the same page (scrolled out of view and back): still collapsed.
  tile = std::make_unique<ExpansionTile>(new QLabel("title"), builder, "page/tile", /*initiallyExpanded*/ true,
                                         std::nullopt, std::nullopt, &page);
  EXPECT_FALSE(tile->isExpanded());
  EXPECT_EQ(builds, 1);
  auto other =
      std::make_unique<ExpansionTile>(new QLabel("t"), builder, "page/other", true, std::nullopt, std::nullopt, &page);
  EXPECT_TRUE(other->childrenBuilt());

  // A tile made first and put on the page afterwards takes the page's state then.
  auto* late = new ExpansionTile(new QLabel("title"), builder, "page/tile", true);
  EXPECT_TRUE(late->isExpanded());
  late->setParent(&page);
  EXPECT_FALSE(late->isExpanded());
  ASSERT_TRUE(test::waitUntil([&] { return !late->childrenBuilt(); }, 2000));

  // The state belongs to the page: another page (the one after a logout, say) starts afresh,
  // and nothing is left of it once the page is gone.
  Page next;
  ExpansionTile fresh(new QLabel("title"), builder, "page/tile", true, std::nullopt, std::nullopt, &next);
  EXPECT_TRUE(fresh.isExpanded());
  EXPECT_TRUE(next.storage().isEmpty());
  EXPECT_FALSE(page.storage().isEmpty());
  ExpansionTile nowhere(new QLabel("title"), builder, "page/tile", true);
  EXPECT_TRUE(nowhere.isExpanded()) << "without a page nothing is kept";
}

// A tile's header without the mouse: Tab comes to it and shows the ring, and Return, Enter and
// Space open or close it as a click does, once each; the page keeps what the keys left.
TEST(WidgetsTest, ExpansionTileHeaderOpensAndClosesFromTheKeyboardAsOnAClick) {
  test::Sandbox sandbox(true);
  showKeyboardFocus();
  QWidget* window = sandbox.root();
  auto* page = new Page;
  auto* rows = new QVBoxLayout(page);
  auto* before = new QLineEdit;
  const auto children = [] { return QList<QWidget*>{new QLabel("child")}; };
  auto* tile = new ExpansionTile(new QLabel("title"), children, "page/keys");
  rows->addWidget(before);
  rows->addWidget(tile);
  rows->addStretch(1);
  (new QVBoxLayout(window))->addWidget(page);
  window->resize(400, 300);
  test::showExposed(window);
  window->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(window));
  auto* header = tile->findChild<QWidget*>("expansionHeader");
  ASSERT_NE(header, nullptr);

  const struct {
    const char* how;
    Qt::Key key;  // none: a click
    Qt::KeyboardModifiers modifiers;
  } ways[] = {{"Return", Qt::Key_Return, {}},
              {"Space", Qt::Key_Space, {}},
              {"a click", Qt::Key_unknown, {}},
              {"Enter of the keypad", Qt::Key_Enter, Qt::KeypadModifier},
              {"Space after a click", Qt::Key_Space, {}}};
  for (const auto& way : ways) {
    SCOPED_TRACE(way.how);
    const bool was = tile->isExpanded();
    if (way.key == Qt::Key_unknown) {
      test::press(header);
    } else {
      before->setFocus(Qt::OtherFocusReason);
      ASSERT_TRUE(test::tabTo(header, 10)) << "Tab never comes to the header";
      EXPECT_NE(focusRingOf(header), nullptr) << "the header shows no focus";
      test::keyToFocus(way.key, way.modifiers);
    }
    EXPECT_EQ(tile->isExpanded(), !was) << "not toggled once";
    EXPECT_TRUE(test::waitUntil([&] { return tile->childrenBuilt() == !was; }, 2000));
  }
  // Rebuilt on the page under its key (scrolled out and back), the tile is as the keys left it.
  ExpansionTile again(new QLabel("title"), children, "page/keys", !tile->isExpanded(), std::nullopt, std::nullopt,
                      page);
  EXPECT_EQ(again.isExpanded(), tile->isExpanded());
}

// Pixels of `image` within a small distance of `color`.
int pixelsNear(const QImage& image, const QColor& color) {
  int n = 0;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) {
      const QColor c = image.pixelColor(x, y);
      if (c.alpha() > 128 &&
          std::abs(c.red() - color.red()) + std::abs(c.green() - color.green()) + std::abs(c.blue() - color.blue()) <
              60)
        ++n;
    }
  return n;
}

TEST(WidgetsTest, SpinnerStandsOutOnEnabledAndBusyButtons) {
  test::app();
  const QColor surface(Qt::white), disabledText(0x72, 0x78, 0x7E), disabledFace(0xEF, 0xF4, 0xF9);
  for (bool enabled : {true, false}) {
    SCOPED_TRACE(enabled ? "enabled" : "disabled");
    QPushButton button;
    QPalette p = button.palette();
    p.setColor(QPalette::Window, Qt::black);  // what shows through around the arc
    p.setColor(QPalette::Base, surface);
    p.setColor(QPalette::Disabled, QPalette::ButtonText, disabledText);
    p.setColor(QPalette::Disabled, QPalette::Button, disabledFace);
    button.setPalette(p);
    button.setFixedSize(120, 40);
    auto* spinner = new Loading;
    (new QHBoxLayout(&button))->addWidget(spinner, 0, Qt::AlignCenter);
    button.setEnabled(enabled);
    button.show();
    const QImage drawn = spinner->grab().toImage();
    // A busy (disabled) button has a pale face: a spinner in the surface colour would vanish.
    EXPECT_GT(pixelsNear(drawn, enabled ? surface : disabledText), 5);
    if (!enabled) {
      EXPECT_EQ(pixelsNear(drawn, surface), 0);
    }
  }
}

TEST(WidgetsTest, TagKeepsItsOwnHeightInATallerRow) {
  test::app();
  QWidget row;
  auto* layout = new QHBoxLayout(&row);
  auto* tag = new Tag("主连");
  auto* button = new QPushButton("x");
  button->setFixedHeight(40);
  layout->addWidget(tag);
  layout->addWidget(button);
  row.show();
  EXPECT_EQ(tag->height(), tag->sizeHint().height());
  EXPECT_LT(tag->height(), 40);
}

TEST(WidgetsTest, ExpansionTileHeaderAndBorderFollowItsState) {
  test::app();
  QWidget holder;
  QPalette p = holder.palette();
  p.setColor(QPalette::Text, Qt::black);
  p.setColor(QPalette::Link, Qt::blue);  // the secondary colour
  p.setColor(QPalette::Mid, Qt::red);    // the divider
  p.setColor(QPalette::Base, Qt::white);
  holder.setPalette(p);
  auto* layout = new QVBoxLayout(&holder);
  auto* openTitle = new QLabel("open");
  auto* closedTitle = new QLabel("closed");
  auto child = [] { return QList<QWidget*>{new QLabel("child")}; };
  auto* open = new ExpansionTile(openTitle, child, "tiles/open", true);
  auto* closed = new ExpansionTile(closedTitle, child, "tiles/closed", false);
  layout->addWidget(open);
  layout->addWidget(closed);
  holder.show();
  EXPECT_EQ(openTitle->palette().color(QPalette::WindowText), QColor(Qt::blue));
  EXPECT_EQ(closedTitle->palette().color(QPalette::WindowText), QColor(Qt::black));
  const QImage openImage = open->grab().toImage();
  EXPECT_EQ(openImage.pixelColor(openImage.width() / 2, openImage.height() - 1), QColor(Qt::red));
  const QImage closedImage = closed->grab().toImage();
  EXPECT_NE(closedImage.pixelColor(closedImage.width() / 2, closedImage.height() - 1), QColor(Qt::red));

  closed->toggle();  // opens: the header turns to the secondary colour by the animation's end
  ASSERT_TRUE(
      test::waitUntil([&] { return closedTitle->palette().color(QPalette::WindowText) == QColor(Qt::blue); }, 2000));
}

// On a page, where the page's surface is the surface colour itself, the spinner of a list or a
// chart on its way is drawn in the accent colour, in either theme.
TEST(WidgetsTest, SpinnerStandsOutOnAPage) {
  test::app();
  const QColor accent(0x00, 0x66, 0x8F);
  for (const QColor surface : {QColor(Qt::white), QColor(0x1F, 0x25, 0x29)}) {
    SCOPED_TRACE(surface.name().toStdString());
    QWidget page;
    QPalette p = page.palette();
    p.setColor(QPalette::Window, surface);
    p.setColor(QPalette::Base, surface);
    p.setColor(QPalette::Highlight, accent);
    page.setPalette(p);
    page.setAutoFillBackground(true);
    page.setFixedSize(120, 80);
    auto* spinner = new Loading(&page);
    spinner->move(52, 32);
    page.show();
    const QImage drawn = page.grab(spinner->geometry()).toImage();
    EXPECT_GT(pixelsNear(drawn, accent), 5);
  }
}

TEST(WidgetsTest, TipIconsFollowAChangeOfTheme) {
  test::app();
  qApp->setStyleSheet(QStringLiteral("QToolTip{}"));  // the app runs with a style sheet
  QWidget holder;
  auto* tip = new Tip("说明");
  auto* wiki = new WikiTip("blog/174");
  (new QHBoxLayout(&holder))->addWidget(tip);
  holder.layout()->addWidget(wiki);
  holder.show();
  // A theme switch replaces the application's palette.
  const QPalette before = QApplication::palette();
  QPalette p = before;
  p.setColor(QPalette::Link, Qt::red);
  QApplication::setPalette(p);
  qApp->setStyleSheet(qApp->styleSheet());  // and sets the style sheet again, as the app does
  for (QToolButton* b : {static_cast<QToolButton*>(tip), static_cast<QToolButton*>(wiki)}) {
    const QImage icon = b->icon().pixmap(14, 14).toImage();
    EXPECT_GT(pixelsNear(icon, Qt::red), 5) << b->metaObject()->className();
  }
  QApplication::setPalette(before);
  qApp->setStyleSheet({});
}

TEST(WidgetsTest, WikiTopicAddress) {
  setWikiBaseUrl("https://wiki.example/");
  EXPECT_EQ(wikiUrl("blog/174"), "https://wiki.example/#/blog/174");
  EXPECT_EQ(WikiTip("category/40/65").wikiKey(), "category/40/65");
}

// Nothing is opened without a configured web address: no built-in host, no other schemes.
TEST(WidgetsTest, WikiOpensOnlyAConfiguredWebAddress) {
  for (const char* base : {"", "file:///etc/", "javascript:alert(1)//"}) {
    setWikiBaseUrl(QString::fromUtf8(base));
    EXPECT_FALSE(showWikiTip("blog/174")) << base;
  }
}

}  // namespace
}  // namespace velkan
