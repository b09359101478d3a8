// A trader who works from the keyboard alone, on the trade tab and the order entry it opens: every
// stop takes the focus by Tab in reading order and shows it, tiles, links and the instrument field
// act on Space or Enter, a search result is chosen with the keyboard, the steps of price and
// volume are keys too, a position is picked from the keyboard, the focus comes back to what
// opened a dialog or a list (the order button after its confirmation), and Enter on the dialog
// never confirms an order: only a deliberate press on 确定 (Space or Enter on it) places it, which
// the gateway's book then holds.
#include <QApplication>
#include <QStyleOption>
#include <QTabBar>
#include <QTest>
#include <QToolButton>

#include "contrast.h"
#include "create_order_fixture.h"
#include "framework/page.h"
#include "framework/route_names.h"
#include "framework/routes.h"
#include "pages/create_order/create_order_form.h"
#include "pages/create_order/create_order_page.h"
#include "pages/create_order/instrument_select.h"
#include "pages/create_order/positions/position_list.h"
#include "pages/home/page_group.h"
#include "pages/instrument_trading/orders.h"
#include "pages/quote_detail/page_seams.h"
#include "pages/quotes/quotes_search.h"
#include "pages/trade/home/trade_home_page.h"
#include "user_input.h"
#include "widgets/data_grid/table_row.h"
#include "widgets/focus_ring.h"
#include "widgets/form_field/number_field.h"
#include "widgets/tap_target.h"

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
    // Enter presses a focused button, as in the app's window.
    pressButtonsWithEnter();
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

  // Order entry on rb at the counter price (a buy fills at the ask, a close at the bid), narrowed;
  // nullptr when it did not open.
  CreateOrderPage* openTradingAtTheCounter() {
    CreateOrderPage* page = openOrderEntry();
    if (!page) return nullptr;
    narrow();
    trade(rb_);
    c_->priceType.set(create_order::rules::PriceType::counter);
    return HasFailure() ? nullptr : page;
  }

  // Narrow enough that the positions' last columns lie beyond the table's right edge.
  void narrow() {
    sandbox_.root()->resize(1100, 900);
    nav_->resize(sandbox_.root()->size());
    test::processPending();
  }
  // Order entry with two buys under the market, which rest on the book and show in 挂单; nullptr
  // when they could not be placed.
  CreateOrderPage* openWithTwoRestingOrders() {
    CreateOrderPage* page = openOrderEntry();
    if (!page) return nullptr;
    trade(rb_);
    for (double price : {3400.0, 3390.0}) {
      c_->priceText->setText(QString::number(price));
      typeVolume(1);
      c_->createOrder(goproto::quant::velkan::ORDER_TYPE_OPEN, 0);
      answer(true);
      if (!waitUntil([&] { return !c_->placing(); }, 10000)) return nullptr;
    }
    return HasFailure() ? nullptr : page;
  }
  // The 撤单 buttons of the 挂单 rows on screen, top down.
  static QList<QPushButton*> cancelButtons(CreateOrderPage* page) {
    QList<QPushButton*> out;
    for (auto* orders : page->findChildren<instrument_trading::Orders*>())
      if (orders->isVisible())
        for (auto* b : orders->findChildren<QPushButton*>())
          if (b->text() == QStringLiteral("撤单") && b->isVisible()) out << b;
    std::sort(out.begin(), out.end(),
              [](QWidget* a, QWidget* b) { return a->mapToGlobal(QPoint()).y() < b->mapToGlobal(QPoint()).y(); });
    return out;
  }
  // The 挂单 tab chosen from the keyboard, its rows loaded.
  void showPendingOrders(CreateOrderPage* page, int rows) {
    ASSERT_TRUE(tabTo(page->tabs()));
    while (page->tabs()->currentIndex() < 1) keyToFocus(Qt::Key_Right);
    ASSERT_TRUE(waitUntil([&] { return cancelButtons(page).size() == rows; }, 10000));
  }
  QuotesSearch* openSearch(InstrumentSelect* select) {
    if (!tabTo(select->searchButton())) return nullptr;
    keyToFocus(Qt::Key_Space);
    QuotesSearch* search = nullptr;
    if (!waitUntil([&] { return (search = qobject_cast<QuotesSearch*>(nav_->top())) && search->isVisible(); }))
      return nullptr;
    if (!waitUntil([&] { return focused() == search->queryField(); })) return nullptr;
    QTest::keyClicks(focused(), QString::fromStdString(rb_));
    if (!waitUntil([&] { return !search->resultTiles().isEmpty(); }, 10000)) return nullptr;
    return search;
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

// The trade tab's mark of the keyboard's focus goes round what a stop shows, never over it: no
// pixel of the ring lies on a pixel of the account's title, a tile's glyph or title, a link's
// title or its chevron.
TEST_F(KeyboardOrderTest, TheTradeTabsRingLeavesTheTextsWhole) {
  TradeHome* dashboard = home_->dashboard();
  QList<std::pair<QString, QWidget*>> stops{{QStringLiteral("切换账户"), dashboard->accountTile()}};
  for (NavItem* tile : dashboard->tiles()) stops.append({tile->title(), tile});
  for (NavLinkItem* link : dashboard->links())
    if (link->isVisible()) stops.append({link->title(), link});
  for (const auto& [name, stop] : stops) {
    SCOPED_TRACE(name.toStdString());
    ASSERT_TRUE(tabTo(stop));
    test::processPending();
    ASSERT_NE(focusRingOf(stop), nullptr);
    const QImage ringed = stop->grab().toImage();
    keyToFocus(Qt::Key_Tab);
    test::processPending();
    ASSERT_EQ(focusRingOf(stop), nullptr);
    const QImage bare = stop->grab().toImage();
    ASSERT_EQ(ringed.size(), bare.size());
    // What the stop shows is what stands out of its commonest colour, its ground.
    QHash<QRgb, int> counts;
    for (int y = 0; y < bare.height(); ++y)
      for (int x = 0; x < bare.width(); ++x) ++counts[bare.pixel(x, y)];
    const QRgb ground = std::max_element(counts.begin(), counts.end()).key();
    const auto far = [](QRgb a, QRgb b) {
      return std::abs(qRed(a) - qRed(b)) + std::abs(qGreen(a) - qGreen(b)) + std::abs(qBlue(a) - qBlue(b)) > 48;
    };
    int covered = 0;
    QPoint first;
    for (int y = 0; y < bare.height(); ++y)
      for (int x = 0; x < bare.width(); ++x)
        if (ringed.pixel(x, y) != bare.pixel(x, y) && far(bare.pixel(x, y), ground) && covered++ == 0) first = {x, y};
    EXPECT_EQ(covered, 0) << "the ring lies over what the stop shows, first at " << first.x() << "," << first.y()
                          << " of " << bare.width() << "x" << bare.height();
  }
}

// The order form's fields in reading order: the instrument, its search, the price and the volume
// each between its − and +, the price's four types in its panel after the price, then the buttons;
// Shift+Tab goes back the same way.
TEST_F(KeyboardOrderTest, TheFormsFieldsComeInReadingOrder) {
  CreateOrderPage* page = openOrderEntry();
  ASSERT_NE(page, nullptr);
  CreateOrderForm* form = page->form();
  InstrumentSelect* select = form->instrumentSelect();
  ASSERT_TRUE(tabTo(select->field()));
  // The price's panel opens with the focus in the price field; its buttons are made then.
  const auto priceType = [form](int i) {
    return [form, i]() -> QWidget* {
      auto* panel = qobject_cast<PricePanel*>(form->priceField()->panel());
      return panel && i < panel->buttons().size() ? panel->buttons().at(i) : nullptr;
    };
  };
  const auto is = [](QWidget* w) { return [w] { return w; }; };
  const QList<std::function<QWidget*()>> formOrder{is(select->searchButton()),
                                                   is(form->priceField()->minusButton()),
                                                   is(form->priceField()->focusNode()),
                                                   priceType(0),
                                                   priceType(1),
                                                   priceType(2),
                                                   priceType(3),
                                                   is(form->priceField()->plusButton()),
                                                   is(form->volumeField()->minusButton()),
                                                   is(form->volumeField()->focusNode()),
                                                   is(form->volumeField()->plusButton()),
                                                   is(form->buyButton()),
                                                   is(form->sellButton())};
  const auto name = [](QWidget* w) {
    return w ? w->objectName().toStdString() + " " + w->metaObject()->className() : "nothing";
  };
  for (const auto& next : formOrder) {
    keyToFocus(Qt::Key_Tab);
    EXPECT_EQ(focused(), next()) << "wanted " << name(next()) << ", the focus is on " << name(focused());
    if (next() && focused() != next()) next()->setFocus(Qt::TabFocusReason);
  }
  for (auto it = formOrder.rbegin() + 1; it != formOrder.rend(); ++it) {
    keyToFocus(Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(focused(), (*it)()) << "back: wanted " << name((*it)()) << ", the focus is on " << name(focused());
    if ((*it)() && focused() != (*it)()) (*it)()->setFocus(Qt::BacktabFocusReason);
  }
}

// A price type of the price's panel is chosen from the keyboard, as a tap chooses it: the typed
// price gives way to it; the focus leaving the price field and its panel closes the panel.
TEST_F(KeyboardOrderTest, APriceTypeIsChosenFromTheKeyboard) {
  CreateOrderPage* page = openOrderEntry();
  ASSERT_NE(page, nullptr);
  CreateOrderForm* form = page->form();
  trade(rb_);
  ASSERT_TRUE(tabTo(form->priceField()->focusNode()));
  QTest::keyClicks(focused(), QStringLiteral("3501"));
  auto* panel = qobject_cast<PricePanel*>(form->priceField()->panel());
  ASSERT_NE(panel, nullptr) << "the panel opens with the focus in the price";
  PriceTypeButton* counter = nullptr;
  for (PriceTypeButton* b : panel->buttons())
    if (b->type() == create_order::rules::PriceType::counter) counter = b;
  ASSERT_NE(counter, nullptr);
  ASSERT_TRUE(tabTo(counter, 6)) << "对手价 by Tab";
  EXPECT_NE(focusRingOf(counter), nullptr) << "and shows that it has the focus";
  keyToFocus(Qt::Key_Space);
  EXPECT_EQ(c_->priceType(), create_order::rules::PriceType::counter);
  EXPECT_TRUE(c_->priceText->text().isEmpty()) << "the typed price gives way";
  ASSERT_TRUE(tabTo(form->volumeField()->focusNode(), 8));
  EXPECT_TRUE(waitUntil([&] { return form->priceField()->panel() == nullptr; })) << "the panel closes";
}

// The instrument field opens the favourites to each key of a picker field, as a press does, with
// the focus on the held instrument (on the first while it holds none of them); Escape closes them
// and the focus is on the field again. Then the last favourite, chosen with the keyboard, is the
// one they open on.
TEST_F(KeyboardOrderTest, TheInstrumentFieldOpensItsPickerFromTheKeyboard) {
  CreateOrderPage* page = openOrderEntry();
  ASSERT_NE(page, nullptr);
  InstrumentSelect* select = page->form()->instrumentSelect();
  const auto open = [&](const test::ToggleWay& way) -> FavoriteInstrumentSelect* {
    FavoriteInstrumentSelect* favourites = nullptr;
    if (!tabTo(select->field())) return nullptr;
    way.toggle(select->field());
    waitUntil([&] {
      return !Overlay::open().isEmpty() &&
             (favourites = Overlay::open().last()->findChild<FavoriteInstrumentSelect*>()) &&
             favourites->cells().size() > 1;
    });
    return favourites;
  };
  for (const bool chosen : {false, true}) {
    if (chosen) {
      FavoriteInstrumentSelect* favourites = open(test::kPickerWays[1]);
      ASSERT_NE(favourites, nullptr);
      ASSERT_TRUE(tabTo(favourites->cells().last()));
      keyToFocus(Qt::Key_Space);
      ASSERT_TRUE(waitUntil([] { return Overlay::open().isEmpty(); }));
    }
    for (const auto& way : test::kPickerWays) {
      SCOPED_TRACE(::testing::Message() << way.how << (chosen ? ", the last one chosen" : ""));
      FavoriteInstrumentSelect* favourites = open(way);
      ASSERT_NE(favourites, nullptr) << "the field does not open its picker";
      QPushButton* expected = chosen ? favourites->cells().last() : favourites->cells().first();
      if (!chosen && select->held())
        for (int i = 0; i < favourites->cells().size(); ++i)
          if (favourites->instrumentAt(i) == select->held()->instrumentid()) expected = favourites->cells()[i];
      EXPECT_EQ(focused(), expected) << "the focus is not on the held instrument";
      keyToFocus(Qt::Key_Escape);
      ASSERT_TRUE(waitUntil([] { return Overlay::open().isEmpty(); }));
      EXPECT_TRUE(waitUntil([&] { return focused() == select->field(); }));
    }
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

// The − and + of price and volume are keys as well, and Up and Down step the field that has the
// focus, as the buttons beside it do: from the buy price by the tick, the volume by one lot and
// never under one.
TEST_F(KeyboardOrderTest, PriceAndVolumeStepFromTheKeyboard) {
  CreateOrderPage* page = openOrderEntry();
  ASSERT_NE(page, nullptr);
  CreateOrderForm* form = page->form();
  trade(rb_);
  const double buy = c_->buyPrice().value_or(0);
  ASSERT_GT(buy, 0);
  const double tick = c_->instrumentInfo()->pricetick();
  struct Step {
    const char* how;
    std::function<QWidget*()> at;
    Qt::Key key;
    double price;
    double volume;
  };
  const auto price = [form] { return form->priceField()->focusNode(); };
  const auto volume = [form] { return form->volumeField()->focusNode(); };
  const Step steps[] = {
      {"Up in the empty price", price, Qt::Key_Up, buy + tick, 0},
      {"Up again", price, Qt::Key_Up, buy + 2 * tick, 0},
      {"Down", price, Qt::Key_Down, buy + tick, 0},
      {"Space on the price's −", [form] { return form->priceField()->minusButton(); }, Qt::Key_Space, buy, 0},
      {"Space on the price's +", [form] { return form->priceField()->plusButton(); }, Qt::Key_Space, buy + tick, 0},
      {"Up in the empty volume", volume, Qt::Key_Up, buy + tick, 1},
      {"Up again", volume, Qt::Key_Up, buy + tick, 2},
      {"Space on the volume's −", [form] { return form->volumeField()->minusButton(); }, Qt::Key_Space, buy + tick, 1},
      {"Down under one lot", volume, Qt::Key_Down, buy + tick, 1},
      {"Space on the volume's +", [form] { return form->volumeField()->plusButton(); }, Qt::Key_Space, buy + tick, 2},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.how);
    ASSERT_TRUE(tabTo(step.at()));
    keyToFocus(step.key);
    EXPECT_DOUBLE_EQ(c_->orderRequest.orderprice(), step.price);
    EXPECT_DOUBLE_EQ(c_->orderRequest.ordervolume(), step.volume);
  }
}

// Every stop that Tab brings shows that it has the focus, wholly in view: on order entry (the
// page's scrolling area, the form, the tabs and the help marks of the positions' columns beyond
// the table's right edge), in 挂单, in the favourites, in the search's hits and in 确认下单, whose
// stops come round again after the last.
TEST_F(KeyboardOrderTest, EveryStopShowsTheFocus) {
  CreateOrderPage* page = openWithTwoRestingOrders();
  ASSERT_NE(page, nullptr);
  InstrumentSelect* select = page->form()->instrumentSelect();
  narrow();
  struct Screen {
    const char* name;
    std::function<void()> open;
    std::function<void()> close;
  };
  const Screen screens[] = {
      {"order entry", [&] { ASSERT_TRUE(tabTo(select->field())); }, [] {}},
      {"挂单", [&] { showPendingOrders(page, 2); }, [] {}},
      {"the favourites",
       [&] {
         ASSERT_TRUE(tabTo(select->field()));
         keyToFocus(Qt::Key_Space);
         ASSERT_TRUE(waitUntil([] { return !Overlay::open().isEmpty(); }));
       },
       [] { keyToFocus(Qt::Key_Escape); }},
      {"the search's hits", [&] { ASSERT_NE(openSearch(select), nullptr); },
       [&] {
         keyToFocus(Qt::Key_Escape);
         if (nav_->top() != page) pop(nav_->top());
       }},
      {"确认下单",
       [&] {
         for (const auto& [field, text] :
              {std::pair{page->form()->priceField(), "3400"}, std::pair{page->form()->volumeField(), "1"}}) {
           ASSERT_TRUE(tabTo(field->focusNode()));
           QTest::keyClicks(focused(), QString::fromLatin1(text));
         }
         ASSERT_TRUE(tabTo(page->form()->buyButton()));
         keyToFocus(Qt::Key_Space);
         ASSERT_TRUE(waitUntil([] { return !confirmations().isEmpty(); }, 10000));
       },
       [] { keyToFocus(Qt::Key_Escape); }},
  };
  for (const Screen& screen : screens) {
    SCOPED_TRACE(screen.name);
    screen.open();
    if (HasFatalFailure()) return;
    test::processPending();
    const QList<test::TabStop> stops = test::walkTabStops();
    EXPECT_GE(stops.size(), 2);
    EXPECT_TRUE(test::unmarkedStops(stops).isEmpty()) << test::unmarkedStops(stops).join(", ").toStdString();
    screen.close();
    ASSERT_TRUE(waitUntil([&] { return Overlay::open().isEmpty() && nav_->top() == page; }));
  }
}

// Back from a dialog or a list, the focus is where it was when it opened, marked as the keyboard
// left it: the instrument field after a favourite, the search button after a hit, and after
// 确定撤单 the 撤单 of the order that takes the cancelled one's row.
TEST_F(KeyboardOrderTest, TheFocusComesBackToWhatOpenedTheDialogOrTheList) {
  CreateOrderPage* page = openWithTwoRestingOrders();
  ASSERT_NE(page, nullptr);
  InstrumentSelect* select = page->form()->instrumentSelect();
  struct Case {
    const char* name;
    std::function<QWidget*()> openAndChoose;
  };
  const Case cases[] = {
      {"a favourite chosen with Space",
       [&]() -> QWidget* {
         if (!tabTo(select->field())) return nullptr;
         keyToFocus(Qt::Key_Space);
         FavoriteInstrumentSelect* favourites = nullptr;
         if (!waitUntil([&] {
               return !Overlay::open().isEmpty() &&
                      (favourites = Overlay::open().last()->findChild<FavoriteInstrumentSelect*>()) &&
                      !favourites->cells().isEmpty();
             }))
           return nullptr;
         if (!tabTo(favourites->cells().last())) return nullptr;
         keyToFocus(Qt::Key_Space);
         return select->field();
       }},
      {"a search hit chosen with Enter",
       [&]() -> QWidget* {
         QuotesSearch* search = openSearch(select);
         if (!search || !tabTo(search->resultTiles().first())) return nullptr;
         keyToFocus(Qt::Key_Return);
         return select->searchButton();
       }},
      {"确定撤单",
       [&]() -> QWidget* {
         showPendingOrders(page, 2);
         const QList<QPushButton*> before = cancelButtons(page);
         if (before.size() != 2 || !tabTo(before.first())) return nullptr;
         keyToFocus(Qt::Key_Space);
         if (!waitUntil([] { return !Overlay::open().isEmpty(); })) return nullptr;
         auto* ok = Overlay::open().last()->findChild<QPushButton*>(QStringLiteral("okButton"));
         if (!ok || !tabTo(ok)) return nullptr;
         keyToFocus(Qt::Key_Space);
         if (!waitUntil([&] { return Overlay::open().isEmpty() && cancelButtons(page).size() == 1; }, 10000))
           return nullptr;
         return cancelButtons(page).first();
       }},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    QWidget* opener = k.openAndChoose();
    ASSERT_NE(opener, nullptr);
    EXPECT_TRUE(waitUntil([&] { return Overlay::open().isEmpty() && nav_->top() == page && focused() == opener; }))
        << "the focus is on " << (focused() ? focused()->metaObject()->className() : "nothing");
    test::processPending();
    QStyleOption drawn;
    drawn.initFrom(opener);
    EXPECT_TRUE(drawn.state & QStyle::State_KeyboardFocusChange) << "drawn as the keyboard's focus";
  }
}

// 平仓 needs no mouse: after the order buttons and the table's head, Tab comes to the positions'
// rows in their order, and Space or Enter picks one, which 平仓 then closes at its price.
TEST_F(KeyboardOrderTest, APositionIsPickedFromTheKeyboard) {
  CreateOrderPage* page = openOrderEntry();
  ASSERT_NE(page, nullptr);
  narrow();
  CreateOrderForm* form = page->form();
  auto& book = gateway_->service<local_gateway::OrderService>().book();
  ASSERT_TRUE(book.seedPositions(*user_->userId(), trade_->currentAccount()->investorid(), 2, 3500));
  // The rows on screen, top down (a reload may build a row again).
  const auto rows = [page] {
    QList<create_order::PositionRow*> out = page->findChildren<create_order::PositionRow*>();
    out.removeIf([](QWidget* r) { return !r->isVisible(); });
    std::sort(out.begin(), out.end(),
              [](QWidget* a, QWidget* b) { return a->mapToGlobal(QPoint()).y() < b->mapToGlobal(QPoint()).y(); });
    return out;
  };
  ASSERT_TRUE(waitUntil([&] { return rows().size() == 2; }, 10000));
  ASSERT_TRUE(tabTo(form->closeButton()));
  EXPECT_TRUE(form->closeButton()->text().contains(QStringLiteral("请选择持仓")));
  QList<int> reached;
  for (int i = 0; i < 20 && reached.size() < 2; ++i) {
    keyToFocus(Qt::Key_Tab);
    if (auto* row = qobject_cast<create_order::PositionRow*>(focused())) reached << int(rows().indexOf(row));
  }
  ASSERT_EQ(reached, (QList<int>{0, 1})) << "the rows in their order";
  EXPECT_NE(focusRingOf(focused()), nullptr) << "the row shows that it has the focus";
  // On the way the help marks beyond the table's right edge scrolled it; the row brings back the
  // columns that name its position.
  auto* cells = focused()->findChild<TableRow*>();
  ASSERT_NE(cells, nullptr);
  EXPECT_TRUE(test::wholeInView(cells->cell(1))) << "合约 in view";

  struct Pick {
    const char* how;
    int row;
    Qt::Key key;
  };
  for (const Pick& pick : {Pick{"Space", 0, Qt::Key_Space}, Pick{"Enter", 1, Qt::Key_Return}}) {
    SCOPED_TRACE(pick.how);
    ASSERT_TRUE(tabTo(rows().at(pick.row)));
    keyToFocus(pick.key);
    EXPECT_TRUE(waitUntil([&] { return rows().size() == 2 && rows().at(pick.row)->selected(); }));
    EXPECT_TRUE(waitUntil([&] { return !form->closeButton()->text().contains(QStringLiteral("请选择持仓")); }))
        << form->closeButton()->text().toStdString();
  }
}

// 确认下单 and 确认平仓 answer Return on their focused buttons, as any button of the app does, and
// Return while the dialog itself holds the focus (as it opens) answers nothing. Answered either
// way, the focus comes back to the button that opened the dialog; the orders confirmed reach the
// gateway's book, and those cancelled do not.
TEST_F(KeyboardOrderTest, TheConfirmationTakesReturnOnItsButtonsAndGivesTheFocusBack) {
  CreateOrderPage* page = openTradingAtTheCounter();
  ASSERT_NE(page, nullptr);
  CreateOrderForm* form = page->form();
  test::processPending();
  ASSERT_TRUE(tabTo(form->volumeField()->focusNode()));
  QTest::keyClicks(focused(), QStringLiteral("1"));
  const auto held = [&] {
    const auto book = positions();
    return book.positionlist_size() == 0 ? 0.0 : book.positionlist(0).totalposition();
  };
  const auto pickThePosition = [&]() -> bool {
    QList<create_order::PositionRow*> rows;
    if (!waitUntil(
            [&] {
              rows = page->findChildren<create_order::PositionRow*>();
              rows.removeIf([](QWidget* r) { return !r->isVisible(); });
              return rows.size() == 1;
            },
            10000))
      return false;
    if (!tabTo(rows.first(), 60)) return false;
    keyToFocus(Qt::Key_Space);
    return waitUntil([&] { return c_->selectedPosition().has_value(); });
  };
  struct Case {
    const char* name;
    QPushButton* opener;
    const char* answer;  // the button Return presses
    double heldAfter;
  };
  const Case cases[] = {
      {"确认下单 cancelled", form->buyButton(), "cancelButton", 0},
      {"确认下单 confirmed", form->buyButton(), "okButton", 1},
      {"确认平仓 cancelled", form->closeButton(), "cancelButton", 1},
      {"确认平仓 confirmed", form->closeButton(), "okButton", 0},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    if (k.opener == form->closeButton() && !c_->selectedPosition()) ASSERT_TRUE(pickThePosition());
    const std::size_t sent = sentOrders().size();
    ASSERT_TRUE(tabTo(k.opener));
    keyToFocus(Qt::Key_Space);
    ASSERT_TRUE(waitUntil([] { return !confirmations().isEmpty(); }, 10000));
    Overlay* dialog = confirmations().back();
    ASSERT_EQ(focused(), dialog) << "the dialog holds the focus as it opens";
    keyToFocus(Qt::Key_Return);
    test::processPending();
    EXPECT_EQ(confirmations().size(), 1) << "Return on the dialog answered it";
    EXPECT_EQ(sentOrders().size(), sent);

    auto* button = dialog->findChild<QPushButton*>(QString::fromLatin1(k.answer));
    ASSERT_NE(button, nullptr);
    ASSERT_TRUE(tabTo(button));
    keyToFocus(Qt::Key_Return);
    ASSERT_TRUE(waitUntil([&] { return confirmations().isEmpty() && !c_->placing(); }, 10000));
    EXPECT_EQ(sentOrders().size(), sent + (std::string_view(k.answer) == "okButton" ? 1 : 0));
    EXPECT_TRUE(waitUntil([&] { return held() == k.heldAfter; }, 10000)) << "the book holds " << held();
    EXPECT_TRUE(waitUntil([&] { return focused() == k.opener; }))
        << "the focus is on " << (focused() ? focused()->metaObject()->className() : std::string("nothing")) << " "
        << (focused() ? focused()->objectName().toStdString() : std::string());
    if (k.opener == form->buyButton() && std::string_view(k.answer) == "okButton") {
      // The sent order emptied the fields; the next buy types its volume again.
      ASSERT_TRUE(tabTo(form->volumeField()->focusNode()));
      QTest::keyClicks(focused(), QStringLiteral("1"));
    }
  }
}

// A trader who pressed 平仓 or 买多 with the mouse and goes on from the keyboard: Space on the
// button opens its confirmation again, and Escape closes it and gives the focus back to the
// button marked, as the keyboard left it (the click had put the mark away).
TEST_F(KeyboardOrderTest, AfterAClickTheKeyThatClosesTheConfirmationMarksTheFocus) {
  CreateOrderPage* page = openTradingAtTheCounter();
  ASSERT_NE(page, nullptr);
  CreateOrderForm* form = page->form();
  // A position to close, bought, chosen in its row with the mouse.
  typeVolume(1);
  c_->createOrder(goproto::quant::velkan::ORDER_TYPE_OPEN, 0);
  answer(true);
  ASSERT_TRUE(waitUntil([&] { return !c_->placing() && positions().positionlist_size() == 1; }, 10000));
  create_order::PositionRow* row = nullptr;
  ASSERT_TRUE(waitUntil(
      [&] {
        for (auto* r : page->findChildren<create_order::PositionRow*>())
          if (r->isVisible()) row = r;
        return row != nullptr;
      },
      10000));
  ASSERT_TRUE(test::scrollIntoView(row));
  test::press(row);
  ASSERT_TRUE(waitUntil([&] { return c_->selectedPosition().has_value(); }, 10000));
  for (QPushButton* opener : {form->closeButton(), form->buyButton()}) {
    SCOPED_TRACE(opener->objectName().toStdString());
    ASSERT_TRUE(test::scrollIntoView(opener));
    test::press(opener);
    ASSERT_TRUE(waitUntil([] { return !confirmations().isEmpty(); }, 10000));
    auto* cancel = confirmations().back()->findChild<QPushButton*>(QStringLiteral("cancelButton"));
    ASSERT_NE(cancel, nullptr);
    test::press(cancel);
    ASSERT_TRUE(waitUntil([&] { return confirmations().isEmpty() && !c_->placing() && focused() == opener; }, 10000));
    test::processPending();
    ASSERT_EQ(focusRingOf(opener), nullptr) << "the mouse left a mark";

    keyToFocus(Qt::Key_Space);
    ASSERT_TRUE(waitUntil([] { return !confirmations().isEmpty(); }, 10000));
    keyToFocus(Qt::Key_Escape);
    ASSERT_TRUE(waitUntil([&] { return confirmations().isEmpty() && !c_->placing() && focused() == opener; }, 10000))
        << "the focus is on " << (focused() ? focused()->metaObject()->className() : "nothing");
    test::processPending();
    EXPECT_NE(focusRingOf(opener), nullptr) << "the focus came back without its mark";
    QStyleOption drawn;
    drawn.initFrom(opener);
    EXPECT_TRUE(drawn.state & QStyle::State_KeyboardFocusChange) << "drawn as the keyboard's focus";
  }
}

}  // namespace
}  // namespace velkan::create_order_test
