// The page's views offscreen: the orders table, the info window, the duration bar with its sheet
// and the favourites' settings, the chart settings sheet, and the strips through a theme change.
#include <gtest/gtest.h>

#include <QMouseEvent>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>
#include <cmath>
#include <limits>

#include "contrast.h"
#include "controllers/theme_controller.h"
#include "framework/overlay.h"
#include "framework/page.h"
#include "local_gateway/sim/chart_formulas.h"
#include "page_fixture.h"
#include "pages/candlestick/bar_durations.h"
#include "pages/candlestick/candlestick_widget.h"
#include "pages/candlestick/current_info.h"
#include "pages/candlestick/formula_records.h"
#include "pages/candlestick/indicators_config/indicators_select.h"
#include "pages/candlestick/info_window.h"
#include "pages/candlestick/settings.h"
#include "qt_app.h"
#include "sandbox.h"
#include "user_input.h"
#include "utils/format/format.h"
#include "widgets/loading.h"
#include "widgets/nested_navigator.h"
#include "widgets/notify.h"
#include "widgets/wiki_tip.h"

namespace velkan {
namespace {

using goproto::quant::db_model::Order;
using goproto::quant::indicator::KLineFormulaInfo;

// Builds an Order holding only the fields the orders table shows; every other field is left unset.
Order tableOrder(const char* condition, double price, double traded, int type, int direction, int status,
                 const char* created) {
  Order o;
  o.set_orderconditionname(condition);
  o.set_orderprice(price);
  o.set_ordertradedvolume(traded);
  o.set_ordertype(type);
  o.set_buydirection(direction);
  o.set_status(status);
  o.set_datecreated(created);
  return o;
}

// Reads each column of one row as text, in column order, so a whole row can be compared at once;
// it expects every cell of the row to hold an item.
QStringList rowOf(const QTableWidget& table, int row) {
  QStringList cells;
  for (int c = 0; c < table.columnCount(); ++c) cells << table.item(row, c)->text();
  return cells;
}

// The test's meaning of "highlighted": a bold font and a WindowText colour equal to the palette's
// Highlight colour. Both must hold, so a label that is only bold, or only coloured, does not
// count.
bool highlighted(const QWidget* w) {
  return w->font().bold() && w->palette().color(QPalette::WindowText) == w->palette().color(QPalette::Highlight);
}

// Collects the texts of the grid's buttons whose "filled" property equals the flag. A button
// without that property reads as false, because toBool on an invalid QVariant is false.
QStringList buttonTexts(const ButtonGrid& grid, bool filled) {
  QStringList out;
  for (const QPushButton* b : grid.buttons())
    if (b->property("filled").toBool() == filled) out << b->text();
  return out;
}

// Returns the first button whose text matches exactly, or nullptr; callers hand the result
// straight to a press without checking it.
QPushButton* buttonNamed(const ButtonGrid& grid, const QString& text) {
  for (QPushButton* b : grid.buttons())
    if (b->text() == text) return b;
  return nullptr;
}

// Five orders go in and four rows come out: the one with a traded volume of 0 is dropped, and the
// rest keep their input order. Prices gain thousands separators and lose trailing zeros (1234567
// becomes "1,234,567"). Times lose the year, the "T" and any fraction ("…21:00:00.123" becomes
// "05-07 21:00:00"), and a date alone stays a date ("05-07"). Type codes 0 to 3 each map to their
// own text, and directions 1 and 2 both read as selling.
TEST(OrderListTable, OnlyTradedOrdersWithTheirTexts) {
  test::app();
  const std::vector<Order> orders{
      tableOrder("突破", 3500.5, 2, 1, 0, 0, "2024-05-06T09:30:15"),
      tableOrder("未成交", 3490, 0, 1, 0, 0, "2024-05-06T09:31:00"),
      tableOrder("止盈", 3520, 1, 0, 1, 5, "2024-05-06T10:01:02"),
      tableOrder("", 1234567, 3, 3, 2, 8, "2024-05-07T21:00:00.123"),
      tableOrder("撤", 3500, 1, 2, 0, 5, "2024-05-07"),
  };
  OrderList table(orders);
  QStringList headings;
  for (int c = 0; c < table.columnCount(); ++c) headings << table.horizontalHeaderItem(c)->text();
  EXPECT_EQ(headings, (QStringList{"条件", "价格", "成交", "类型", "方向", "状态", "时间"}));
  ASSERT_EQ(table.rowCount(), 4);
  EXPECT_EQ(rowOf(table, 0), (QStringList{"突破", "3,500.5", "2", "开仓", "买入", "成功", "05-06 09:30:15"}));
  EXPECT_EQ(rowOf(table, 1), (QStringList{"止盈", "3,520", "1", "平仓", "卖出", "成功", "05-06 10:01:02"}));
  EXPECT_EQ(rowOf(table, 2), (QStringList{"", "1,234,567", "3", "加仓", "卖出", "失败", "05-07 21:00:00"}));
  EXPECT_EQ(rowOf(table, 3), (QStringList{"撤", "3,500", "1", "撤单", "买入", "成功", "05-07"}));
}

// Each test gets a sandbox with a root window and a registered page controller. Members are built
// in declaration order, so the sandbox exists before the controller is registered. The tests drive
// the views by setting the controller's observable values.
class ViewsTest : public ::testing::Test {
 protected:
  test::Sandbox sandbox{/*rootWindow*/ true};
  CandlestickChartController& page = test::registerPageController();
};

// The range bar gives the low of 90 and the high of 110. Open, average and volume are fixed, so
// only close and preSettlement vary, and the expected change is close minus preSettlement.
CandlestickData infoBar(double close, double preSettlement) {
  CandlestickData b = test::rangeBar(1'714'987'800, 90, 110);  // 2024-05-06 17:30:00 at the exchanges
  b.open = 100;
  b.close = close;
  b.preSettlement = preSettlement;
  b.average = 102.5;
  b.vol = 12345;
  return b;
}

// values() lists the time, open, high, low, close, average, change, percent and volume, in that
// order. The size hint is the panel plus a margin of 8 on each side, so 316 for the 300-wide panel
// and 216 for the narrow one.
TEST_F(ViewsTest, InfoWindowRowsAndChangeColours) {
  InfoWindow rising(infoBar(105, 100), /*wide*/ true);
  EXPECT_EQ(rising.values(),
            (QStringList{"2024-05-06 17:30:00", "100", "110", "90", "105", "102.5", "5", "5.00%", "12,345"}));
  EXPECT_EQ(rising.orderList(), nullptr);
  EXPECT_EQ(rising.panel()->width(), InfoWindow::kWideWidth);
  EXPECT_EQ(rising.sizeHint().width(), 8 + 300 + 8);
  InfoWindow narrow(infoBar(105, 100), /*wide*/ false);
  EXPECT_EQ(narrow.sizeHint().width(), 8 + 200 + 8);

  // A default-constructed QColor is invalid and equals no label's colour, so these cases expect
  // neither a rise count nor a fall count.
  const QColor kNeither;  // a change not known: no rise and no fall
  struct Case {
    double close, preSettlement;
    const char* change;
    const char* percent;
    QColor color;
  };
  // For 105 over 100 the change is 5, and 5 / 100 gives "5.00%". An unchanged close takes the fall
  // colour, not a neutral one.
  const Case cases[] = {
      {105, 100, "5", "5.00%", kRiseColor},
      {95, 100, "-5", "-5.00%", kFallColor},
      {100, 100, "0", "0.00%", kFallColor},
      // No previous settlement (the gateway's 0): no change is known, never "inf%" or "NaN%".
      {105, 0, "--", "--", kNeither},
      {0, 0, "--", "--", kNeither},
      // A price that cannot be true makes no change either.
      {-105, 100, "--", "--", kNeither},
      {1e308, 100, "--", "--", kNeither},
  };
  for (const Case& c : cases) {
    InfoWindow w(infoBar(c.close, c.preSettlement), true);
    // Indices 6 and 7 of values() are the change and the percent.
    EXPECT_EQ(w.values()[6], c.change) << c.close << "/" << c.preSettlement;
    EXPECT_EQ(w.values()[7], c.percent) << c.close << "/" << c.preSettlement;
    const auto labels = w.findChildren<QLabel*>();
    int rises = 0, falls = 0;
    for (const QLabel* l : labels) {
      rises += l->palette().color(QPalette::WindowText) == kRiseColor;
      falls += l->palette().color(QPalette::WindowText) == kFallColor;
    }
    // A known change colours exactly two labels; an unknown one colours none.
    EXPECT_EQ(rises, c.color == kRiseColor ? 2 : 0) << c.close << "/" << c.preSettlement;
    EXPECT_EQ(falls, c.color == kFallColor ? 2 : 0) << c.close << "/" << c.preSettlement;
  }
}

TEST_F(ViewsTest, InfoWindowListsTheBarsTradedOrdersAndKeepsClicks) {
  const CandlestickData bar = infoBar(105, 100);
  Order traded = tableOrder("突破", 100, 1, 1, 0, 0, "2024-05-06T09:29:40");
  // The tick timestamp and the map key both use the bar's timeKey, which is how the window finds
  // the bar's orders.
  traded.set_ticktimestamp(bar.timeKey);
  page.orderMap.update([&](OrderMap& map) { map[bar.timeKey] = {traded}; });

  QWidget host;
  int hostPresses = 0;
  // Counts the mouse presses that reach the host and returns false, so the events still go on to
  // their target.
  struct Counter : QObject {
    int* n;
    explicit Counter(int* count) : n(count) {}
    bool eventFilter(QObject*, QEvent* e) override {
      if (e->type() == QEvent::MouseButtonPress) ++*n;
      return false;
    }
  } counter(&hostPresses);
  host.installEventFilter(&counter);
  // The host is the window's parent, so the host deletes it and no delete is needed here.
  auto* window = new InfoWindow(bar, true, &host);
  host.resize(400, 400);
  // Placing the window at the origin makes the click points below fall either in the panel or in
  // the window's margin above it.
  window->setGeometry(QRect(QPoint(0, 0), window->sizeHint()));
  host.show();
  ASSERT_NE(window->orderList(), nullptr);
  EXPECT_EQ(window->orderList()->rowCount(), 1);
  // With an order list added, the panel still may not grow past the window's maximum height.
  EXPECT_LE(window->panel()->height(), InfoWindow::kMaxHeight);

  // A click on the window's box stays there; one in its transparent top margin reaches the host.
  QTest::mouseClick(window->panel(), Qt::LeftButton, {}, QPoint(20, 20));
  EXPECT_EQ(hostPresses, 0);
  QTest::mouseClick(window, Qt::LeftButton, {}, QPoint(20, 10));
  EXPECT_EQ(hostPresses, 1);

  // A bar without orders: the nine rows only.
  InfoWindow other(test::rangeBar(bar.timeKey + 60, 1, 2), true);
  EXPECT_EQ(other.orderList(), nullptr);
}

// Every figure is fixed except close and preSettlement. High, low, volume and amount are the four
// figures the collapsed header lists.
goproto::quant::quote::BarInfo headerBar(double close, double preSettlement) {
  goproto::quant::quote::BarInfo b;
  b.set_close(close);
  b.set_presettlementprice(preSettlement);
  b.set_high(3520);
  b.set_low(3480.5);
  b.set_volume(123456);
  b.set_amount(4.2e9);
  b.set_open(3490);
  b.set_downlimit(3200);
  b.set_uplimit(3800);
  b.set_openinterest(88000);
  b.set_preclose(3495);
  return b;
}

// Keeps only the labels of the header's label/value pairs.
QStringList labelsOf(const QList<std::pair<QString, QString>>& items) {
  QStringList out;
  for (const auto& item : items) out << item.first;
  return out;
}

TEST_F(ViewsTest, HeaderShowsPlaceholdersUntilTheFirstBarThenPriceAndChange) {
  CurrentInfo header;
  header.resize(400, 120);
  header.show();
  EXPECT_TRUE(header.placeholders());
  // Before any bar arrives, the change reads "0%" as a placeholder.
  EXPECT_EQ(header.change()->text(), "0%");

  struct Case {
    double close, preSettlement;
    const char* change;
    QColor color;
  };
  // A change not known is no rise and no fall: the header's text colour.
  const QColor neither = header.palette().color(QPalette::WindowText);
  // (3510 − 3500) / 3500 is 0.2857…%, shown as "+0.29%". Unlike the info window, the header puts a
  // plus sign on a rise.
  const Case cases[] = {
      {3510, 3500, "+0.29%", kRiseColor},
      {3490, 3500, "-0.29%", kFallColor},
      {3500, 3500, "0.00%", kFallColor},
      // No previous settlement (the gateway's 0): no change is known, never "inf%" or "NaN%".
      {3500, 0, "--", neither},
      // A price that cannot be true makes no change either.
      {std::nan(""), 3500, "--", neither},
      {3500, -1, "--", neither},
  };
  for (const Case& c : cases) {
    // Each check follows the set at once, with no event processing, so the header must update as
    // soon as the value is set.
    page.newestBar.set(headerBar(c.close, c.preSettlement));
    EXPECT_FALSE(header.placeholders());
    EXPECT_EQ(header.change()->text(), c.change) << c.close << "/" << c.preSettlement;
    EXPECT_EQ(header.change()->palette().color(QPalette::WindowText), c.color);
    EXPECT_EQ(header.price()->palette().color(QPalette::WindowText), c.color);
  }
  page.newestBar.set(headerBar(3500, 3500));
  EXPECT_EQ(header.price()->text(), "3,500");
  // Volume 123456 shows as "12万" and amount 4.2e9 as "42亿"; prices keep their separators and
  // fraction.
  EXPECT_EQ(header.items(), (QList<std::pair<QString, QString>>{
                                {"最高价", "3,520"}, {"成交量", "12万"}, {"最低价", "3,480.5"}, {"成交额", "42亿"}}));
  // Kept so that the width with placeholders can be compared against it below.
  const int usualWidth = header.minimumSizeHint().width();

  // A bar of figures that cannot be true: each shows as "--", and the header keeps its width.
  auto nonsense = headerBar(1e308, 3500);
  nonsense.set_high(std::numeric_limits<double>::infinity());
  nonsense.set_low(-3480);
  nonsense.set_volume(-540000);
  nonsense.set_amount(std::nan(""));
  page.newestBar.set(nonsense);
  EXPECT_EQ(header.price()->text(), "--");
  EXPECT_EQ(header.change()->text(), "--");
  EXPECT_EQ(header.items(), (QList<std::pair<QString, QString>>{
                                {"最高价", "--"}, {"成交量", "--"}, {"最低价", "--"}, {"成交额", "--"}}));
  // Replacing every figure with "--" must never widen the header.
  EXPECT_LE(header.minimumSizeHint().width(), usualWidth);
  // A turnover is money that changed hands: below 0 it cannot be true.
  auto negativeTurnover = headerBar(3500, 3500);
  negativeTurnover.set_amount(-9.2e9);
  page.newestBar.set(negativeTurnover);
  EXPECT_EQ(header.items().at(3), (std::pair<QString, QString>{"成交额", "--"}));
}

TEST_F(ViewsTest, HeaderExpandsToTheBarRowsAndTheOptionRowsWhenAnOptionIsShown) {
  CurrentInfo header;
  header.resize(600, 300);
  header.show();
  page.newestBar.set(headerBar(3500, 3500));
  EXPECT_EQ(labelsOf(header.items()).size(), 4);
  // Expanding lists the four rows of the collapsed header plus seven more: eleven rows for the bar
  // alone.
  test::press(header.toggle());
  ASSERT_TRUE(header.expanded());
  const QStringList barRows{"最高价", "成交量", "最低价", "成交额", "开盘价", "跌停价",
                            "涨停价", "持仓量", "昨收价", "昨结价", "今结价"};
  EXPECT_EQ(labelsOf(header.items()), barRows);
  EXPECT_FALSE(header.helpRow()->isVisible());

  CurrentOption option;
  // The source is global. It is reset at the end of the test so that no later code reaches this
  // stack object after it is gone.
  setCurrentOptionSource([&option] { return &option; });
  goproto::quant::quote_stat::TQuoteInfo o;
  o.set_close(120);
  o.set_presettlementprice(0);  // no previous settlement: no amplitude is known
  o.set_impliedvolatility(0.2134);
  o.set_delta(0.52);
  option.set(o);
  // The header is collapsed and expanded again before its rows are read with the option present.
  test::press(header.toggle());
  test::press(header.toggle());
  const auto items = header.items();
  // The option adds twelve rows after the eleven bar rows, so index 11 is the first option row.
  // 0.2134 shows as "21.34%", and a zero previous settlement gives an amplitude of "--".
  ASSERT_EQ(items.size(), 4 + 7 + 12);
  EXPECT_EQ(items[11], (std::pair<QString, QString>{"振幅", "--"}));
  EXPECT_EQ(items[12], (std::pair<QString, QString>{"隐含波动率", "21.34%"}));
  EXPECT_EQ(items[19], (std::pair<QString, QString>{"Delta", "0.52"}));
  EXPECT_EQ(items.back().first, "Vega");
  EXPECT_TRUE(header.helpRow()->isVisible());
  // The help row, with its tip, appears only while an option's rows are shown.
  EXPECT_EQ(header.helpRow()->findChild<WikiTip*>()->wikiKey(), "blog/174");

  // The option leaving the detail page takes its rows with it.
  option.set(std::nullopt);
  // Clearing the option drops its rows at once, with no new toggle.
  EXPECT_EQ(header.items().size(), 4 + 7);
  EXPECT_FALSE(header.helpRow()->isVisible());
  setCurrentOptionSource({});
}

TEST_F(ViewsTest, DurationBarHighlightsMinuteModeOrTheCurrentDuration) {
  BarDurations bar;
  auto texts = [&] {
    QStringList out;
    for (const QLabel* l : bar.items()) out << l->text();
    return out;
  };
  // The first label is minute mode and the rest are the favourite durations, in seconds from 60 up
  // to a day.
  EXPECT_EQ(texts(), (QStringList{"分时", "1 分", "5 分", "15 分", "30 分", "1 时", "1 天"}));
  EXPECT_EQ(bar.height(), BarDurations::kHeight);

  // No stored duration: nothing highlighted, the more button an empty highlighted label.
  for (const QLabel* l : bar.items()) EXPECT_FALSE(highlighted(l)) << l->text().toStdString();
  EXPECT_EQ(bar.moreButton()->text(), QString());
  EXPECT_TRUE(highlighted(bar.moreButton()));

  // 300 seconds is the third label. Once the current duration is a favourite, the more button
  // reads its usual text and loses its highlight.
  page.duration.set(300);
  EXPECT_TRUE(highlighted(bar.items()[2]));
  EXPECT_EQ(bar.moreButton()->text(), QStringLiteral("更多"));
  EXPECT_FALSE(highlighted(bar.moreButton()));

  // Three seconds is no favourite, so the more button names it and takes the highlight instead.
  page.duration.set(3);
  EXPECT_EQ(bar.moreButton()->text(), QStringLiteral("3 秒"));
  EXPECT_TRUE(highlighted(bar.moreButton()));

  page.duration.set(300);
  // Minute mode outranks the duration: only its label stays highlighted, even though 300 is still
  // set.
  page.minuteMode.set(true);
  EXPECT_TRUE(highlighted(bar.items()[0]));
  for (int i = 1; i < bar.items().size(); ++i) EXPECT_FALSE(highlighted(bar.items()[i]));

  // A favourite tapped in minute mode: its duration, minute mode off.
  QTest::mouseClick(bar.items()[3], Qt::LeftButton);
  EXPECT_EQ(page.duration(), 900);
  EXPECT_FALSE(page.minuteMode());
  EXPECT_TRUE(test::waitUntil([&] { return highlighted(bar.items()[3]); }));
  EXPECT_FALSE(highlighted(bar.items()[0]));

  QTest::mouseClick(bar.items()[0], Qt::LeftButton);
  EXPECT_TRUE(page.minuteMode());

  EXPECT_EQ(page.mainChartType(), MainChartType::candle);
  // Each press switches the main chart between candles and a line.
  test::press(bar.chartTypeButton());
  EXPECT_EQ(page.mainChartType(), MainChartType::line);
  test::press(bar.chartTypeButton());
  EXPECT_EQ(page.mainChartType(), MainChartType::candle);
}

// The strips over the chart take the new theme's colours as it changes under them: their icon
// buttons stand out on the dark page as on the light one, and the durations read as before.
TEST_F(ViewsTest, TheStripsFollowAThemeChange) {
  // The test starts in light mode so that the first pass of the loop is a real switch to dark, and
  // the second switches back.
  applyThemeMode(ThemeMode::Light);
  page.duration.set(300);
  // The layout is set on the sandbox root, which takes ownership of both strips.
  auto* column = new QVBoxLayout(sandbox.root());
  auto* durations = new BarDurations;
  auto* indicators = new IndicatorsSelect;
  column->addWidget(durations);
  column->addWidget(indicators);
  test::showExposed(sandbox.root());
  for (const ThemeMode mode : {ThemeMode::Dark, ThemeMode::Light}) {
    SCOPED_TRACE(mode == ThemeMode::Dark ? "to dark" : "back to light");
    applyThemeMode(mode);
    // Lets the theme change reach the widgets before they are grabbed.
    test::processPending();
    const QPalette theme = themePalette(mode == ThemeMode::Dark);
    for (QToolButton* button : {durations->moreButton(), durations->chartTypeButton(), indicators->settingsButton()}) {
      const QImage image = button->grab().toImage();
      // Some pixel of each button must reach a contrast ratio of at least 3 against the theme's
      // window colour.
      EXPECT_GE(test::strongestContrast(image, image.rect(), theme.color(QPalette::Window)), 3.0)
          << button->text().toStdString() << " " << button->toolTip().toStdString();
    }
    EXPECT_TRUE(highlighted(durations->items()[2]));
    // A favourite that is not current uses the theme's link colour, so it too must follow the
    // switch.
    EXPECT_EQ(durations->items()[3]->palette().color(QPalette::WindowText), theme.color(QPalette::Link));
  }
  sandbox.closeWindows();
}

TEST_F(ViewsTest, MoreDurationsSheetListsTheOthersAndClosesOnAChoice) {
  page.duration.set(3);
  BarDurations bar;
  test::press(bar.moreButton());
  // Pressing the more button opens exactly one overlay, which holds the sheet.
  ASSERT_EQ(Overlay::open().size(), 1);
  auto* sheet = Overlay::open().front()->findChild<MoreBarDurations*>();
  ASSERT_NE(sheet, nullptr);
  // The current duration is the only filled button; the others are the durations that are not
  // favourites.
  EXPECT_EQ(buttonTexts(*sheet->grid(), true), (QStringList{"3 秒"}));
  EXPECT_EQ(buttonTexts(*sheet->grid(), false), (QStringList{"10 秒", "30 秒", "3 分", "1 周", "1 月"}));

  // The current one does nothing.
  test::press(buttonNamed(*sheet->grid(), "3 秒"));
  EXPECT_EQ(Overlay::open().size(), 1);

  page.minuteMode.set(true);
  // A choice turns minute mode off and sets 7 × 86400 = 604800 seconds. The overlay closes later,
  // so its closing is polled for.
  test::press(buttonNamed(*sheet->grid(), "1 周"));
  EXPECT_EQ(page.duration(), 604800);
  EXPECT_FALSE(page.minuteMode());
  EXPECT_TRUE(test::waitUntil([] { return Overlay::open().isEmpty(); }));
}

TEST_F(ViewsTest, FavouritesSettingCountsAndStopsAtFive) {
  // The sheet is the navigator's first page, and the settings button pushes a second one.
  NestedNavigator modal(new MoreBarDurations);
  modal.resize(600, 500);
  modal.show();
  auto* more = modal.findChild<MoreBarDurations*>();
  test::press(more->settingsButton());
  ASSERT_EQ(modal.navigator()->depth(), 2);
  auto* setting = qobject_cast<BarDurationsSetting*>(modal.navigator()->top());
  ASSERT_NE(setting, nullptr);

  const auto title = [&] { return setting->bar()->titleLabel()->text(); };
  // Six favourites are chosen against a limit of five, hence "6/5".
  EXPECT_EQ(title(), QStringLiteral("常用周期设置 6/5"));
  EXPECT_EQ(buttonTexts(*setting->grid(), true), (QStringList{"1 分", "5 分", "15 分", "30 分", "1 时", "1 天"}));
  // The six favourites plus the six durations of the more sheet.
  EXPECT_EQ(setting->grid()->buttons().size(), 12);

  // After each press, pending deferred deletes are run before the grid is read again.
  const auto tap = [&](const char* label) {
    test::press(buttonNamed(*setting->grid(), QString::fromUtf8(label)));
    test::flushDeletes();
  };
  // Adding is refused while more than five are chosen.
  tap("3 秒");  // six chosen: no room
  EXPECT_EQ(title(), QStringLiteral("常用周期设置 6/5"));
  tap("1 天");
  EXPECT_EQ(title(), QStringLiteral("常用周期设置 5/5"));
  // Exactly five chosen also leaves no room; the limit is reached at five, not only beyond it.
  tap("3 秒");  // five chosen: still no room
  EXPECT_EQ(page.favoriteDurations(), (std::vector<int>{60, 300, 900, 1800, 3600}));
  // Removing one favourite frees a place, and 3 seconds then takes the first place in the list.
  tap("1 分");
  tap("3 秒");
  EXPECT_EQ(title(), QStringLiteral("常用周期设置 5/5"));
  EXPECT_EQ(page.favoriteDurations(), (std::vector<int>{3, 300, 900, 1800, 3600}));
  // The sheet below follows the favourites.
  EXPECT_TRUE(buttonTexts(*more->grid(), false).contains(QStringLiteral("1 分")));

  // The back button pops the settings page, leaving the sheet alone.
  test::press(setting->bar()->backButton());
  EXPECT_EQ(modal.navigator()->depth(), 1);
}

TEST_F(ViewsTest, SettingsSheetSwitchesTradePointsAndRepaintsTheChart) {
  auto chart = test::chartHost(400, 300, {});
  // The sheet reaches the chart through the page's controller, so the toggle can repaint it.
  page.chartController = &chart->controller();
  // Pending events are handled before the spy starts, so it counts only the toggle's repaint.
  QCoreApplication::processEvents();
  QSignalSpy repaint(&chart->controller(), &CandlestickController::changed);

  CandlestickSettings sheet;
  // Trade points start on. With no indicator settings page supplied, the indicators row is
  // disabled.
  EXPECT_TRUE(sheet.tradePointsSwitch()->isChecked());
  EXPECT_FALSE(sheet.indicatorsRow()->isEnabled());
  test::press(sheet.tradePointsSwitch());
  EXPECT_FALSE(page.showTradePoints());
  EXPECT_EQ(repaint.count(), 1);
  // The switch also follows a change made outside the sheet.
  page.showTradePoints.set(true);
  EXPECT_TRUE(sheet.tradePointsSwitch()->isChecked());

  // With the indicator settings page supplied, the row opens it inside the sheet.
  CandlestickSettings::setIndicatorsSettingPage([] { return new QLabel(QStringLiteral("指标设置页")); });
  NestedNavigator modal(new CandlestickSettings);
  // The supplier is reset right after the sheet is built, yet this sheet's row stays enabled: the
  // sheet takes the supplier when it is constructed, and later sheets see none.
  CandlestickSettings::setIndicatorsSettingPage({});
  auto* inModal = modal.findChild<CandlestickSettings*>();
  ASSERT_TRUE(inModal->indicatorsRow()->isEnabled());
  test::press(inModal->indicatorsRow());
  EXPECT_EQ(modal.navigator()->depth(), 2);
}

// Each record draws one enabled line named "V", the name its code assigns, with a name made from
// its id.
KLineFormulaInfo formulaRecord(int64_t id, goproto::quant::indicator::IndicatorPaintType paint, const char* code) {
  KLineFormulaInfo r;
  r.set_id(id);
  r.mutable_indicatorinfo()->set_name("F" + std::to_string(id));
  r.mutable_indicatorinfo()->set_code(code);
  r.mutable_indicatorinfo()->set_painttype(paint);
  auto* line = r.mutable_indicatorinfo()->add_paint();
  line->set_name("V");
  line->set_enable(true);
  return r;
}

TEST_F(ViewsTest, PageShowsTheSpinnerThenTheEmptyTextThenTheChart) {
  // Bars loaded before the page existed reach its chart when it is made.
  page.bars.update([](auto& bars) { bars = {test::rangeBar(1'714'960'800, 1, 2)}; });
  CandlestickWidget widget(nullptr, {}, &test::engine());
  widget.resize(800, 700);
  widget.show();
  // Making the widget registers its chart's controller with the page.
  EXPECT_EQ(page.chartController.data(), &widget.chart()->controller());
  EXPECT_EQ(widget.chart()->controller().count(), 1);

  // While loading, only the spinner shows, at the overlay top and centred on the 800-wide widget.
  EXPECT_TRUE(widget.spinner()->isVisible());
  EXPECT_FALSE(widget.emptyText()->isVisible());
  EXPECT_EQ(widget.spinner()->y(), CandlestickWidget::kOverlayTop);
  EXPECT_NEAR(widget.spinner()->geometry().center().x(), 400, 1);

  // The empty text shows only when loading has ended and no bars remain.
  page.loading.set(false);
  EXPECT_FALSE(widget.spinner()->isVisible());
  EXPECT_FALSE(widget.emptyText()->isVisible());
  page.bars.update([](auto& bars) { bars.clear(); });
  EXPECT_TRUE(widget.emptyText()->isVisible());
  EXPECT_EQ(widget.emptyText()->text(), QStringLiteral("暂无 K 线数据"));
}

TEST_F(ViewsTest, PageZoomButtonsScaleTheChartAndTheHeaderLeadsTheColumn) {
  CandlestickWidget widget(nullptr, {}, &test::engine());
  widget.resize(800, 700);
  widget.show();
  // The header is the column's first item.
  EXPECT_EQ(widget.column()->itemAt(0)->widget(), widget.header());
  const QPoint corner = widget.zoomOutButton()->mapTo(widget.chart(), QPoint(0, 0));
  // The zoom buttons' top edge sits at the zoom offset inside the chart, with zoom out to the left
  // of zoom in.
  EXPECT_EQ(corner.y(), CandlestickWidget::kZoomTop);
  EXPECT_LT(widget.zoomOutButton()->x(), widget.zoomInButton()->x());

  // One row of zoom buttons over the chart: no other button shows in it or just beside it.
  QWidget* area = widget.chart();
  // Spans both zoom buttons, widened by 8 on the left, top and bottom and by 32 on the right, to
  // catch any button placed just beside them.
  const QRect row = QRect(widget.zoomOutButton()->mapTo(area, QPoint(0, 0)),
                          widget.zoomInButton()->mapTo(area, widget.zoomInButton()->rect().bottomRight()))
                        .adjusted(-8, -8, 32, 8);
  for (QToolButton* b : area->findChildren<QToolButton*>()) {
    if (b == widget.zoomInButton() || b == widget.zoomOutButton() || !b->isVisibleTo(area)) continue;
    EXPECT_FALSE(QRect(b->mapTo(area, QPoint(0, 0)), b->size()).intersects(row)) << "a second zoom button";
  }

  auto& chart = widget.chart()->controller();
  const double start = chart.itemWidth();
  test::press(widget.zoomInButton());
  // QTRY_VERIFY polls until the condition holds or it times out, so a zoom applied later still
  // passes.
  QTRY_VERIFY(chart.itemWidth() > start);
  const double zoomed = chart.itemWidth();
  test::press(widget.zoomOutButton());
  QTRY_VERIFY(chart.itemWidth() < zoomed);
  // Without a chart controller the buttons do nothing.
  page.chartController = nullptr;
  // With no controller set, pressing the button must not fail.
  test::press(widget.zoomInButton());
}

TEST_F(ViewsTest, PageChartTakesTheConfiguredFormulasThatExist) {
  CandlestickWidget widget(nullptr, {}, &test::engine());
  widget.resize(800, 900);
  widget.show();
  // A profile that never read the configuration: the default panes' place, empty.
  EXPECT_EQ(widget.chartAreaLimit(), CandlestickWidget::kMainHeightNarrow + 2 * 80);
  EXPECT_EQ(widget.chart()->chart().paneCount(), 3);

  page.indicatorsConfig.add_mainindicator(1);
  // Id 99 has no record, so only formula 1 reaches the main chart, and the sub panes stay at two.
  page.indicatorsConfig.add_mainindicator(99);  // not listed: skipped
  page.indicatorsConfig.add_subindicator(2);
  page.indicatorsConfig.add_subindicator(3);
  page.formulasById.update([](auto& byId) {
    byId[1] = formulaRecord(1, goproto::quant::indicator::MAIN, "V: MA(CLOSE, 5);");
    byId[2] = formulaRecord(2, goproto::quant::indicator::SUB, "V: VOL;");
    byId[3] = formulaRecord(3, goproto::quant::indicator::SUB, "V: CLOSE - OPEN;");
  });
  EXPECT_EQ(widget.chart()->chart().paneCount(), 3);
  EXPECT_EQ(widget.chart()->chart().mainChart().formulas().size(), 1u);
  // At 800 wide the main pane takes 300 and each sub pane 80.
  EXPECT_EQ(widget.chartAreaLimit(), 300 + 2 * 80);
  EXPECT_EQ(widget.chart()->maximumHeight(), 300 + 2 * 80);

  // At 1200 wide the main pane takes 400 and each sub pane 120, and the minimum matches the
  // maximum.
  widget.resize(1200, 900);  // the wide layout
  EXPECT_EQ(widget.chart()->maximumHeight(), 400 + 2 * 120);
  // In the scrolling detail page the area takes its whole height, never what is left.
  EXPECT_EQ(widget.chart()->minimumHeight(), 400 + 2 * 120);

  page.mainChartType.set(MainChartType::line);
  EXPECT_EQ(widget.chart()->chart().mainChart().type(), MainChartType::line);
}

// Periods of the user's stored settings that cannot be true (MA -6, VOL -6 and -11) are neither
// drawn nor named in the legend: the formulas' own periods are.
TEST_F(ViewsTest, PageLegendsNameNoPeriodThatCannotBeTrue) {
  CandlestickWidget widget(nullptr, {}, &test::engine());
  widget.resize(1200, 900);
  widget.show();
  // Finds a system formula by id, or returns an empty record when there is none.
  const auto system = [](int64_t id) {
    for (const auto& f : local_gateway::sim::systemFormulas())
      if (f.id() == id) return f;
    return KLineFormulaInfo();
  };
  const KLineFormulaInfo ma = system(local_gateway::sim::kFormulaMa);
  const KLineFormulaInfo vol = system(local_gateway::sim::kFormulaVol);
  // Checks that MA's first parameter declares a range, so that a value of −6 is outside it.
  ASSERT_EQ(ma.indicatorinfo().paramconfig(0).max(), 250);
  auto& settings = *page.indicatorsConfig.mutable_userconfig();
  (*settings[ma.id()].mutable_params())["M1"] = -6;
  (*settings[vol.id()].mutable_params())["M1"] = -6;
  (*settings[vol.id()].mutable_params())["M2"] = -11;
  page.indicatorsConfig.add_mainindicator(ma.id());
  page.indicatorsConfig.add_subindicator(vol.id());
  page.formulasById.update([&](auto& byId) {
    byId[ma.id()] = ma;
    byId[vol.id()] = vol;
  });
  CandlestickChart& chart = widget.chart()->chart();
  std::vector<CandlestickData> bars;
  for (int i = 0; i < 40; ++i) bars.push_back(test::rangeBar(1'714'960'800 + 60 * i, 90 + i % 5, 100 + i % 7));
  chart.controller().assignAll(bars);
  // Delivers the queued calls, so the chart has applied the bars and formulas before it is
  // checked.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::MetaCall);
  // The main pane and the one VOL sub pane.
  ASSERT_EQ(chart.paneCount(), 2);
  QStringList main;
  // Only the text before the colon is kept, dropping each legend entry's value.
  for (const auto& entry : chart.legendRow(0)->entries()) main << entry.text.section(':', 0, 0);
  EXPECT_EQ(main, (QStringList{"MA5", "MA10", "MA20"}));
  ASSERT_FALSE(chart.legendRow(1)->entries().isEmpty());
  // The formula's own periods, 5 and 10, replace the stored −6 and −11.
  EXPECT_EQ(chart.legendRow(1)->entries()[0].text, "VOL(5, 10)");
  // value(2) returns a default entry when there are fewer than three, so a short legend fails the
  // comparison without crashing.
  EXPECT_EQ(chart.legendRow(1)->entries().value(2).text.section(':', 0, 0), "MA5");
}

// The local gateway's system formulas, as the page builds them, parse in our engine and give
// every line they draw.
TEST(SystemFormulas, ParseInTheEngineWithEveryLine) {
  // The configuration is empty, so every formula is built with its own parameters.
  goproto::quant::indicator::Indicators config;
  for (const auto& record : local_gateway::sim::systemFormulas()) {
    SCOPED_TRACE(record.name());
    const Formula formula = buildFormula(record, config, false);
    Tarvine engine(test::engine());
    const auto parsed = engine.parse(formula.source());
    ASSERT_TRUE(parsed.index)
        << (parsed.diagnostics.isEmpty() ? QString() : parsed.diagnostics[0].toString()).toStdString();
    // Feeds 40 bars, 60000 apart in time, so each line should hold one value per bar.
    for (int k = 0; k < 40; ++k) engine.calc(int64_t(k) * 60000, 100 + k % 7, 104 + k % 5, 96 - k % 3, 100, 10 + k);
    for (const Indicator& line : formula.indicators)
      EXPECT_EQ(engine.getValues(*parsed.index, line.nameUtf8()).size(), 40u) << line.name().toStdString();
  }
}

}  // namespace
}  // namespace velkan
