// The 持仓 table against the local gateway: paging by 100, the reload from the first page, the
// picked position and when it goes, and rows kept when a reload brings them unchanged.
#include <QEvent>
#include <QFontInfo>
#include <QLabel>
#include <QPointer>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>
#include <cmath>
#include <limits>
#include <mutex>

#include "command/admin_commands.h"
#include "contrast.h"
#include "controllers/theme_controller.h"
#include "framework/route_names.h"
#include "framework/routes.h"
#include "pages/create_order/positions/position_list.h"
#include "pages/create_order/positions/position_rules.h"
#include "pages/create_order/positions/positions_controller.h"
#include "pages/trade/trade_home_controller.h"
#include "pixel_font.h"
#include "trade_fixture.h"
#include "trade_tab_window.h"
#include "user_input.h"
#include "widgets/data_grid/data_grid_column.h"
#include "widgets/data_grid/table_row.h"
#include "widgets/shrink_label.h"
#include "widgets/wiki_tip.h"

namespace velkan::trade_test {
namespace {

using create_order::PositionList;
using create_order::PositionRow;
using Position = goproto::quant::db_model::InvestorPositionV2;

constexpr std::uint32_t kAdmin = 39;
constexpr std::uint32_t kPositionsCmd = 38011;

class PositionsTest : public TradeFixture {
 protected:
  // The trade home controller with the demo user's real account in use.
  TradeHomeController& startTrading() {
    trade_ = Registry::put(std::make_unique<TradeHomeController>(60'000));
    EXPECT_TRUE(waitUntil([&] { return trade_->currentAccount().has_value(); }, 20000));
    return *trade_;
  }
  PositionList* showList() {
    auto* list = new PositionList(sandbox_.root());
    list->resize(900, 600);
    list->show();
    return list;
  }
  // The Offsets of the position requests, oldest first.
  std::vector<int> offsets() const {
    std::vector<int> out;
    for (const auto& m : gateway_->received()) {
      if (m.bigcmd() != kAdmin || m.cmd() != kPositionsCmd) continue;
      goproto::quant::admin::GetInvestorPositionV2Req req;
      EXPECT_TRUE(req.ParseFromString(m.body()));
      EXPECT_EQ(req.wantnum(), PositionsController::kPageSize);
      out.push_back(req.offset());
    }
    return out;
  }
  // The gateway answers positions from `rows` (changed by the test between reloads).
  struct Answer {
    std::mutex lock;
    std::vector<Position> rows;
  };
  std::shared_ptr<Answer> answerPositions(std::vector<Position> rows) {
    auto answer = std::make_shared<Answer>();
    answer->rows = std::move(rows);
    gateway_->handlers().on<goproto::quant::admin::GetInvestorPositionV2Req>(
        kAdmin, kPositionsCmd, [answer](const goproto::quant::admin::GetInvestorPositionV2Req&, const CallInfo&) {
          std::lock_guard guard(answer->lock);
          goproto::quant::admin::GetInvestorPositionV2Rsp rsp;
          for (const auto& p : answer->rows) *rsp.add_positionlist() = p;
          return HandlerResult::ok(rsp);
        });
    return answer;
  }
  static Position position(std::int64_t id, const std::string& instrument, double profit = 0) {
    Position p;
    p.set_id(id);
    p.set_instrumentid(instrument);
    p.set_instrumentname(instrument);
    p.set_exchangeid("SHFE");
    p.set_tradingid(100 + id);
    p.set_totalposition(2);
    p.set_availableqty(2);
    p.set_tickprofit(profit);
    return p;
  }
  static PositionRow* row(PositionList* list, int index) {
    return qobject_cast<PositionRow*>(list->grid()->cellWidget(index));
  }

  TradeHomeController* trade_ = nullptr;
};

TEST_F(PositionsTest, PagesOfAHundredAndTheReloadStartsAgainAtTheFirst) {
  auto& trade = startTrading();
  auto& book = gateway_->service<local_gateway::OrderService>().book();
  ASSERT_TRUE(book.seedPositions(*user_->userId(), trade.currentAccount()->investorid(), 250, 3500));
  auto* list = showList();
  auto* c = list->controller();
  ASSERT_TRUE(waitUntil([&] { return c->loaded() && !c->loading(); }));
  EXPECT_EQ(c->itemCount(), 100);
  EXPECT_FALSE(c->noMore());

  // Reaching the end of the rows asks for the next hundred.
  for (int want : {200, 250}) {
    ASSERT_TRUE(waitUntil([&] {
      if (!c->loading()) list->grid()->scrollToEnd();
      return c->itemCount() >= want && !c->loading();
    })) << want;
  }
  EXPECT_GE(c->itemCount(), 250);
  EXPECT_TRUE(c->noMore());

  // The reload takes the first hundred again and drops the rest (back at the top, where the end
  // of the rows does not ask for more at once).
  list->grid()->scrollToCell(0);
  c->reload();
  ASSERT_TRUE(waitUntil([&] { return !c->loading() && c->itemCount() == 100; }));
  const auto asked = offsets();
  ASSERT_GE(asked.size(), 4u);
  EXPECT_EQ(std::vector<int>(asked.begin(), asked.begin() + 3), (std::vector<int>{0, 100, 200}));
  EXPECT_EQ(asked.back(), 0);
}

TEST_F(PositionsTest, TheTableReloadsEverySecondAndSkipsATickWhileLoading) {
  startTrading();
  gateway_->setFault(kAdmin, kPositionsCmd, {.delay = std::chrono::milliseconds(2500), .times = 1});
  sandbox_.root()->show();  // the table reloads while it is on screen
  auto* list = showList();
  auto* c = list->controller();
  // The first load takes 2.5 s: the ticks that fall due meanwhile send nothing.
  ASSERT_TRUE(waitUntil([&] { return c->loaded(); }, 10000));
  EXPECT_EQ(offsets().size(), 1u);
  ASSERT_TRUE(waitUntil([&] { return offsets().size() >= 2; }, 5000)) << "the next second reloads";
  for (int offset : offsets()) EXPECT_EQ(offset, 0);
}

TEST_F(PositionsTest, WithoutAnAccountNothingIsAskedAndTheTableIsEmpty) {
  // No trading accounts: no account in use.
  answerAccounts({});
  trade_ = Registry::put(std::make_unique<TradeHomeController>(60'000));
  ASSERT_TRUE(waitUntil([&] { return !trade_->loading(); }, 20000));
  auto* list = showList();
  ASSERT_TRUE(waitUntil([&] { return list->grid()->showsEmptyText(); }));
  EXPECT_TRUE(offsets().empty());
}

TEST_F(PositionsTest, AFailedLoadIsQuietAndKeepsTheRows) {
  startTrading();
  answerPositions({position(1, "rb2610"), position(2, "cu2610")});
  auto* list = showList();
  auto* c = list->controller();
  ASSERT_TRUE(waitUntil([&] { return c->itemCount() == 2; }));
  gateway_->setFault(kAdmin, kPositionsCmd, {.innerError = std::string("持仓查询失败")});
  const auto before = offsets().size();
  c->reload();
  ASSERT_TRUE(waitUntil([&] { return offsets().size() > before && !c->loading(); }));
  EXPECT_EQ(c->itemCount(), 2);
  EXPECT_TRUE(toastTitles().isEmpty());
}

// A reply that cannot be read is no empty book: the table says the positions could not be
// loaded, never "暂无数据", and shows them again once a reply can be read.
TEST_F(PositionsTest, AnUnreadableReplyShowsThatThePositionsCouldNotBeLoaded) {
  startTrading();
  answerPositions({position(1, "rb2610")});
  gateway_->setFault(kAdmin, kPositionsCmd, {.malformedInnerBody = true});
  sandbox_.root()->show();
  auto* list = showList();
  auto* c = list->controller();
  auto* notice = list->grid()->viewport()->findChild<QLabel*>("dataGridEmpty");
  ASSERT_NE(notice, nullptr);
  ASSERT_TRUE(waitUntil([&] { return c->loaded() && !c->loading(); }));
  EXPECT_EQ(c->itemCount(), 0);
  EXPECT_TRUE(notice->isVisible());
  EXPECT_EQ(notice->text(), "数据加载失败");

  gateway_->clearFaults();
  c->reload();
  ASSERT_TRUE(waitUntil([&] { return c->itemCount() == 1; }));
  EXPECT_FALSE(notice->isVisible());
}

TEST_F(PositionsTest, PickingAPositionAndWhenThePickGoes) {
  startTrading();
  auto answer = answerPositions({position(1, "rb2610"), position(2, "cu2610")});
  auto* list = showList();
  auto* c = list->controller();
  ASSERT_TRUE(waitUntil([&] { return c->itemCount() == 2 && row(list, 1); }));
  QSignalSpy picked(c, &PositionsController::positionPicked);
  QSignalSpy cleared(c, &PositionsController::selectionCleared);

  // A tap picks the row: the form hears of it before the selection changes.
  QTest::mouseClick(row(list, 1), Qt::LeftButton, {}, QPoint(10, 10));
  ASSERT_EQ(picked.size(), 1);
  EXPECT_EQ(picked[0][0].value<Position>().tradingid(), 102);
  ASSERT_TRUE(c->selectedPosition().has_value());
  EXPECT_EQ(c->selectedPosition()->id(), 2);
  EXPECT_TRUE(row(list, 1)->selected());
  EXPECT_FALSE(row(list, 0)->selected());

  // Another row moves the pick; the picked row again clears it.
  c->setPosition(position(1, "rb2610"));
  EXPECT_EQ(c->selectedPosition()->id(), 1);
  c->setPosition(position(1, "rb2610"));
  EXPECT_FALSE(c->selectedPosition().has_value());
  EXPECT_EQ(cleared.size(), 1);

  // A reload that still holds the picked ID keeps it, with new figures.
  c->setPosition(position(2, "cu2610"));
  {
    std::lock_guard guard(answer->lock);
    answer->rows = {position(2, "cu2610", 50), position(1, "rb2610")};
  }
  c->reload();
  ASSERT_TRUE(waitUntil([&] { return !c->loading() && c->items()[0].tickprofit() == 50; }));
  ASSERT_TRUE(c->selectedPosition().has_value());
  EXPECT_EQ(cleared.size(), 1);

  // One that no longer holds it clears it: no later order goes to a position gone from view.
  {
    std::lock_guard guard(answer->lock);
    answer->rows = {position(1, "rb2610")};
  }
  c->reload();
  ASSERT_TRUE(waitUntil([&] { return !c->loading() && c->itemCount() == 1; }));
  EXPECT_FALSE(c->selectedPosition().has_value());
  EXPECT_EQ(cleared.size(), 2);
}

TEST_F(PositionsTest, ThePickedRowOffersItsButtons) {
  startTrading();
  auto withStrategy = position(2, "cu2610");
  withStrategy.set_userstrategyid(9);
  answerPositions({position(1, "rb2610"), withStrategy});
  routes::provide(routes::kStrategyEdit, [](const QVariant&) { return new QWidget; });
  routes::provide(routes::kStrategyDetail, [](const QVariant&) { return new QWidget; });
  auto* list = showList();
  auto* c = list->controller();
  ASSERT_TRUE(waitUntil([&] { return row(list, 1) != nullptr; }));
  auto texts = [&](int i) {
    QStringList out;
    for (auto* b : row(list, i)->buttons()) out << qobject_cast<QPushButton*>(b)->text();
    return out;
  };
  EXPECT_TRUE(texts(0).isEmpty()) << "only the picked row has buttons";
  struct Case {
    int row;
    QStringList buttons;
  };
  for (const Case& k : {Case{0, {"查看行情", "添加策略"}}, Case{1, {"查看行情", "查看策略"}}}) {
    c->setPosition(c->items()[k.row]);
    EXPECT_EQ(texts(k.row), k.buttons) << k.row;
  }
  routes::clear();
}

// The strategy's and the instrument's names sit in their row as its other texts do: in the row's
// font, on the row's middle line.
TEST_F(PositionsTest, NamesAreWrittenInTheRowsFontOnItsMiddleLine) {
  startTrading();
  auto named = position(1, "rb2610");
  named.set_instrumentname("螺纹钢2610");
  named.set_userstrategyname("突破");
  answerPositions({named});
  auto* list = showList();
  test::showExposed(sandbox_.root());
  ASSERT_TRUE(waitUntil([&] { return row(list, 0) != nullptr && row(list, 0)->isVisible(); }));
  test::processPending();
  auto* cells = row(list, 0)->findChild<TableRow*>();
  ASSERT_NE(cells, nullptr);
  const int rowFont = QFontInfo(row(list, 0)->font()).pixelSize();
  const int middle = cells->height() / 2;
  // 类型, one line of the row's text.
  const QRect type = cells->cellRect(2);
  EXPECT_NEAR(type.center().y(), middle, 1);
  for (const int column : {0, 1}) {
    auto* name = qobject_cast<ShrinkLabel*>(cells->cell(column));
    ASSERT_NE(name, nullptr);
    SCOPED_TRACE(name->text().toStdString());
    EXPECT_EQ(QFontInfo(name->font()).pixelSize(), rowFont);
    const QRect at = cells->cellRect(column);
    EXPECT_NEAR(at.center().y(), middle, 1) << "the name's box from " << at.top() << " to " << at.bottom();
    EXPECT_TRUE(name->alignment() & Qt::AlignVCenter);
  }
}

// Where the text of `area` of the window is drawn: the box around its ink and the number of lines
// (bands of ink with blank rows between them).
struct Ink {
  QRect box;
  int lines = 0;
};
Ink inkIn(QWidget* window, const QRect& area) {
  const QImage image = window->grab(area).toImage();
  const QColor background = image.pixelColor(0, 0);
  Ink ink{.box = test::inkBox(image, background, 60)};
  bool inLine = false;
  for (int y = 0; y < image.height(); ++y) {
    const bool any = !test::inkBox(image.copy(0, y, image.width(), 1), background, 60).isEmpty();
    if (any && !inLine) ++ink.lines;
    inLine = any;
  }
  return ink;
}

// With the app's font larger than the rows' text and its style sheet, as in the app, a name is drawn as large as the
// figures beside it and shrinks as they do; a name too long for its cell keeps to two lines inside
// its row, never cut off at the row's edges.
TEST_F(PositionsTest, NamesAreAsLargeAsTheFiguresAndKeepToTwoLines) {
  test::PixelFont appFont(14);
  applyThemeMode(ThemeMode::Light);
  startTrading();
  auto digits = position(1, "rb2610");
  digits.set_instrumentname("261");
  digits.set_userstrategyname("261");
  digits.set_openavgprice(261);
  auto longNames = position(2, "cu2610");
  longNames.set_instrumentname("沪铜二六一零合约的名字长得一行两行都写不下");
  longNames.set_userstrategyname("名字长得一行两行都写不下的突破策略第二版");
  answerPositions({digits, longNames});
  auto* list = showList();
  test::showExposed(sandbox_.root());
  ASSERT_TRUE(waitUntil([&] { return row(list, 1) != nullptr && row(list, 1)->isVisible(); }));
  test::processPending();
  const auto cellArea = [&](int r, int column) {
    auto* cells = row(list, r)->findChild<TableRow*>();
    return QRect(cells->mapTo(sandbox_.root(), cells->cellRect(column).topLeft()), cells->cellRect(column).size());
  };
  const Ink figure = inkIn(sandbox_.root(), cellArea(0, 4));  // 开仓均价 "261"
  ASSERT_GT(figure.lines, 0);
  for (const int column : {0, 1}) {
    SCOPED_TRACE(column == 0 ? "策略" : "合约");
    const Ink name = inkIn(sandbox_.root(), cellArea(0, column));
    EXPECT_NEAR(name.box.height(), figure.box.height(), 1) << "the name's digits against the figure's";
    EXPECT_NEAR(name.box.width(), figure.box.width(), 2);
    const QRect area = cellArea(1, column);
    const Ink longName = inkIn(sandbox_.root(), area);
    EXPECT_GE(longName.lines, 1);
    EXPECT_LE(longName.lines, 2);
    EXPECT_GT(longName.box.top(), 0) << "cut off at the row's top";
    EXPECT_LT(longName.box.bottom(), area.height() - 1) << "cut off at the row's bottom";
  }
}

// The rows take the focus from Tab in their order, also after a reload built one of them anew,
// and Space or Enter picks the one with the focus; a row built anew under the focus keeps it.
TEST_F(PositionsTest, RowsTakeTheFocusInTheirOrderAndAKeyPicksOne) {
  startTrading();
  auto answer = answerPositions({position(1, "rb2610"), position(2, "cu2610"), position(3, "al2610")});
  auto* list = showList();
  auto* c = list->controller();
  test::showExposed(sandbox_.root());
  sandbox_.root()->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(sandbox_.root()));
  ASSERT_TRUE(waitUntil([&] { return row(list, 2) != nullptr && row(list, 2)->isVisible(); }));
  const auto rebuild = [&](int index) {
    QPointer<QWidget> was = row(list, index);
    {
      std::lock_guard guard(answer->lock);
      answer->rows[std::size_t(index)].set_tickprofit(answer->rows[std::size_t(index)].tickprofit() + 1);
    }
    c->reload();
    return waitUntil([&] { return was.isNull() && row(list, index) && row(list, index)->isVisible(); });
  };
  ASSERT_TRUE(rebuild(0));
  ASSERT_TRUE(test::tabTo(row(list, 0)));
  for (int next : {1, 2}) {
    test::keyToFocus(Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), row(list, next)) << "after row " << next - 1;
  }
  ASSERT_TRUE(test::tabTo(row(list, 1)));
  ASSERT_TRUE(rebuild(1));
  EXPECT_EQ(QApplication::focusWidget(), row(list, 1)) << "the row built anew has the focus";
  struct Pick {
    const char* how;
    Qt::Key key;
    std::int64_t picked;
  };
  for (const Pick& pick : {Pick{"Space", Qt::Key_Space, 2}, Pick{"Enter", Qt::Key_Return, 0}}) {
    SCOPED_TRACE(pick.how);
    ASSERT_TRUE(test::tabTo(row(list, 1)));
    test::keyToFocus(pick.key);
    EXPECT_EQ(c->selectedPosition() ? c->selectedPosition()->id() : 0, pick.picked) << "a second press lets go";
  }
}

TEST_F(PositionsTest, AReloadRebuildsOnlyTheRowsThatChanged) {
  startTrading();
  std::vector<Position> rows;
  for (int i = 1; i <= 5; ++i) rows.push_back(position(i, "rb26" + std::to_string(i)));
  auto answer = answerPositions(rows);
  auto* list = showList();
  test::showExposed(sandbox_.root());
  auto* c = list->controller();
  ASSERT_TRUE(waitUntil([&] { return c->itemCount() == 5 && row(list, 4); }));
  std::vector<QWidget*> before;
  for (int i = 0; i < 5; ++i) before.push_back(row(list, i));

  // Nothing changed: the same rows stay, and none paints again.
  struct PaintCounter : QObject {
    int paints = 0;
    bool eventFilter(QObject*, QEvent* e) override {
      paints += e->type() == QEvent::Paint;
      return false;
    }
  } counter;
  QCoreApplication::processEvents();
  for (auto* w : before) w->installEventFilter(&counter);
  c->reload();
  ASSERT_TRUE(waitUntil([&] { return !c->loading(); }));
  QCoreApplication::processEvents();
  for (int i = 0; i < 5; ++i) EXPECT_EQ(row(list, i), before[i]) << i;
  EXPECT_EQ(counter.paints, 0);

  // One row's figures moved: that row alone is built anew.
  {
    std::lock_guard guard(answer->lock);
    answer->rows[3].set_tickprofit(-20);
  }
  c->reload();
  ASSERT_TRUE(waitUntil([&] { return !c->loading() && c->items()[3].tickprofit() == -20; }));
  QCoreApplication::processEvents();
  for (int i = 0; i < 5; ++i) EXPECT_EQ(row(list, i) == before[i], i != 3) << i;
}

// 查看行情 on the picked row opens the instrument's quotes in the 交易 tab's area. The reloads
// build the rows anew meanwhile (the row that opened the page is gone), and the page still moves
// with the layout: beside the rail once the window is wide, whichever width it was opened at.
TEST_F(PositionsTest, QuotesOpenedFromARowStayInTheTabsAreaAfterTheRowsAreRebuilt) {
  startTrading();
  auto answer = answerPositions({position(1, "rb2610")});
  for (const int openedAt : {800, 1400}) {
    SCOPED_TRACE(openedAt);
    PositionList* list = nullptr;
    TradeTabWindow window([&] { return list = new PositionList; });
    window.resize(openedAt);
    ASSERT_TRUE(waitUntil([&] { return list && row(list, 0) && row(list, 0)->isVisible(); }));
    list->controller()->clearSelectedPosition();  // the pick of the case before
    test::press(row(list, 0));
    QPointer<QWidget> quotes;
    ASSERT_TRUE(waitUntil([&] {
      for (QWidget* b : row(list, 0)->buttons())
        if (qobject_cast<QPushButton*>(b)->text() == "查看行情") quotes = b;
      return quotes != nullptr;
    }));
    test::press(quotes);
    QPointer<QWidget> detail = window.detail();
    ASSERT_TRUE(detail);
    EXPECT_EQ(openedAt > 1024, window.inArea(detail));

    {
      std::lock_guard guard(answer->lock);
      answer->rows[0].set_tickprofit(answer->rows[0].tickprofit() + 1);
    }
    list->controller()->reload();
    ASSERT_TRUE(waitUntil([&] { return quotes.isNull(); })) << "the row is built anew";

    for (const int width : {800, 1400}) window.resize(width);
    ASSERT_FALSE(detail.isNull());
    EXPECT_TRUE(window.inArea(detail)) << "beside the rail, in the tab's area";
  }
}

// A gateway that sends nonsense: each figure of a position that cannot be true shows as "--", and
// so does a direction that is neither long nor short.
TEST_F(PositionsTest, FiguresThatCannotBeTrueShowAsDashes) {
  Position p = position(1, "rb2610");
  p.set_posidirection(7);
  p.set_availableqty(-2);
  p.set_totalposition(std::numeric_limits<double>::infinity());
  p.set_openavgprice(-3100);
  p.set_tickprofit(std::nan(""));
  p.set_marginamt(1e308);
  answerPositions({p});
  startTrading();
  auto* list = showList();
  ASSERT_TRUE(waitUntil([&] { return row(list, 0) != nullptr; }, 10000));
  QStringList texts;
  for (const ShrinkLabel* l : row(list, 0)->findChildren<ShrinkLabel*>()) texts << l->text();
  SCOPED_TRACE(texts.join(QLatin1String(" | ")).toStdString());
  EXPECT_EQ(texts.count(QStringLiteral("--/--")), 1);  // 可用/总仓
  EXPECT_EQ(texts.count(QStringLiteral("--")), 4);     // 类型, 开仓均价, 逐笔盈亏, 保证金
  EXPECT_EQ(texts.count(QStringLiteral("空")), 0);
}

// A margin is money set aside: one below 0 cannot be true and shows as "--".
TEST_F(PositionsTest, AMarginBelowZeroShowsAsDashes) {
  struct Case {
    double margin;
    const char* text;
  };
  const Case cases[] = {{-1520.5, "--"}, {0, "0"}, {1520.5, "1,520.5"}};
  std::vector<Position> rows;
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    rows.push_back(position(std::int64_t(i) + 1, "rb2610"));
    rows.back().set_marginamt(cases[i].margin);
  }
  answerPositions(rows);
  startTrading();
  auto* list = showList();
  test::showExposed(list);
  ASSERT_TRUE(waitUntil([&] { return row(list, int(std::size(cases)) - 1) != nullptr; }, 10000));
  const int marginColumn = 8;
  ASSERT_EQ(create_order::positionColumns()[marginColumn].label, "保证金");
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    auto* cells = row(list, int(i))->findChild<TableRow*>();
    ASSERT_NE(cells, nullptr);
    auto* margin = qobject_cast<ShrinkLabel*>(cells->cell(marginColumn));
    ASSERT_NE(margin, nullptr);
    EXPECT_EQ(margin->text().toStdString(), cases[i].text) << cases[i].margin;
  }
}

// The header's help marks lie beyond the table's right edge: Tab brings each into sight, and once
// the focus has gone on past them, either way, the table stands at its start again, with 策略
// and 合约 in sight.
TEST_F(PositionsTest, LeavingTheHeadersHelpMarksBringsTheTableBackToItsStart) {
  startTrading();
  answerPositions({});
  auto* window = new QWidget(sandbox_.root());
  auto* column = new QVBoxLayout(window);
  auto* before = new QPushButton(QStringLiteral("之前"), window);
  column->addWidget(before);
  auto* list = new PositionList(window);
  column->addWidget(list, 1);
  auto* after = new QPushButton(QStringLiteral("之后"), window);
  column->addWidget(after);
  window->resize(420, 500);
  test::showExposed(window);
  window->window()->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(window->window()));
  ASSERT_TRUE(waitUntil([&] { return list->grid()->showsEmptyText(); }));
  auto* header = list->findChild<DataGridHeaderRow*>();
  ASSERT_NE(header, nullptr);
  const QList<WikiTip*> marks = header->findChildren<WikiTip*>();
  ASSERT_EQ(marks.size(), 6);
  QWidget* strategy = header->cell(0);
  QWidget* instrument = header->cell(1);
  struct Case {
    const char* way;
    QWidget* from;
    Qt::KeyboardModifiers modifiers;
    QWidget* to;
  };
  for (const Case& k :
       {Case{"Tab", before, Qt::NoModifier, after}, Case{"Shift+Tab", after, Qt::ShiftModifier, before}}) {
    SCOPED_TRACE(k.way);
    k.from->setFocus(Qt::OtherFocusReason);
    bool scrolled = false;
    for (int presses = 0; presses < 10 && QApplication::focusWidget() != k.to; ++presses) {
      test::keyToFocus(Qt::Key_Tab, k.modifiers);
      if (auto* mark = qobject_cast<WikiTip*>(QApplication::focusWidget())) {
        EXPECT_TRUE(test::wholeInView(mark)) << "the mark with the focus is in sight";
        scrolled = scrolled || !test::wholeInView(strategy);
      }
    }
    ASSERT_EQ(QApplication::focusWidget(), k.to);
    EXPECT_TRUE(scrolled) << "the marks lie beyond the table's edge";
    test::processPending();
    EXPECT_TRUE(test::wholeInView(strategy)) << "策略 hidden once the focus has gone on";
    EXPECT_TRUE(test::wholeInView(instrument)) << "合约 hidden once the focus has gone on";
  }
}

TEST(PositionRules, RequestsAndCells) {
  goproto::quant::admin::PageInfo page;
  page.set_current(3);
  page.set_pagesize(100);
  const auto req = create_order::positions::positionsRequest(7, "88001234", page);
  EXPECT_EQ(req.userid(), 7);
  EXPECT_EQ(req.investorid(), "88001234");
  EXPECT_EQ(req.offset(), 200);
  EXPECT_EQ(req.wantnum(), 100);

  EXPECT_EQ(create_order::positions::directionText(0), "多");
  EXPECT_EQ(create_order::positions::directionText(1), "空");
  EXPECT_EQ(create_order::positions::directionText(7), "--");
  EXPECT_EQ(create_order::positions::directionText(-1), "--");
  // Zero counts as a gain.
  EXPECT_EQ(create_order::positions::signedColour(0), create_order::positions::kGainColour);
  EXPECT_EQ(create_order::positions::signedColour(-0.01), create_order::positions::kLossColour);

  Position p;
  p.set_id(5);
  p.set_userstrategyid(42);
  p.set_instrumentid("rb2610");
  p.set_tradingid(77);
  const auto strategy = create_order::positions::strategyOf(p);
  EXPECT_EQ(strategy.id(), 42);
  EXPECT_EQ(strategy.instrumentid(), "rb2610");
  EXPECT_EQ(strategy.tradingid(), 77);
  const auto migrate = create_order::positions::migrateRequest(p);
  EXPECT_TRUE(migrate.ispositionmigrate());
  EXPECT_EQ(migrate.migratepositionid(), 5);
  EXPECT_EQ(migrate.mainconfig().instrumentid(), "rb2610");
}

}  // namespace
}  // namespace velkan::trade_test
