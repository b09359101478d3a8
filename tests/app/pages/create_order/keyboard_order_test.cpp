// A trader who works from the keyboard alone, on the trade tab and the order entry it opens: every
// stop takes the focus by Tab in reading order and shows it, tiles, links and the instrument field
// act on Space or Enter, a search result is chosen with the keyboard, and Enter never confirms an
// order: only a deliberate press on 确定 places it, which the gateway's book then holds.
#include <QApplication>
#include <QTest>

#include "contrast.h"
#include "create_order_fixture.h"
#include "framework/page.h"
#include "framework/route_names.h"
#include "framework/routes.h"
#include "pages/create_order/create_order_form.h"
#include "pages/create_order/create_order_page.h"
#include "pages/create_order/instrument_select.h"
#include "pages/home/page_group.h"
#include "pages/quote_detail/page_seams.h"
#include "pages/quotes/quotes_search.h"
#include "pages/trade/home/trade_home_page.h"
#include "user_input.h"
#include "widgets/focus_ring.h"
#include "widgets/form_field/number_field.h"

namespace velkan {
void plugInCreateOrderPages(PageGroupPlugs& app);
}

namespace velkan::create_order_test {
namespace {

using test::keyToFocus;
using test::tabTo;
using test::waitUntil;

class KeyboardOrderTest : public CreateOrderFixture {
 protected:
  void SetUp() override {
    CreateOrderFixture::SetUp();
    if (HasFatalFailure()) return;
    showKeyboardFocus();
    plugInCreateOrderPages(PageGroupPlugs::installed());
    // The reports under the tiles, as the trade group provides them.
    for (const char* report : {routes::kAccountStat, routes::kBill})
      routes::provide(QString::fromLatin1(report), [](const QVariant&) { return new Page; });
    sandbox_.root()->resize(1400, 900);
    nav_ = new Navigator(sandbox_.root());
    nav_->resize(sandbox_.root()->size());
    home_ = new TradeHomePage;
    nav_->push(home_);
    test::showExposed(sandbox_.root());
    sandbox_.root()->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(sandbox_.root()));
    ASSERT_TRUE(waitUntil([&] { return home_->body() == home_->dashboard(); }, 10000));
  }
  void TearDown() override {
    quote_detail::resetSeams();
    routes::clear();
    PageGroupPlugs::installed().clear();
    CreateOrderFixture::TearDown();
  }
  // The widgets that Tab visits from the focus of the moment, in order, once round.
  static QList<QWidget*> tabStops(int limit = 60) {
    QList<QWidget*> stops;
    for (int i = 0; i < limit; ++i) {
      keyToFocus(Qt::Key_Tab);
      QWidget* now = QApplication::focusWidget();
      if (!now || stops.contains(now)) break;
      stops << now;
    }
    return stops;
  }
  static QWidget* focused() { return QApplication::focusWidget(); }
  // Order entry as 下单 opens it, on top of the trade tab, with the focus in its window.
  CreateOrderPage* openOrderEntry() {
    auto* page = qobject_cast<CreateOrderPage*>(routes::build(routes::kCreateOrder, 0));
    if (!page) return nullptr;
    nav_->push(page);
    if (!waitUntil([&] { return page->isVisible(); })) return nullptr;
    c_ = page->controller();
    return page;
  }

  Navigator* nav_ = nullptr;
  TradeHomePage* home_ = nullptr;
};

// The trade tab: the account tile, the four tiles and the links take the focus in reading order,
// the one with it is marked, and Enter on 下单 opens order entry.
TEST_F(KeyboardOrderTest, TheTradeTabsTilesAndLinksWorkFromTheKeyboard) {
  TradeHome* dashboard = home_->dashboard();
  QList<std::pair<QString, QWidget*>> wanted{{QStringLiteral("切换账户"), dashboard->accountTile()}};
  for (NavItem* tile : dashboard->tiles()) wanted.append({tile->title(), tile});
  for (NavLinkItem* link : dashboard->links())
    if (link->isVisible()) wanted.append({link->title(), link});
  ASSERT_EQ(wanted.size(), 7) << "the account, 下单 撤单 委托 成交, 账户分析 结算单";
  const QList<QWidget*> stops = tabStops();
  qsizetype at = -1;
  for (const auto& [name, w] : wanted) {
    const qsizetype next = stops.indexOf(w);
    EXPECT_GT(next, at) << name.toStdString() << (next < 0 ? " never takes the focus" : " out of reading order");
    if (next > at) at = next;
  }
  NavItem* order = dashboard->tiles().at(0);
  ASSERT_TRUE(tabTo(order)) << "下单 by Tab";
  EXPECT_NE(focusRingOf(order), nullptr) << "下单 shows that it has the focus";
  keyToFocus(Qt::Key_Return);
  EXPECT_TRUE(waitUntil([&] { return qobject_cast<CreateOrderPage*>(nav_->top()) && nav_->top()->isVisible(); }))
      << "Enter on 下单 opens order entry";
}

// The order form's fields in reading order: the instrument, its search, the price, the volume,
// then the buttons.
TEST_F(KeyboardOrderTest, TheFormsFieldsComeInReadingOrder) {
  CreateOrderPage* page = openOrderEntry();
  ASSERT_NE(page, nullptr);
  CreateOrderForm* form = page->form();
  InstrumentSelect* select = form->instrumentSelect();
  ASSERT_TRUE(tabTo(select->field()));
  const QList<QWidget*> formOrder{select->searchButton(), form->priceField()->focusNode(),
                                  form->volumeField()->focusNode(), form->buyButton(), form->sellButton()};
  for (QWidget* next : formOrder) {
    keyToFocus(Qt::Key_Tab);
    EXPECT_EQ(focused(), next) << "wanted " << next->objectName().toStdString() << ", the focus is on "
                               << (focused() ? focused()->objectName().toStdString() : "nothing");
    if (focused() != next) next->setFocus(Qt::TabFocusReason);
  }
}

// Space on the instrument field opens the favourites, as a press does; Escape closes them.
TEST_F(KeyboardOrderTest, TheInstrumentFieldOpensItsPickerFromTheKeyboard) {
  CreateOrderPage* page = openOrderEntry();
  ASSERT_NE(page, nullptr);
  InstrumentSelect* select = page->form()->instrumentSelect();
  ASSERT_TRUE(tabTo(select->field()));
  for (const auto& [key, name] : {std::pair{Qt::Key_Space, "Space"}, std::pair{Qt::Key_Return, "Enter"}}) {
    keyToFocus(key);
    ASSERT_TRUE(waitUntil([] {
      return !Overlay::open().isEmpty() && Overlay::open().last()->findChild<FavoriteInstrumentSelect*>();
    })) << "the field opens its picker to "
        << name;
    keyToFocus(Qt::Key_Escape);
    ASSERT_TRUE(waitUntil([] { return Overlay::open().isEmpty(); }));
    ASSERT_TRUE(waitUntil([&] { return focused() == select->field(); }) || tabTo(select->field()));
  }
}

// The search from its button: the hits of the typed text, one chosen with Tab and Enter, which the
// order entry then trades.
TEST_F(KeyboardOrderTest, ASearchHitIsChosenWithTheKeyboard) {
  CreateOrderPage* page = openOrderEntry();
  ASSERT_NE(page, nullptr);
  InstrumentSelect* select = page->form()->instrumentSelect();
  ASSERT_TRUE(tabTo(select->searchButton()));
  keyToFocus(Qt::Key_Space);
  QuotesSearch* search = nullptr;
  ASSERT_TRUE(waitUntil([&] { return (search = qobject_cast<QuotesSearch*>(nav_->top())) && search->isVisible(); }));
  ASSERT_TRUE(waitUntil([&] { return focused() == search->queryField(); })) << "the query takes the keys";
  QTest::keyClicks(focused(), QString::fromStdString(rb_));
  SearchItem* hit = nullptr;
  ASSERT_TRUE(waitUntil(
      [&] {
        for (SearchItem* tile : search->resultTiles())
          if (tile->instrument().instrumentid() == rb_) hit = tile;
        return hit != nullptr;
      },
      10000));
  ASSERT_TRUE(tabTo(hit)) << "a hit takes the focus";
  EXPECT_NE(focusRingOf(hit), nullptr) << "the hit shows that it has the focus";
  keyToFocus(Qt::Key_Return);
  ASSERT_TRUE(waitUntil([&] { return nav_->top() == page; })) << "Enter chooses the hit";
  EXPECT_TRUE(waitUntil([&] { return c_->instrument() && c_->instrument()->instrumentid() == rb_; }, 10000));
}

// A price and a volume typed in, 买多 by Space: Enter is no answer to the confirmation, only a
// deliberate press on 确定 places the order, which then fills in the gateway's book.
TEST_F(KeyboardOrderTest, EnterNeverConfirmsAnOrder) {
  CreateOrderPage* page = openOrderEntry();
  ASSERT_NE(page, nullptr);
  CreateOrderForm* form = page->form();
  trade(rb_);
  test::processPending();
  ASSERT_TRUE(tabTo(form->priceField()->focusNode()));
  QTest::keyClicks(focused(), QStringLiteral("3501"));
  ASSERT_TRUE(tabTo(form->volumeField()->focusNode()));
  QTest::keyClicks(focused(), QStringLiteral("1"));
  ASSERT_EQ(c_->orderRequest.orderprice(), 3501);
  ASSERT_EQ(c_->orderRequest.ordervolume(), 1);
  ASSERT_TRUE(tabTo(form->buyButton()));
  EXPECT_NE(focusRingOf(form->buyButton()), nullptr) << "the button shows that it has the focus";
  {
    // The mark reads on the button's own fill, along its edge.
    test::processPending();
    const QImage image = form->buyButton()->grab().toImage();
    const QColor fill = image.pixelColor(8, image.height() / 2);
    EXPECT_GE(test::strongestContrast(image, QRect(0, 0, 4, image.height()), fill), 3.0)
        << "on " << fill.name().toStdString();
  }
  keyToFocus(Qt::Key_Space);
  ASSERT_TRUE(waitUntil([] { return !confirmations().isEmpty(); }, 10000));

  for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Enter}) {
    keyToFocus(key);
    test::processPending();
  }
  EXPECT_TRUE(sentOrders().empty()) << "Enter placed the order";
  ASSERT_EQ(confirmations().size(), 1);

  // 确定, reached by Tab and pressed with Space.
  auto* ok = confirmations().back()->findChild<QPushButton*>(QStringLiteral("okButton"));
  ASSERT_NE(ok, nullptr);
  ASSERT_TRUE(tabTo(ok)) << "确定 by Tab";
  keyToFocus(Qt::Key_Space);
  ASSERT_TRUE(waitUntil([&] { return sentOrders().size() == 1 && !c_->placing(); }, 10000));
  EXPECT_EQ(sentOrders().front().instrumentid(), rb_);
  ASSERT_TRUE(waitUntil([&] { return positions().positionlist_size() == 1; }, 10000));
  EXPECT_EQ(positions().positionlist(0).instrumentid(), rb_);
  EXPECT_EQ(positions().positionlist(0).totalposition(), 1);
}

}  // namespace
}  // namespace velkan::create_order_test
