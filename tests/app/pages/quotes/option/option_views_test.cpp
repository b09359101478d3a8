// The 期权 tab offscreen over the local gateway: the three tables of the board and how they
// scroll together, the jump to the money, taps on options, the strip over the board, the bar of
// underlyings, the variety picker and the loading look.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "board_fixture.h"
#include "contrast.h"
#include "controllers/theme_controller.h"
#include "grpc/reachability.h"
#include "gateway_outage.h"
#include "pages/quote_detail/open_quote_detail.h"
#include "pages/quotes/option/option_select_modal.h"
#include "pages/quotes/option/options_home.h"
#include "user_input.h"
#include "utils/format/format.h"
#include "widgets/loading.h"
#include "widgets/shrink_label.h"
#include "widgets/skeleton.h"

namespace velkan::options {
namespace {

using namespace fixture;
using test::waitUntil;

class OptionViewsTest : public BoardFixture {
 protected:
  // The tab on a board of 21 strikes around 3000, settled on the first underlying.
  void open(std::vector<double> strikes = {}) {
    if (strikes.empty())
      for (int k = 2000; k <= 4000; k += 100) strikes.push_back(k);
    openOn(chain("m2505", strikes, 3000));
  }
  // The tab on `board` of m2505, whose underlying closed at 3000.
  void openOn(const pb::GetTQuoteRsp& board) {
    {
      std::lock_guard lock(market_->mutex);
      market_->boards["m2505"] = board;
      market_->closes["m2505"] = 3000;
    }
    c_ = start();
    home_ = std::make_unique<OptionsHome>();
    home_->resize(1200, 700);
    home_->show();
    ASSERT_EQ(home_->controller(), c_) << "the tab keeps the registered controller";
    ASSERT_TRUE(settledOn(c_, "m2505"));
  }

  void TearDown() override {
    home_.reset();
    BoardFixture::TearDown();
  }

  OptionQuotes* quotes() const { return home_->quotes(); }
  // The row area's offset at which the row at the money sits in the middle.
  double moneyOffset() const {
    const double height = quotes()->putView()->viewport()->height();
    return clampOffset(centredOffset(rowOfCall(c_->board(), c_->atTheMoney().instrumentid()), height),
                       static_cast<int>(c_->board().rows.size()), height);
  }

  OptionsController* c_ = nullptr;
  std::unique_ptr<OptionsHome> home_;
};

// Opened while the gateway answers what cannot be read, the tab has nothing of its own that
// polls; where the board would be it says that it could not be loaded, never that there is none.
// Once the gateway answers again it loads what failed and settles on the first underlying's board,
// as a good start does.
TEST_F(OptionViewsTest, ATabOpenedWhileTheGatewayCannotBeReadLoadsOnceItAnswersAgain) {
  using Varieties = decltype(gateway::cmd::QUOTE_STAT_INSTRUMENT_VARIETY_LIST_REQ_CMD);
  using Underlyings = decltype(gateway::cmd::QUOTE_STAT_GET_UNDERLYING_INSTRUMENT_REQ_CMD);
  using Boards = decltype(gateway::cmd::QUOTE_STAT_GET_T_QUOTE_REQ_CMD);
  struct Case {
    const char* what;
    std::uint32_t selector, command;
  };
  const Case cases[] = {
      {"the varieties", Varieties::defaultSelector, Varieties::number},
      {"the underlyings", Underlyings::defaultSelector, Underlyings::number},
      {"the board", Boards::defaultSelector, Boards::number},
  };
  // What stands where the rows would be.
  const auto rowsText = [&] {
    QWidget* shown = quotes()->body()->currentWidget();
    const auto* label = qobject_cast<const QLabel*>(shown);
    if (!label) label = shown->findChild<QLabel*>();
    return label ? label->text() : QStringLiteral("(not a text)");
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    home_.reset();
    Registry::reset();
    gateway_.setFault(k.selector, k.command, {.malformedInnerBody = true});
    const auto asked = [&] {
      const auto sent = commandsSent();
      return std::count(sent.begin(), sent.end(), k.command);
    };
    const auto before = asked();
    c_ = start();
    home_ = std::make_unique<OptionsHome>();
    home_->resize(1200, 700);
    home_->show();
    ASSERT_TRUE(waitUntil([&] { return asked() > before && gateway::reachability()->away(); }));
    EXPECT_TRUE(c_->board().rows.empty());
    EXPECT_TRUE(waitUntil([&] { return rowsText() == QStringLiteral("数据加载失败"); }))
        << "shows " << rowsText().toStdString();

    gateway_.clearFaults();
    EXPECT_TRUE(waitUntil([&] { return !c_->board().rows.empty(); }, 20000)) << "the board never came";
    EXPECT_TRUE(settledOn(c_, "m2505"));
  }
}

// The tab's first load, step by step (the varieties, the first variety's underlyings, the first
// underlying's board): while a step is on its way the spinner stands where the rows will be, not
// the empty text; a step that failed says so with 重试, which asks again at once.
TEST_F(OptionViewsTest, AFirstLoadOnItsWayShowsTheSpinnerAndOneThatFailedOffersRetry) {
  using Varieties = decltype(gateway::cmd::QUOTE_STAT_INSTRUMENT_VARIETY_LIST_REQ_CMD);
  using Underlyings = decltype(gateway::cmd::QUOTE_STAT_GET_UNDERLYING_INSTRUMENT_REQ_CMD);
  using Boards = decltype(gateway::cmd::QUOTE_STAT_GET_T_QUOTE_REQ_CMD);
  struct Case {
    const char* what;
    std::uint32_t selector, command;
    const char* held;  // what the fixture's gateway holds to stall the step
  };
  const Case cases[] = {
      {"the varieties", Varieties::defaultSelector, Varieties::number, fixture::kVarietiesHold},
      {"the underlyings", Underlyings::defaultSelector, Underlyings::number, "m_o"},
      {"the board", Boards::defaultSelector, Boards::number, "m2505"},
  };
  const auto shown = [&] { return quotes()->body()->currentWidget(); };
  const auto spinning = [&] {
    auto* spinner = shown()->findChild<Loading*>();
    return spinner && spinner->isVisible() && shown()->findChildren<QLabel*>().isEmpty();
  };
  const auto retryButton = [&]() -> QPushButton* {
    for (auto* b : shown()->findChildren<QPushButton*>())
      if (b->text() == QStringLiteral("重试") && b->isVisible()) return b;
    return nullptr;
  };
  const auto says = [&](const QString& text) {
    for (auto* l : shown()->findChildren<QLabel*>())
      if (l->isVisible() && l->text() == text) return true;
    return qobject_cast<QLabel*>(shown()) && qobject_cast<QLabel*>(shown())->text() == text;
  };
  const auto reopen = [&] {
    home_.reset();
    Registry::reset();
    c_ = start();
    home_ = std::make_unique<OptionsHome>();
    home_->resize(1200, 700);
    home_->show();
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    const auto asked = [&] {
      const auto sent = commandsSent();
      return std::count(sent.begin(), sent.end(), k.command);
    };
    // Opened while the gateway holds the step's answer.
    market_->hold(k.held);
    auto before = asked();
    reopen();
    ASSERT_TRUE(waitUntil([&] { return asked() > before; }));
    QCoreApplication::processEvents();
    EXPECT_TRUE(spinning()) << "while the first load is on its way";
    EXPECT_FALSE(says(QStringLiteral("暂无数据")));
    market_->release(k.held);
    EXPECT_TRUE(settledOn(c_, "m2505"));

    // Opened while the step fails: the failure, and 重试.
    gateway_.setFault(k.selector, k.command, test::kUnreachable);
    before = asked();
    reopen();
    ASSERT_TRUE(waitUntil([&] { return asked() > before && retryButton() != nullptr; }))
        << "no 重试 where the board would be";
    EXPECT_TRUE(says(QStringLiteral("数据加载失败")));
    EXPECT_TRUE(c_->board().rows.empty());

    // 重试 while the gateway, answering again, takes its time: the spinner at once, then the board.
    market_->hold(k.held);
    gateway_.clearFaults();
    before = asked();
    test::press(retryButton());
    EXPECT_TRUE(spinning()) << "重试 shows the load under way";
    EXPECT_TRUE(waitUntil([&] { return asked() > before; })) << "重试 asked nothing";
    market_->release(k.held);
    EXPECT_TRUE(settledOn(c_, "m2505"));
    EXPECT_EQ(shown(), quotes()->skeleton());
  }
}

TEST_F(OptionViewsTest, ShowsBothSidesAroundTheStrike) {
  open({3000, 3100, 3200});
  OptionQuotes* q = quotes();
  for (QTableView* view : {q->callView(), q->strikeView(), q->putView()}) EXPECT_EQ(view->model()->rowCount(), 3);
  const BoardModel* model = q->model();
  EXPECT_EQ(model->headerData(BoardModel::kStrikeColumn, Qt::Horizontal, Qt::DisplayRole).toString(), "行权价");
  EXPECT_EQ(model->headerData(BoardModel::callColumn(0), Qt::Horizontal, Qt::DisplayRole).toString(), "最新价");
  EXPECT_EQ(model->headerData(BoardModel::putColumn(20), Qt::Horizontal, Qt::DisplayRole).toString(), "涨跌幅");

  // Each view shows its own block of columns only.
  auto shown = [](QTableView* view) {
    std::vector<int> out;
    for (int i = 0; i < BoardModel::kTotalColumns; ++i)
      if (!view->isColumnHidden(i)) out.push_back(i);
    return out;
  };
  EXPECT_EQ(shown(q->strikeView()), std::vector<int>{BoardModel::kStrikeColumn});
  EXPECT_EQ(shown(q->callView()).size(), 21u);
  EXPECT_EQ(shown(q->putView()).front(), BoardModel::putColumn(0));
  EXPECT_EQ(model->data(model->index(1, BoardModel::kStrikeColumn), Qt::DisplayRole).toString(), "3,100");
  // The strike column between the sides, 72 wide, covered by neither.
  EXPECT_EQ(q->strikeView()->width(), kStrikeWidth);
  EXPECT_EQ(q->callView()->geometry().right() + 1, q->strikeView()->x());
  EXPECT_EQ(q->strikeView()->geometry().right() + 1, q->putView()->x());
  EXPECT_EQ(q->callHeader()->width(), q->callView()->width());

  // 最新价 stands next to the strike on both sides: rightmost on the call side, leftmost on the
  // put side; the headers above them agree.
  const QRect callLast = q->callView()->visualRect(model->index(0, BoardModel::callColumn(0)));
  EXPECT_GE(callLast.right(), q->callView()->viewport()->width() - 2);
  EXPECT_EQ(q->putView()->visualRect(model->index(0, BoardModel::putColumn(0))).left(), 0);
  EXPECT_EQ(q->callHeader()->sectionViewportPosition(BoardModel::callColumn(0)), callLast.left());

  // The titles over the sides.
  std::vector<QString> titles;
  for (QLabel* label : q->findChildren<QLabel*>()) titles.push_back(label->text());
  EXPECT_NE(std::find(titles.begin(), titles.end(), "看涨期权 Call"), titles.end());
  EXPECT_NE(std::find(titles.begin(), titles.end(), "看跌期权 Put"), titles.end());
}

TEST_F(OptionViewsTest, JumpsToTheMoneyAndBack) {
  open();
  OptionQuotes* q = quotes();
  const double target = moneyOffset();
  ASSERT_GT(target, 0) << "the board must be taller than its row area";
  EXPECT_EQ(c_->viewportHeight, q->putView()->viewport()->height());
  ASSERT_TRUE(waitUntil([&] { return q->listScroll()->value() == std::lround(target); }))
      << q->listScroll()->value() << " of " << q->listScroll()->maximum();
  for (QTableView* view : {q->callView(), q->strikeView()})
    EXPECT_EQ(view->verticalScrollBar()->value(), q->listScroll()->value());

  q->listScroll()->setValue(0);
  EXPECT_EQ(q->strikeView()->verticalScrollBar()->value(), 0);
  QTest::mouseClick(q->currentButton(), Qt::LeftButton);
  EXPECT_EQ(q->scrollAnimation()->state(), QAbstractAnimation::Running);
  ASSERT_TRUE(waitUntil([&] { return q->listScroll()->value() == std::lround(target); }));
}

TEST_F(OptionViewsTest, SidesScrollSidewaysTogether) {
  open();
  home_->resize(700, 700);
  OptionQuotes* q = quotes();
  ASSERT_TRUE(waitUntil([&] { return q->putView()->horizontalScrollBar()->maximum() > 0; }));
  q->putView()->horizontalScrollBar()->setValue(120);
  // Both 120 px outwards from the strike: the call side from its right end.
  QScrollBar* call = q->callView()->horizontalScrollBar();
  EXPECT_EQ(call->maximum() - call->value(), 120);
  EXPECT_EQ(q->putHeader()->offset(), 120);
  EXPECT_EQ(q->callHeader()->offset(), q->callView()->horizontalScrollBar()->value());
  // And the other way round.
  call->setValue(call->maximum() - 200);
  EXPECT_EQ(q->putView()->horizontalScrollBar()->value(), 200);
}

// The call side is mirrored column by column; the figures in its cells read as on the put side,
// a negative one with its minus in front ("-10", never "10-").
TEST_F(OptionViewsTest, CallSideFiguresReadAsOnThePutSide) {
  // At the money (3000) neither side is tinted, so equal texts look the same on both sides.
  pb::GetTQuoteRsp board = chain("m2505", {2900, 3000, 3100}, 3000);
  for (auto* side : {board.mutable_calllist(), board.mutable_putlist()})
    for (pb::TQuoteInfo& q : *side)
      if (q.strikeprice() == 3000) {
        q.set_close(5);
        q.set_presettlementprice(15);
      }
  openOn(board);
  if (HasFatalFailure()) return;
  OptionQuotes* q = quotes();
  ASSERT_EQ(c_->atTheMoney().strikeprice(), 3000);
  // Outwards to the last columns, 涨跌 and 涨跌幅.
  QScrollBar* sideways = q->putView()->horizontalScrollBar();
  ASSERT_TRUE(waitUntil([&] { return sideways->maximum() > 0; }));
  sideways->setValue(sideways->maximum());
  test::processPending();

  // The pixels of a cell's text: those that differ from its corner, the cell's background.
  const auto ink = [&](QTableView* view, int column) {
    const QRect cell = view->visualRect(q->model()->index(1, column));
    EXPECT_TRUE(view->viewport()->rect().contains(cell)) << column;
    const QImage image = view->viewport()->grab(cell).toImage();
    QImage mask(image.size(), QImage::Format_Mono);
    mask.fill(0);
    for (int y = 0; y < image.height(); ++y)
      for (int x = 0; x < image.width(); ++x)
        if (image.pixel(x, y) != image.pixel(0, 0)) mask.setPixel(x, y, 1);
    return mask;
  };
  const struct {
    int column;
    const char* text;
  } figures[] = {{19, "-10"}, {20, "-66.67%"}};
  for (const auto& f : figures) {
    SCOPED_TRACE(f.text);
    ASSERT_EQ(q->model()->data(q->model()->index(1, BoardModel::callColumn(f.column)), Qt::DisplayRole), f.text);
    ASSERT_EQ(q->model()->data(q->model()->index(1, BoardModel::putColumn(f.column)), Qt::DisplayRole), f.text);
    const QImage call = ink(q->callView(), BoardModel::callColumn(f.column));
    const QImage put = ink(q->putView(), BoardModel::putColumn(f.column));
    ASSERT_FALSE(put.isNull());
    EXPECT_EQ(call, put) << "the call side draws the text otherwise";
  }
  // The call side still runs outwards from the strike: 最新价 at its right end, 涨跌幅 left of 涨跌.
  EXPECT_LT(q->callView()->visualRect(q->model()->index(1, BoardModel::callColumn(20))).x(),
            q->callView()->visualRect(q->model()->index(1, BoardModel::callColumn(19))).x());
}

TEST_F(OptionViewsTest, TapOpensTheOptionWithItsSide) {
  struct Opened {
    std::string instrument;
    std::vector<std::string> side;
    int panel;
  };
  std::optional<Opened> opened;
  const auto previous = setOpenQuoteDetailHandler([&](QWidget*, const goproto::quant::admin::InstrumentCodeInfo& i,
                                                      const std::vector<pb::TQuoteInfo>& options, int panel) {
    Opened o{i.instrumentid(), {}, panel};
    for (const auto& q : options) o.side.push_back(q.instrumentid());
    opened = o;
  });
  // A put side without 3100.
  {
    std::lock_guard lock(market_->mutex);
    pb::GetTQuoteRsp rsp = chain("m2505", {3000, 3100, 3200}, 3150);
    rsp.mutable_putlist()->Clear();
    for (double k : {3200.0, 3000.0}) *rsp.add_putlist() = option("m2505", false, k, 3150);
    market_->boards["m2505"] = rsp;
  }
  c_ = start();
  home_ = std::make_unique<OptionsHome>();
  home_->resize(1200, 700);
  home_->show();
  ASSERT_TRUE(settledOn(c_, "m2505"));
  OptionQuotes* q = quotes();
  if (QWidget* focused = QApplication::focusWidget()) focused->clearFocus();
  auto tap = [&](QTableView* view, int row, int column) {
    opened.reset();
    const QRect cell = view->visualRect(q->model()->index(row, column));
    ASSERT_TRUE(cell.isValid());
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, cell.center());
  };

  tap(q->putView(), 2, BoardModel::putColumn(0));
  ASSERT_TRUE(opened);
  EXPECT_EQ(opened->instrument, "m2505-P-3200");
  EXPECT_EQ(opened->side, (std::vector<std::string>{"m2505-P-3000", "m2505-P-3200"})) << "in strike order";
  EXPECT_EQ(opened->panel, 0);

  tap(q->callView(), 1, BoardModel::callColumn(0));
  ASSERT_TRUE(opened);
  EXPECT_EQ(opened->instrument, "m2505-C-3100");
  EXPECT_EQ(opened->side.size(), 3u);

  tap(q->putView(), 1, BoardModel::putColumn(0));  // no put at 3100
  EXPECT_FALSE(opened);
  tap(q->strikeView(), 1, BoardModel::kStrikeColumn);
  EXPECT_FALSE(opened);
  // Only Tab brings the focus to the board: a click leaves it where it was.
  EXPECT_EQ(QApplication::focusWidget(), nullptr);
  setOpenQuoteDetailHandler(previous);
}

TEST_F(OptionViewsTest, StripAndBarFollowTheChoice) {
  open();
  OptionInfo* info = home_->info();
  EXPECT_EQ(info->varietyButton()->text(), "豆粕期权");
  EXPECT_EQ(info->priceLabel()->text(), "3,000");
  EXPECT_EQ(info->changeLabel()->text(), "+0.33%");  // against the previous settlement 2990
  EXPECT_EQ(info->changeLabel()->palette().color(QPalette::WindowText), kRiseColor);
  EXPECT_EQ(info->underlyingName()->text(), "m2505 name");
  ASSERT_NE(info->infoValue("持仓"), nullptr);

  InstrumentsBar* bar = home_->instruments();
  ASSERT_EQ(bar->buttons().size(), 2);
  EXPECT_EQ(bar->buttons()[0]->text(), "m2505");
  EXPECT_EQ(bar->buttons()[1]->text(), "m2509");
  const std::size_t sent = gateway_.received().size();
  QTest::mouseClick(bar->buttons()[0], Qt::LeftButton);  // the chosen one does nothing
  EXPECT_EQ(gateway_.received().size(), sent);
  scrolls_->clear();
  QTest::mouseClick(bar->buttons()[1], Qt::LeftButton);
  ASSERT_TRUE(settledOn(c_, "m2509"));
  ASSERT_EQ(bar->buttons().size(), 2);
  EXPECT_TRUE(bar->buttons()[1]->property("tonal").toBool());
  EXPECT_EQ(info->priceLabel()->text(), "2,850");
  EXPECT_EQ(info->underlyingName()->text(), "m2509 name");
}

// A figure of the underlying that no reply has brought is not known: the strip shows "--" in
// the hint colour where its figures stand, never the 0 of a bar that has not come, nor the figures
// of the underlying chosen before.
TEST_F(OptionViewsTest, TheStripShowsNoFigureOfABarThatHasNotCome) {
  struct Case {
    const char* what;
    const char* without;  // the underlying whose bar the gateway does not have
    bool choose;          // chosen on the bar of underlyings after the first one's board
  };
  for (const Case& k : {Case{"the first underlying", "m2505", false}, Case{"an underlying chosen", "m2509", true}}) {
    SCOPED_TRACE(k.what);
    home_.reset();
    Registry::reset();
    {
      std::lock_guard lock(market_->mutex);
      market_->closes = {{"m2505", 3150}, {"m2509", 2850}};
      market_->closes.erase(k.without);
    }
    c_ = start();
    home_ = std::make_unique<OptionsHome>();
    home_->resize(1200, 700);
    test::showExposed(home_.get());
    ASSERT_TRUE(settledOn(c_, "m2505"));
    if (k.choose) {
      scrolls_->clear();
      test::press(home_->instruments()->buttons()[1]);
      ASSERT_TRUE(settledOn(c_, "m2509")) << "the bar was asked for and did not come";
    }
    test::processPending();
    OptionInfo* info = home_->info();
    EXPECT_EQ(info->underlyingName()->text(), QString::fromStdString(std::string(k.without) + " name"));
    const QList<QPair<QString, QWidget*>> figures = {
        {"the price", info->priceLabel()}, {"the change", info->changeLabel()}, {"最高", info->infoValue("最高")},
        {"成交", info->infoValue("成交")}, {"最低", info->infoValue("最低")},   {"持仓", info->infoValue("持仓")}};
    for (const auto& [name, figure] : figures) {
      SCOPED_TRACE(name.toStdString());
      const auto* label = qobject_cast<QLabel*>(figure);
      const QString text = label ? label->text() : static_cast<ShrinkLabel*>(figure)->text();
      EXPECT_EQ(text.toStdString(), "--");
      EXPECT_FALSE(test::paintsIn(figure, kRiseColor) || test::paintsIn(figure, kFallColor)) << "in the hint colour";
    }
  }
}

TEST_F(OptionViewsTest, PickerChoosesAVariety) {
  open({3000, 3100});
  auto picker = std::make_unique<OptionSelectModal>(c_);
  std::vector<QString> groupTitles;
  for (QLabel* label : picker->findChildren<QLabel*>()) groupTitles.push_back(label->text());
  EXPECT_NE(std::find(groupTitles.begin(), groupTitles.end(), "大商所"), groupTitles.end());
  ASSERT_EQ(picker->buttons().size(), 3);
  EXPECT_EQ(picker->buttons()[1]->accessibleName(), "铁矿石") << "exchange by exchange";

  const std::size_t sent = gateway_.received().size();
  QTest::mouseClick(picker->button("豆粕"), Qt::LeftButton);  // the current one only closes
  EXPECT_EQ(gateway_.received().size(), sent);
  scrolls_->clear();
  QTest::mouseClick(picker->button("铁矿石"), Qt::LeftButton);
  ASSERT_TRUE(settledOn(c_, "i2505"));
  EXPECT_EQ(home_->info()->varietyButton()->text(), "铁矿石期权");
}

// The drop-down arrow after the variety's name reads on the page in both themes, as the name does.
TEST_F(OptionViewsTest, TheVarietysArrowReadsInBothThemes) {
  open({3000, 3100});
  QPushButton* variety = home_->info()->varietyButton();
  for (const ThemeMode mode : {ThemeMode::Light, ThemeMode::Dark}) {
    SCOPED_TRACE(mode == ThemeMode::Dark ? "dark" : "light");
    applyThemeMode(mode);
    test::processPending();
    const QImage image = variety->grab().toImage();
    const QColor page = image.pixelColor(1, 1);
    // The arrow stands last, apart from the name: from the right edge, the first run of columns
    // that differ from the page at all.
    const auto marked = [&](int x) {
      for (int y = 0; y < image.height(); ++y)
        if (test::contrastRatio(image.pixelColor(x, y), page) > 1.05) return true;
      return false;
    };
    int right = image.width() - 1;
    while (right > 0 && !marked(right)) --right;
    int left = right;
    while (left > 0 && marked(left - 1)) --left;
    ASSERT_GT(right, left) << "an arrow after the name";
    EXPECT_LT(right - left, 24) << "the arrow alone, not the name";
    EXPECT_GE(test::strongestContrast(image, QRect(left, 0, right - left + 1, image.height()), page), 3.0);
  }
  applyThemeMode(ThemeMode::Light);
}

// The controller outlives the tab: coming back shows the variety and underlying left there, and
// the refresh runs only while a tab is shown.
TEST_F(OptionViewsTest, ComingBackKeepsTheChoiceAndTheRefreshFollowsTheTab) {
  open({3000, 3100});
  EXPECT_TRUE(c_->timersRunning());
  c_->setOption(c_->varieties()[0].second[1]);
  ASSERT_TRUE(waitUntil([&] { return c_->currentUnderlying().instrumentid() == "i2505" && !c_->loading(); }));
  home_.reset();
  EXPECT_FALSE(c_->timersRunning());
  EXPECT_TRUE(Registry::isRegistered<OptionsController>());

  home_ = std::make_unique<OptionsHome>();
  EXPECT_EQ(home_->controller(), c_);
  EXPECT_EQ(home_->info()->varietyButton()->text(), "铁矿石期权");
  EXPECT_EQ(home_->quotes()->model()->rowCount(), 3);
  home_->show();
  EXPECT_TRUE(c_->timersRunning());
}

// The board polls and reprices only while the user can see it: not from a tab in the background
// of the quotes page, nor from under a detail page opened over it.
TEST_F(OptionViewsTest, TheRefreshStopsWhileTheBoardIsOutOfSight) {
  struct Case {
    const char* name;
    bool coverWithPage;  // else another tab of the quotes page
  };
  for (const Case& c : {Case{"a detail page over it", true}, Case{"another quotes tab", false}}) {
    SCOPED_TRACE(c.name);
    {
      std::lock_guard lock(market_->mutex);
      market_->boards["m2505"] = chain("m2505", {3000, 3100}, 3000);
      market_->closes["m2505"] = 3000;
    }
    c_ = start(50);
    Navigator nav;
    auto* tabs = new QTabWidget;
    nav.push(tabs);
    auto* home = new OptionsHome;
    tabs->addTab(new QLabel("自选"), QStringLiteral("自选"));
    tabs->addTab(home, QStringLiteral("期权"));
    tabs->setCurrentIndex(1);
    nav.resize(1200, 700);
    nav.show();
    ASSERT_TRUE(settledOn(c_, "m2505"));
    const auto boardPolls = [&] {
      const auto sent = commandsSent();
      return std::count(sent.begin(), sent.end(), 5311u) + std::count(sent.begin(), sent.end(), 4503u);
    };
    const auto before = boardPolls();
    ASSERT_TRUE(waitUntil([&] { return boardPolls() >= before + 4; })) << "it refreshes while in sight";

    if (c.coverWithPage)
      nav.push(new QLabel("detail"));
    else
      tabs->setCurrentIndex(0);
    // Polls already on their way land; then a while of several refresh intervals.
    int ticks = 0;
    QTimer clock;
    QObject::connect(&clock, &QTimer::timeout, [&] { ++ticks; });
    clock.start(20);
    ASSERT_TRUE(waitUntil([&] { return ticks >= 3; }));
    const auto hidden = boardPolls();
    ASSERT_TRUE(waitUntil([&] { return ticks >= 15; }));
    EXPECT_EQ(boardPolls(), hidden) << "no refresh out of sight";
    EXPECT_FALSE(c_->timersRunning());

    if (c.coverWithPage)
      nav.pop();
    else
      tabs->setCurrentIndex(1);
    EXPECT_TRUE(waitUntil([&] { return boardPolls() > hidden; })) << "back in sight it refreshes";
    nav.replaceAll(new QWidget);
    test::flushDeletes();
    Registry::reset();
    test::flushDeletes();
  }
}

// A refresh of the board or of the underlying's bar that fails, stalls past its deadline or
// answers nonsense leaves the last figures on screen marked as old: greyed, with "行情未更新" by
// the underlying's price. The next refreshes that succeed show them as current again.
TEST_F(OptionViewsTest, TheLastFiguresStayMarkedAsOldWhileTheRefreshesFail) {
  open();
  test::ShortDeadline deadline(gateway_, std::chrono::milliseconds(700));
  OptionInfo* info = home_->info();
  auto* mark = info->findChild<QLabel*>(QStringLiteral("staleMark"));
  ASSERT_NE(mark, nullptr);
  EXPECT_FALSE(mark->isVisible());
  const BoardModel* model = quotes()->model();
  const QModelIndex cell = model->index(0, BoardModel::putColumn(0));
  const QString shown = cell.data().toString();
  const QString price = info->priceLabel()->text();
  const QColor hint = quotes()->putView()->palette().color(QPalette::PlaceholderText);
  // Both refreshes of one tick, waited for.
  const auto refresh = [&] {
    int settled = 0;
    c_->fetchBarInfo().finally([&] { ++settled; });
    c_->fetchOptionQuotes(false).finally([&] { ++settled; });
    EXPECT_TRUE(waitUntil([&] { return settled == 2; }, 10000));
    test::processPending();
  };
  using Board = decltype(gateway::cmd::QUOTE_STAT_GET_T_QUOTE_REQ_CMD);
  using Bar = decltype(gateway::cmd::QUOTE_GET_BATCH_NEWEST_BAR_REQ_CMD);
  // The board's and the bar's refreshes, each fails in each way.
  for (const auto& [selector, command] :
       {std::pair{Board::defaultSelector, Board::number}, std::pair{Bar::defaultSelector, Bar::number}})
    for (const auto& outage : test::kOutages) {
      SCOPED_TRACE(std::to_string(command) + " " + outage.name);
      gateway_.setFault(selector, command, outage.fault);
      refresh();
      EXPECT_TRUE(mark->isVisible());
      EXPECT_EQ(mark->text(), QStringLiteral("行情未更新"));
      EXPECT_EQ(cell.data().toString(), shown) << "the last figures stay";
      EXPECT_EQ(info->priceLabel()->text(), price);
      EXPECT_EQ(cell.data(Qt::ForegroundRole).value<QColor>(), hint) << "greyed";
      EXPECT_FALSE(test::paintsIn(info->priceLabel(), kRiseColor) || test::paintsIn(info->priceLabel(), kFallColor))
          << "the underlying's price is greyed";

      gateway_.clearFaults();
      refresh();
      EXPECT_FALSE(mark->isVisible());
      EXPECT_NE(cell.data(Qt::ForegroundRole).value<QColor>(), hint);
      EXPECT_TRUE(test::paintsIn(info->priceLabel(), kRiseColor));
    }
}

TEST_F(OptionViewsTest, LoadingLook) {
  open({3000, 3100});
  OptionQuotes* q = quotes();
  EXPECT_FALSE(q->skeleton()->loading());
  market_->hold("m2509");
  c_->setInstrument(c_->underlyings()[1]);
  // The previous rows under the skeleton until the new board is in.
  ASSERT_TRUE(waitUntil([&] { return q->skeleton()->loading(); }));
  EXPECT_EQ(q->body()->currentWidget(), q->skeleton());
  market_->release("m2509");
  ASSERT_TRUE(waitUntil([&] { return !q->skeleton()->loading(); }));

  // An empty board while loading: the progress indicator; once in: the empty text.
  {
    std::lock_guard lock(market_->mutex);
    market_->boards["m2505"] = {};
  }
  market_->hold("m2505");
  c_->setInstrument(c_->underlyings()[0]);
  ASSERT_TRUE(waitUntil([&] { return c_->board().rows.size() == 2 && c_->loading(); }));
  market_->release("m2505");
  ASSERT_TRUE(waitUntil([&] { return !c_->loading(); }));
  EXPECT_EQ(q->body()->currentIndex(), 2);
  market_->hold("m2505");
  c_->fetchOptionQuotes(true);
  ASSERT_TRUE(waitUntil([&] { return c_->loading(); }));
  EXPECT_EQ(q->body()->currentIndex(), 1);
  market_->release("m2505");
}

}  // namespace
}  // namespace velkan::options
