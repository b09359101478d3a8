// The user's own templates and the card: the owner row by review and line state, the page's
// request and cells, 上线 and 删除 through the gateway with their failures, and covers from
// addresses that are not web addresses never fetched while the gateway's covers load.
#include <QLabel>
#include <QPushButton>

#include "pages/strategy_template/my_strategy_template_list_page.h"
#include "pages/strategy_template/strategy_template_item.h"
#include "pixel_font.h"
#include "template_fixture.h"
#include "user_input.h"
#include "utils/net_image/net_image_loader.h"
#include "widgets/busy_button.h"
#include "widgets/net_image_view.h"

namespace velkan::strategy_template::testing {
namespace {

// Collects the text of every push button under the card, in the order findChildren returns them,
// so the expected lists below also fix the order of the buttons.
QStringList buttonsOf(const StrategyTemplateItem& card) {
  QStringList out;
  for (auto* b : card.findChildren<QPushButton*>()) out << b->text();
  return out;
}

// Gives an empty string when the card has no label named "templateStatus", which is how the market
// card's lack of a status is checked.
QString statusOf(const StrategyTemplateItem& card) {
  auto* label = card.findChild<QLabel*>(QStringLiteral("templateStatus"));
  return label ? label->text() : QString();
}

// The owner row's status is smaller than the card's text in the unit the app's font is given in
// (pixels, as the app starts), without a font warning.
TEST(StrategyTemplateItem, TheStatusIsSmallerWithoutFontWarnings) {
  test::app();
  test::PixelFont font(20);
  TemplateInfo info;
  info.set_id(7);
  info.set_templatename("模板");
  info.set_auditstatus(4);
  info.set_status(1);
  StrategyTemplateItem mine(&info, /*isMine*/ true, nullptr);
  EXPECT_TRUE(font.warnings().isEmpty()) << font.warnings().join(QStringLiteral("; ")).toStdString();
  auto* status = mine.findChild<QLabel*>(QStringLiteral("templateStatus"));
  ASSERT_NE(status, nullptr);
  // With the app font at 20 px the status is expected at 17 px; a pixelSize of -1 would mean the
  // font had been set in points, not pixels.
  EXPECT_EQ(status->font().pixelSize(), 17);
}

// Only review state 4 adds a line button: status 1 gives 下线, while 0 and 2 give 上线. An unknown
// review state such as 9 shows its number as the status text.
TEST(StrategyTemplateItem, OwnerRowFollowsReviewAndLineState) {
  test::app();
  struct Case {
    std::int32_t audit, status;
    QStringList buttons;
    QString text;
  };
  const QStringList base{"编辑", "删除"};
  const Case cases[] = {
      {0, 2, base, "待发布"},
      {3, 2, base, "审核中"},
      {4, 1, base + QStringList{"下线"}, "审核通过"},
      {4, 2, base + QStringList{"上线"}, "审核通过"},
      {4, 0, base + QStringList{"上线"}, "审核通过"},
      {5, 1, base, "审核不通过"},
      {9, 2, base, "9"},
  };
  for (const Case& c : cases) {
    // Tags each failure with the review/line pair of the case being checked.
    SCOPED_TRACE(::testing::Message() << c.audit << "/" << c.status);
    TemplateInfo info;
    info.set_id(7);
    info.set_templatename("模板");
    info.set_auditstatus(c.audit);
    info.set_status(c.status);
    StrategyTemplateItem mine(&info, /*isMine*/ true, nullptr);
    EXPECT_EQ(buttonsOf(mine), c.buttons);
    EXPECT_EQ(statusOf(mine), c.text);
    // The same data on a card that is not the user's must show neither owner buttons nor a status.
    StrategyTemplateItem market(&info, /*isMine*/ false, nullptr);
    EXPECT_TRUE(buttonsOf(market).isEmpty());
    EXPECT_TRUE(statusOf(market).isEmpty());
  }
}

class MyTemplatesTest : public TemplateFixture {
 protected:
  // Pushes the page onto the fixture's navigator and waits for the first load to settle before a
  // test looks at cards.
  void open() {
    page_ = new MyStrategyTemplateListPage;
    nav_->push(page_);
    ASSERT_TRUE(settled());
  }
  // Requires both loaded() and !loading(), so it also waits out a reload that starts after the
  // first load has finished.
  bool settled() {
    return waitUntil([&] { return page_->controller()->loaded() && !page_->controller()->loading(); }, 20000);
  }
  // Matches only a visible card with that ID, and returns nullptr when none matches, so callers
  // can poll for a card appearing or going.
  StrategyTemplateItem* card(std::int64_t id) const {
    for (auto* c : page_->grid()->findChildren<StrategyTemplateItem*>())
      if (c->info() && c->info()->id() == id && c->isVisible()) return c;
    return nullptr;
  }
  // Finds the button by object name, not by its text, and yields nullptr when either the card or
  // the button is absent. The waits below rely on that to see the line button flip.
  QPushButton* button(std::int64_t id, const char* name) const {
    auto* c = card(id);
    return c ? c->findChild<QPushButton*>(QLatin1String(name)) : nullptr;
  }

  MyStrategyTemplateListPage* page_ = nullptr;
};

TEST_F(MyTemplatesTest, ListsTheUsersTemplatesInEveryStateOnFourByThreeCells) {
  open();
  // The fixture's store holds two templates for this user, shown in their different states.
  EXPECT_EQ(page_->controller()->itemCount(), 2);
  const auto sent = listRequests();
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].userid(), user_->userId().value_or(-1));
  // A status of 0 asks for every state, and the empty label and zero tag ID leave the request
  // unfiltered.
  EXPECT_EQ(sent[0].status(), 0) << "not filtered by state";
  EXPECT_TRUE(sent[0].label().empty());
  EXPECT_EQ(sent[0].tagid(), 0);
  // The page's controller is registered under the grid tag, so other code can find it there.
  EXPECT_EQ(Registry::findOrNull<DataGridController<TemplateInfo>>(MyStrategyTemplateListController::kGridTag),
            page_->controller());
  const QRect cell = page_->grid()->cellRect(0);
  // Each cell keeps roughly a 4:3 shape, within 0.05 of the ratio.
  EXPECT_NEAR(double(cell.width()) / cell.height(), 4.0 / 3.0, 0.05);
  ASSERT_TRUE(card(templates().demoDraftId()));
  EXPECT_EQ(statusOf(*card(templates().demoDraftId())), "待发布");
  // Tags arrive beside the first page; a card built afterwards names them.
  ASSERT_TRUE(waitUntil([&] { return !page_->controller()->tagMap().empty(); }, 20000));
  // Cards built before the tags arrived would still show tag IDs, so the grid is rebuilt to name
  // them.
  page_->grid()->rebuild();
  QStringList tags;
  for (auto* l : card(templates().demoApprovedId())->findChildren<QLabel*>(QStringLiteral("templateTag")))
    tags << l->text();
  EXPECT_EQ(tags, (QStringList{"震荡", "低回撤"}));

  card(templates().demoDraftId())->open();
  ASSERT_EQ(detailArguments_.size(), 1u);
  // Opening a card from this page passes isMine as true to the detail route.
  EXPECT_TRUE(detailArguments_[0].value("isMine").toBool());
}

TEST_F(MyTemplatesTest, ReleaseAndUnreleaseReloadTheList) {
  open();
  const std::int64_t id = templates().demoApprovedId();
  ASSERT_TRUE(button(id, "releaseTemplate"));

  // A refusal keeps the card as it was and reloads nothing.
  gateway_->setFault(kAdmin, 390029, Fault{.innerError = std::string("上线失败"), .times = 1});
  const std::size_t before = listRequests().size();
  test::press(button(id, "releaseTemplate"));
  ASSERT_TRUE(waitUntil([&] { return errorShown("上线失败"); }, 20000));
  // Runs pending events so a reload that followed the refusal would already be counted.
  test::processPending();
  EXPECT_EQ(listRequests().size(), before);

  test::press(button(id, "releaseTemplate"));
  ASSERT_TRUE(waitUntil([&] { return button(id, "unreleaseTemplate") != nullptr; }, 20000));
  // A successful 上线 sets status 1 and brings 下线. 下线 sets status 2 and brings 上线 back.
  EXPECT_EQ(templates().find(id)->status(), 1);
  test::press(button(id, "unreleaseTemplate"));
  ASSERT_TRUE(waitUntil([&] { return button(id, "releaseTemplate") != nullptr; }, 20000));
  EXPECT_EQ(templates().find(id)->status(), 2);
}

TEST_F(MyTemplatesTest, QuickPressesChangeTheLineStateOnce) {
  // 上线 or 下线 pressed twice or three times quickly. The answer comes after the last press (the
  // button is still held then), or between the first two presses (the list has reloaded and the
  // opposite stands where the first was pressed; the third press comes as a plain press again).
  struct Flip {
    const char* pressed;
    const char* opposite;
    std::int32_t status;  // after one press
  };
  const Flip flips[] = {{"releaseTemplate", "unreleaseTemplate", 1}, {"unreleaseTemplate", "releaseTemplate", 2}};
  struct Answer {
    const char* what;
    std::chrono::milliseconds delay;
    bool between;
  };
  const Answer answers[] = {{"answer after the last press", std::chrono::milliseconds(300), false},
                            {"answer between the presses", std::chrono::milliseconds(0), true}};
  open();
  const std::int64_t id = templates().demoApprovedId();
  // Runs 2×2×2 = 8 rounds on the same template. Each round starts from whatever state the one
  // before left behind.
  for (const int presses : {2, 3}) {
    for (const Flip& f : flips) {
      for (const Answer& a : answers) {
        SCOPED_TRACE(::testing::Message() << presses << " presses on " << f.pressed << ", " << a.what);
        // The 下线 button shows exactly when the stored status is 1.
        ASSERT_EQ(templates().find(id)->status() == 1, button(id, "unreleaseTemplate") != nullptr);
        // Flips the template first when the button this round needs is not the one showing.
        if (!button(id, f.pressed)) {  // to the state the press starts from
          test::press(button(id, f.opposite));
          ASSERT_TRUE(waitUntil([&] { return button(id, f.pressed) != nullptr && settled(); }, 20000));
        }
        // A 300 ms delay keeps the answer out past every press, while 0 lets it land between them.
        gateway_->setFault(kAdmin, 390029, Fault{.delay = a.delay});
        QPushButton* pressed = button(id, f.pressed);
        ASSERT_TRUE(pressed);
        const int sends = sentCount(390029);
        int oppositeClicks = 0;
        // Its destruction at the end of the round disconnects the lambda, so a later click cannot
        // touch the round's oppositeClicks.
        QObject counting;  // ends the count with this round
        test::clicksAt(pressed, presses, {}, [&] {
          if (!a.between) {
            EXPECT_TRUE(isBusy(pressed)) << "held while the request is out";
            return;
          }
          // The reloaded card has laid out its opposite where the pointer is.
          ASSERT_TRUE(waitUntil([&] { return button(id, f.opposite) != nullptr && settled(); }, 20000) &&
                      test::scrollIntoView(button(id, f.opposite)));
          QObject::connect(button(id, f.opposite), &QPushButton::clicked, &counting, [&] { ++oppositeClicks; });
        });
        EXPECT_EQ(oppositeClicks, 0) << f.opposite << " took a later press";
        ASSERT_TRUE(waitUntil([&] { return button(id, f.opposite) != nullptr && settled(); }, 20000));
        test::processPending();
        // However many presses there were, each round sends exactly one line request.
        EXPECT_EQ(sentCount(390029), sends + 1);
        EXPECT_EQ(templates().find(id)->status(), f.status);
        // Clears the fault so its delay does not slow the next round's setup press.
        gateway_->clearFaults();
      }
    }
  }
}

TEST_F(MyTemplatesTest, EditOpensThePublishingFormAndReloadsWhenItCloses) {
  std::vector<QVariantMap> opened;
  // Replaces the form's route with one that records its argument and returns a bare widget pushed
  // in the form's place.
  routes::provide(routes::kStrategyTemplateRequest, [&](const QVariant& argument) {
    opened.push_back(argument.toMap());
    return new QWidget;
  });
  open();
  // Waits for the tags so the form receives the full map of six tags.
  ASSERT_TRUE(waitUntil([&] { return !page_->controller()->tagMap().empty(); }, 20000));
  page_->grid()->rebuild();
  const std::int64_t id = templates().demoApprovedId();
  test::press(button(id, "editTemplate"));
  ASSERT_EQ(opened.size(), 1u);
  spb::StrategyTemplateInfo edited;
  // The template reaches the form as serialized protobuf bytes inside the argument map.
  ASSERT_TRUE(edited.ParseFromString(opened[0].value("templateInfo").toByteArray().toStdString()));
  EXPECT_EQ(edited.id(), id);
  const QVariantList tags = opened[0].value("tagMap").toList();
  ASSERT_EQ(tags.size(), 6);
  // Each tag entry is an [id, name] pair held in a list.
  EXPECT_EQ(tags[0].toList().value(0).toLongLong(), 101);
  EXPECT_EQ(tags[0].toList().value(1).toString(), QStringLiteral("趋势"));
  ASSERT_EQ(nav_->depth(), 2) << "the form goes on the list's navigator";

  const std::size_t before = listRequests().size();
  nav_->pop();
  // Popping the form must send exactly one new list request.
  ASSERT_TRUE(waitUntil([&] { return listRequests().size() == before + 1 && !page_->controller()->loading(); }, 20000));
}

TEST_F(MyTemplatesTest, DeleteAsksFirst) {
  open();
  const std::int64_t id = templates().demoDraftId();
  test::press(button(id, "removeTemplate"));
  // Declining the confirmation must send no delete request (390011).
  ASSERT_TRUE(answer(false));
  test::processPending();
  EXPECT_EQ(sentCount(390011), 0);

  test::press(button(id, "removeTemplate"));
  ASSERT_TRUE(answer(true));
  // Confirming removes the draft, so the two templates drop to one.
  ASSERT_TRUE(
      waitUntil([&] { return page_->controller()->itemCount() == 1 && !page_->controller()->loading(); }, 20000));
  EXPECT_FALSE(templates().find(id));
  EXPECT_FALSE(card(id));
}

TEST_F(MyTemplatesTest, CoversFromOtherThanWebAddressesAreNeverFetched) {
  for (const char* address : {"file:///etc/hostname", "data:image/png;base64,iVBORw0KGgo=", "qrc:/app.png"}) {
    SCOPED_TRACE(address);
    TemplateInfo info;
    info.set_userid(user_->userId().value_or(0));
    info.set_templatename(address);
    info.add_imglist(address);
    info.set_status(2);
    // Adds three templates with non-web covers to the two already stored, for five in all.
    templates().add(info);
  }
  const int downloads = NetImageLoader::shared().downloadsStarted();
  open();
  EXPECT_EQ(page_->controller()->itemCount(), 5);
  for (auto* c : page_->grid()->findChildren<StrategyTemplateItem*>()) {
    // Cards without a picture have no cover to check.
    if (!c->info() || c->info()->imglist_size() == 0) continue;
    const QString address = QString::fromStdString(c->info()->imglist(0));
    // A cover whose address the loader will fetch must end Loaded, and any other must end Failed.
    const auto expected =
        NetImageLoader::fetchable(address) ? NetImageView::State::Loaded : NetImageView::State::Failed;
    ASSERT_TRUE(waitUntil([&] { return c->cover()->state() == expected; }, 20000)) << address.toStdString();
  }
  // At most two downloads may start, one for each of the gateway's web covers.
  EXPECT_LE(NetImageLoader::shared().downloadsStarted() - downloads, 2) << "only the two web covers";
}

}  // namespace
}  // namespace velkan::strategy_template::testing
