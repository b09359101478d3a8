// 账户分析, 结算单 and 交易记录 against the local gateway, and the charts they draw.
#include <QApplication>
#include <QCalendarWidget>
#include <QDir>
#include <QFontMetricsF>
#include <QGraphicsTextItem>
#include <QImage>
#include <QLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QScrollArea>
#include <QTabBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QToolButton>
#include <QToolTip>
#include <algorithm>
#include <atomic>
#include <cmath>
#include <limits>
#include <map>
#include <optional>
#include <thread>
#include <vector>

#include "command/admin_commands.h"
#include "command/divozi_relay_commands.h"
#include "command/trade_report_commands.h"
#include "command/wire.h"
#include "local_gateway/sim/interval_stats.h"
#include "pages/trade/account_report/account_stat_page.h"
#include "pages/trade/account_report/bill_page.h"
#include "pages/trade/account_report/equity_chart.h"
#include "pages/trade/account_report/report_routes.h"
#include "pages/trade/account_report/trade_logs_page.h"
#include "pages/trade/account_report/yield_chart.h"
#include "pages/trade/trade_home_controller.h"
#include "process_zone.h"
#include "report_fixture.h"
#include "rewritten_answers.h"
#include "user_input.h"
#include "utils/format/format.h"
#include "widgets/date_line_chart.h"
#include "widgets/form_field/pickers.h"

namespace velkan::trade_test {
namespace {

namespace tr = goproto::quant::trade_report;
namespace relay = goproto::quant::divozi_relay;
namespace adm = goproto::quant::admin;

constexpr std::uint32_t kReport = 43;
constexpr std::uint32_t kStatCmd = 4423;
constexpr std::uint32_t kStatementCmd = 5005;
constexpr std::uint32_t kAdmin = 39;
constexpr std::uint32_t kLogCmd = 38031;

class AccountStatTest : public ReportFixture {};

TEST_F(AccountStatTest, EachPeriodAsksOnceWithItsDates) {
  AccountStatPage page(realAccount(), [] { return QDate(2026, 3, 10); });
  page.resize(800, 900);
  page.show();
  auto stats = [&] { return requests<tr::InvestorIntervalStatReq>(kReport, kStatCmd); };
  ASSERT_TRUE(waitUntil([&] { return stats().size() == 1; }));
  // One tab at a time: requests out at once may reach the gateway in any order.
  for (int tab = 1; tab < 4; ++tab) {
    page.tabBar()->setCurrentIndex(tab);
    ASSERT_TRUE(waitUntil([&] { return stats().size() == std::size_t(tab) + 1; })) << tab;
  }
  struct Expected {
    const char* label;
    std::int64_t begin;
  };
  const Expected expected[] = {{"近1周", 20260303}, {"近1月", 20260208}, {"近6月", 20250911}, {"全部", 0}};
  for (int i = 0; i < 4; ++i) {
    SCOPED_TRACE(expected[i].label);
    EXPECT_EQ(page.tabBar()->tabText(i), expected[i].label);
    EXPECT_EQ(page.period(i)->label(), expected[i].label);
    EXPECT_EQ(stats()[std::size_t(i)].begindate(), expected[i].begin);
    EXPECT_EQ(stats()[std::size_t(i)].enddate(), 20260310);
    EXPECT_EQ(stats()[std::size_t(i)].investorid(), local_gateway::sim::kDemoRealInvestor);
    EXPECT_EQ(stats()[std::size_t(i)].userid(), kDemoUser);
  }
  page.tabBar()->setCurrentIndex(0);  // a view already built does not ask again
  roundTrip();
  EXPECT_EQ(stats().size(), 4u);
}

TEST_F(AccountStatTest, FiguresAndChartsFromTheReplySegmentsAskNothing) {
  AccountStatPage page(realAccount());
  page.resize(800, 1200);
  page.show();
  AccountStat* week = page.period(3 - 3);
  page.tabBar()->setCurrentIndex(3);
  AccountStat* all = page.period(3);
  ASSERT_NE(week, nullptr);
  ASSERT_NE(all, nullptr);
  EXPECT_TRUE(all->isSkeleton());
  ASSERT_TRUE(waitUntil([&] { return !all->isSkeleton() && !week->isSkeleton(); }, 10000));
  const auto& stat = all->reply()->tradestat();
  EXPECT_EQ(all->figure("盈亏"), decimal(stat.profit()));
  EXPECT_EQ(all->figure("收益率"), "收益率 " + percent(stat.intervalyield()));
  EXPECT_EQ(all->figure("胜率"), percent(stat.winrate()));
  EXPECT_EQ(all->figure("最大回撤"), decimal(stat.maxdrawdown()));
  EXPECT_TRUE(all->figure("最大回撤").indexOf('%') < 0);
  EXPECT_EQ(all->figure("最大使用率"), percent(stat.maxamtusagerate()));

  // The whole history starts on a day that began without money, whose yield is undefined: not
  // drawn (a gap, not 0), as an infinite one would not be.
  auto* yields = qobject_cast<YieldChart*>(all->shownChart());
  ASSERT_NE(yields, nullptr);
  ASSERT_NE(yields->accumulatedChart(), nullptr);
  const auto drawn = yields->dailyChart()->values(0);
  ASSERT_EQ(int(drawn.size()), all->reply()->dailyyieldlist_size());
  int gaps = 0;
  for (int i = 0; i < int(drawn.size()); ++i) {
    const double y = all->reply()->dailyyieldlist(i).investyield();
    if (!std::isfinite(y)) {
      EXPECT_TRUE(std::isnan(drawn[std::size_t(i)])) << "drawn at " << drawn[std::size_t(i)];
      ++gaps;
    } else {
      EXPECT_DOUBLE_EQ(drawn[std::size_t(i)], y * 100);  // scaled once
    }
  }
  EXPECT_GE(gaps, 1);

  const auto before = requests<tr::InvestorIntervalStatReq>(kReport, kStatCmd).size();
  test::press(all->segment(AccountStat::EquityTrend));
  EXPECT_NE(qobject_cast<EquityChart*>(all->shownChart()), nullptr);
  test::press(all->segment(AccountStat::ProfitTrend));
  auto* profit = qobject_cast<account_report::ProfitChart*>(all->shownChart());
  ASSERT_NE(profit, nullptr);
  EXPECT_EQ(profit->accumulatedChart()->values(0).back(), all->reply()->accuprofitlist().rbegin()->profit());
  EXPECT_EQ(requests<tr::InvestorIntervalStatReq>(kReport, kStatCmd).size(), before);

  // Drawn offscreen, each chart.
  for (int chart : {AccountStat::YieldTrend, AccountStat::EquityTrend, AccountStat::ProfitTrend}) {
    test::press(all->segment(chart));
    const QImage image = page.grab().toImage();
    EXPECT_TRUE(image.save(sandbox_.filePath(QStringLiteral("stat-%1.png").arg(chart))));
    // The figures drawn for the previous chart leave at once, before the event loop runs.
    int laidOut = 0;
    for (auto* view : all->findChildren<QScrollArea*>(Qt::FindDirectChildrenOnly)) {
      const bool inLayout = all->layout()->indexOf(view) >= 0;
      laidOut += inLayout;
      EXPECT_TRUE(inLayout || view->isHidden()) << "chart " << chart;
    }
    EXPECT_EQ(laidOut, 1) << "chart " << chart;
  }
}

// A win rate outside 0..100% cannot be true: "--", as in the strategy list.
TEST_F(AccountStatTest, AWinRateThatCannotBeTrueShowsAsDashes) {
  double rate = 0;
  gateway_->handlers().on<tr::InvestorIntervalStatReq>(
      kReport, kStatCmd, [&rate](const tr::InvestorIntervalStatReq&, const local_gateway::CallInfo&) {
        tr::InvestorIntervalStatRsp rsp;
        rsp.mutable_tradestat()->set_winrate(rate);
        return local_gateway::HandlerResult::ok(rsp);
      });
  for (const auto& [winRate, text] : {std::pair{-12345.5, "--"}, std::pair{1.5, "--"}, std::pair{0.625, "62.50%"}}) {
    rate = winRate;
    AccountStatPage page(realAccount());
    page.resize(800, 1200);
    page.show();
    ASSERT_TRUE(waitUntil([&] { return !page.period(0)->isSkeleton(); }, 10000));
    EXPECT_EQ(page.period(0)->figure("胜率"), QString::fromUtf8(text)) << winRate;
  }
}

// A usage rate is margin over equity and a profit/loss ratio the mean win over the mean loss:
// neither can be below 0, while a usage above 100% can be true (margin beyond the equity). One
// below 0 shows as "--", in the tiles and as no column in the equity chart.
TEST_F(AccountStatTest, UsageRatesAndProfitLossRatiosBelowZeroShowAsDashes) {
  struct Case {
    double usage;
    double profitLoss;
    const char* usageText;
    const char* profitLossText;
    double usageColumn;
  };
  const Case cases[] = {{-1.4499, -2.325, "--", "--", std::nan("")},
                        {0, 0, "0.00%", "0", 0},
                        {0.35, 2.325, "35.00%", "2.325", 35},
                        {1.2, 0.5, "120.00%", "0.5", 120}};
  Case shown{};
  gateway_->handlers().on<tr::InvestorIntervalStatReq>(
      kReport, kStatCmd, [&shown](const tr::InvestorIntervalStatReq&, const local_gateway::CallInfo&) {
        tr::InvestorIntervalStatRsp rsp;
        rsp.mutable_tradestat()->set_maxamtusagerate(shown.usage);
        rsp.mutable_tradestat()->set_profitlossratio(shown.profitLoss);
        auto* day = rsp.add_equityinfolist();
        day->set_tradedate(20260310);
        day->set_equity(1000);
        day->set_fundutilizationrate(shown.usage);
        return local_gateway::HandlerResult::ok(rsp);
      });
  for (const Case& k : cases) {
    SCOPED_TRACE(k.usage);
    shown = k;
    AccountStatPage page(realAccount());
    page.resize(800, 1200);
    page.show();
    AccountStat* week = page.period(0);
    ASSERT_TRUE(waitUntil([&] { return !week->isSkeleton(); }, 10000));
    EXPECT_EQ(week->figure("最大使用率").toStdString(), k.usageText);
    EXPECT_EQ(week->figure("盈亏比").toStdString(), k.profitLossText);
    test::press(week->segment(AccountStat::EquityTrend));
    auto* equity = qobject_cast<EquityChart*>(week->shownChart());
    ASSERT_NE(equity, nullptr);
    const auto columns = equity->chart()->values(0);
    ASSERT_EQ(columns.size(), 1u);
    if (std::isnan(k.usageColumn))
      EXPECT_TRUE(std::isnan(columns[0])) << columns[0];
    else
      EXPECT_NEAR(columns[0], k.usageColumn, 1e-9);
  }
}

// A drawdown is how far the account's profit fell from a peak before it: one below 0, or no number,
// cannot be true and shows as "--", never as a figure. The gateway's own answer shows the
// drawdown of the account's days in the book.
TEST_F(AccountStatTest, ADrawdownThatCannotBeTrueShowsAsDashesThenTheBooks) {
  const struct {
    const char* what;
    double drawdown;
  } relayed[] = {{"below 0", -1234.5}, {"no number", std::numeric_limits<double>::quiet_NaN()}};
  for (const auto& k : relayed) {
    SCOPED_TRACE(k.what);
    const double drawdown = k.drawdown;
    test::rewriteAnswers(*gateway_, gateway::cmd::TRADE_REPORT_INVESTOR_INTERVAL_STAT_REQ_CMD,
                         [drawdown](auto& reply) { reply.mutable_tradestat()->set_maxdrawdown(drawdown); });
    AccountStatPage page(realAccount());
    page.resize(800, 1200);
    page.show();
    ASSERT_TRUE(waitUntil([&] { return !page.period(0)->isSkeleton(); }, 10000));
    EXPECT_EQ(page.period(0)->figure("最大回撤").toStdString(), "--");
  }

  gateway_->clearFaults();
  AccountStatPage page(realAccount());
  page.resize(800, 1200);
  page.show();
  ASSERT_TRUE(waitUntil([&] { return !page.period(0)->isSkeleton(); }, 10000));
  const auto asked = requests<tr::InvestorIntervalStatReq>(kReport, kStatCmd).back();
  auto days = gateway_->service<local_gateway::OrderService>().book().report(kDemoUser, asked.investorid());
  ASSERT_TRUE(days.ok());
  const double booked =
      local_gateway::sim::intervalStats(days.value, asked.begindate(), asked.enddate()).tradestat().maxdrawdown();
  EXPECT_EQ(page.period(0)->figure("最大回撤"), decimal(booked));
}

TEST_F(AccountStatTest, StaysASkeletonAfterAFailure) {
  gateway_->setFault(kReport, kStatCmd, Fault{.innerError = "统计暂不可用"});
  AccountStatPage page(realAccount());
  page.show();
  ASSERT_TRUE(waitUntil([&] { return !host_->toasts.empty(); }));
  EXPECT_EQ(host_->toasts.back(), "统计暂不可用");
  EXPECT_TRUE(page.period(0)->isSkeleton());
  EXPECT_EQ(page.period(0)->content(), nullptr);
}

TEST(TrendCharts, UsageInPercentTapsAndTheOptionalAccumulatedYield) {
  test::app();
  ReportList<EquityChart::Info> equity;
  for (int i = 0; i < 6; ++i) {
    auto* e = equity.Add();
    e->set_tradedate(20240101 + i);
    e->set_equity(1000 + i);
    e->set_fundutilizationrate(0.35);
  }
  std::vector<qint64> tapped;
  EquityChart chart(&equity, [&](qint64 d) { tapped.push_back(d); });
  EXPECT_DOUBLE_EQ(chart.chart()->values(0).front(), 35);  // a 35 column against the "%" axis
  EXPECT_EQ(chart.chart()->seriesName(0), "资金使用率");
  EXPECT_EQ(chart.chart()->seriesName(1), "权益");
  chart.chart()->tapPoint(1, 4);
  EXPECT_EQ(tapped, std::vector<qint64>{20240105});

  ReportList<YieldChart::Info> daily;
  daily.Add()->set_investyield(std::numeric_limits<double>::quiet_NaN());
  daily.Add()->set_investyield(0.0123);
  YieldChart only(&daily);
  EXPECT_EQ(only.accumulatedChart(), nullptr);
  const auto onlyDrawn = only.dailyChart()->values(0);
  ASSERT_EQ(onlyDrawn.size(), 2u);
  EXPECT_TRUE(std::isnan(onlyDrawn[0]));
  EXPECT_DOUBLE_EQ(onlyDrawn[1], 1.23);
  EquityChart empty(nullptr);
  EXPECT_TRUE(empty.chart()->values(1).empty());
}

// The texts the chart draws (titles, legend and axis labels).
QStringList drawnTexts(QGraphicsView* view) {
  QStringList out;
  for (QGraphicsItem* item : view->scene()->items())
    if (auto* text = dynamic_cast<QGraphicsTextItem*>(item); text && text->isVisible()) out << text->toPlainText();
  return out;
}

// A day whose yield is not known (it began without money) is not drawn at 0: a press where its
// point would stand at 0 shows no yield, and the days after it read their own.
TEST(TrendCharts, AnUnknownYieldIsAGapNotAZero) {
  test::app();
  ReportList<YieldChart::Info> daily;
  const double yields[] = {std::numeric_limits<double>::quiet_NaN(), 0.0123, 0.02, 0.015};
  for (double y : yields) {
    auto* d = daily.Add();
    d->set_tradedate(20240102 + daily.size() - 1);
    d->set_investyield(y);
  }
  YieldChart chart(&daily);
  chart.resize(480, DateLineChart::kHeight);
  test::showExposed(&chart);
  DateLineChart* c = chart.dailyChart();
  ASSERT_TRUE(test::waitUntil([&] { return c->chart()->plotArea().width() > 0; }));
  const auto pressAt = [&](QPointF value) {
    const QPoint at = c->mapFromScene(c->chart()->mapToPosition(value, c->chart()->series().value(0)));
    test::press(c->viewport(), at);
    return QToolTip::text();
  };
  EXPECT_FALSE(pressAt({0, 0}).contains(QStringLiteral("收益率"))) << "the unknown day read as a yield";
  EXPECT_EQ(pressAt({1, 1.23}), "20240103\n收益率: 1.23");
  EXPECT_TRUE(std::isnan(c->values(0).front()));
}

TEST(TrendCharts, TheUsageAxisReadsPercent) {
  test::app();
  ReportList<EquityChart::Info> equity;
  for (int i = 0; i < 6; ++i) {
    auto* e = equity.Add();
    e->set_tradedate(20240101 + i);
    e->set_equity(280524 + 1000 * i);
    e->set_fundutilizationrate(0.1 * i);
  }
  EquityChart chart(&equity);
  chart.resize(800, DateLineChart::kHeight);
  chart.show();
  QStringList percents;
  ASSERT_TRUE(test::waitUntil([&] {
    percents.clear();
    for (const QString& t : drawnTexts(chart.chart()))
      if (t.contains(QLatin1Char('%'))) percents << t;
    return !percents.isEmpty();
  }));
  for (const QString& t : percents) {
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^-?[0-9,]+%$")).match(t).hasMatch()) << t.toStdString();
  }
}

class ReportOpeningTest : public ReportFixture {};

TEST_F(ReportOpeningTest, NothingOpensWithoutACurrentAccount) {
  for (auto report : {AccountReport::Statistics, AccountReport::Statement, AccountReport::Transfer}) {
    EXPECT_EQ(accountReportPage(report), nullptr);
    EXPECT_TRUE(toastShown("请选择交易账户"));
    for (Toast* t : openToasts()) t->dismiss();
  }
  auto* trade = Registry::put(std::make_unique<TradeHomeController>());
  trade->tradeMode.set(1);  // simulated mode with no simulated account
  EXPECT_EQ(accountReportPage(AccountReport::Statistics), nullptr);
  trade->realAccount.set(realAccount());
  trade->tradeMode.set(2);
  std::unique_ptr<QWidget> page(accountReportPage(AccountReport::Statement));
  EXPECT_NE(qobject_cast<BillPage*>(page.get()), nullptr);
}

class BillTest : public ReportFixture {
 protected:
  void answerStatement(relay::GetSettlementInfoRsp rsp) {
    gateway_->handlers().on<relay::GetSettlementInfoReq>(
        gateway::kSelectorDivoziRelay, kStatementCmd,
        [rsp](const relay::GetSettlementInfoReq&, const CallInfo&) { return HandlerResult::ok(rsp); });
  }
};

// Whether the view's first line is drawn at the font's own widths, as the pages around write their
// words: the statement's columns are spaced out, the page's own words are not.
bool drawnAtTheFontsWidths(QPlainTextEdit* view) {
  const QTextBlock line = view->document()->begin();
  QTextCursor start(line), end(line);
  end.movePosition(QTextCursor::EndOfBlock);
  const int drawn = view->cursorRect(end).left() - view->cursorRect(start).left();
  const qreal own = QFontMetricsF(view->font(), view->viewport()).horizontalAdvance(line.text());
  return std::abs(drawn - own) <= 2;
}

TEST_F(BillTest, AsksOnlyOnQueryWithThePickedDay) {
  BillPage page(realAccount());
  page.resize(600, 600);
  page.show();
  roundTrip();
  EXPECT_EQ(received(gateway::kSelectorDivoziRelay, kStatementCmd), 0);
  EXPECT_EQ(page.statementView()->toPlainText(), "暂无数据");
  test::press(page.queryButton());
  ASSERT_TRUE(waitUntil([&] { return !page.content().isEmpty(); }, 10000));
  EXPECT_EQ(requests<relay::GetSettlementInfoReq>(gateway::kSelectorDivoziRelay, kStatementCmd).at(0).tradingday(), "");
  // The book's latest day, in three pieces of fixed-width lines.
  EXPECT_TRUE(page.content().contains("期末结存"));
  EXPECT_EQ(page.statementView()->lineWrapMode(), QPlainTextEdit::NoWrap);
  EXPECT_TRUE(page.statementView()->font().fixedPitch() ||
              page.statementView()->font().styleHint() == QFont::Monospace ||
              page.statementView()->font().family().contains("Mono", Qt::CaseInsensitive));

  page.setDay(QDate(2024, 1, 10));
  EXPECT_EQ(page.request().tradingday(), "20240110");
  EXPECT_TRUE(page.clearButton()->isVisibleTo(&page));
  test::press(page.queryButton());
  ASSERT_TRUE(waitUntil(
      [&] { return received(gateway::kSelectorDivoziRelay, kStatementCmd) == 2 && page.content().isEmpty(); }, 10000));
  EXPECT_EQ(requests<relay::GetSettlementInfoReq>(gateway::kSelectorDivoziRelay, kStatementCmd).at(1).tradingday(),
            "20240110");
  roundTrip();
  EXPECT_EQ(page.statementView()->toPlainText(), "暂无数据");  // nothing happened that day
  test::press(page.clearButton());
  EXPECT_EQ(page.request().tradingday(), "");
}

TEST_F(BillTest, PiecesAreLinesAndRefusalsAreShown) {
  relay::GetSettlementInfoRsp pieces;
  for (const char* p : {"A", "<b>B</b>", "C"}) pieces.add_infolist()->set_content(p);
  answerStatement(pieces);
  BillPage page(realAccount());
  page.show();
  test::press(page.queryButton());
  ASSERT_TRUE(waitUntil([&] { return !page.content().isEmpty(); }, 10000));
  EXPECT_EQ(page.statementView()->toPlainText(), "A\n<b>B</b>\nC");  // plain text, markup as it came

  relay::GetSettlementInfoRsp refused;
  refused.set_retcode(3);
  refused.set_retmsg("结算单尚未生成");
  answerStatement(refused);
  test::press(page.queryButton());
  ASSERT_TRUE(waitUntil([&] { return toastShown("结算单尚未生成"); }, 10000));
  EXPECT_EQ(page.statementView()->toPlainText(), "暂无数据");
  EXPECT_TRUE(drawnAtTheFontsWidths(page.statementView()));
}

// A query whose reply cannot be read says why on screen, and the page does not claim that the
// day has no statement.
TEST_F(BillTest, AnUnreadableReplyIsSaidAndShownAsNotLoaded) {
  gateway_->setFault(gateway::kSelectorDivoziRelay, kStatementCmd, Fault{.malformedInnerBody = true});
  BillPage page(realAccount());
  page.show();
  test::press(page.queryButton());
  ASSERT_TRUE(waitUntil([&] { return !host_->toasts.empty(); }, 10000));
  EXPECT_EQ(host_->toasts, std::vector<std::string>{"网关回复无法解析，请稍后重试"});
  EXPECT_EQ(page.statementView()->toPlainText(), "数据加载失败");
  EXPECT_TRUE(drawnAtTheFontsWidths(page.statementView()));
}

// The statement is written for a fixed-width font in which a Chinese character takes two columns:
// a column's figures stand one under the other on screen, whatever the Chinese before them, in
// the local gateway's statement and in one whose summaries take two and four characters.
TEST_F(BillTest, TheFiguresOfAColumnLineUpWhateverTheSummaryBeforeThem) {
  // Where a statement's column starts in a line: after the text of `column` columns, a Chinese
  // character taking two.
  const auto indexOfColumn = [](const QString& line, int column) {
    int at = 0;
    qsizetype i = 0;
    for (; i < line.size() && at < column; ++i) at += line[i].unicode() < 0x80 ? 1 : 2;
    return i;
  };
  struct Case {
    const char* name;
    std::optional<QStringList> statement;  // the local gateway's own without one
    QRegularExpression lines;              // the lines that hold the column
    int column;                            // where the column starts; its end when -1
  };
  const QStringList twoAndFour{"摘要        金额", "入金        1000.00", "期初结存    2500.00", "Fee         3.50",
                               "出金        20.00"};
  const Case cases[] = {{"the book's statement", std::nullopt,
                         QRegularExpression("^(期初结存|出入金|平仓盈亏|权利金收支|手续费|期末结存) "), -1},
                        {"summaries of two and four characters", twoAndFour, QRegularExpression("."), 12}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    if (k.statement) {
      relay::GetSettlementInfoRsp rsp;
      rsp.add_infolist()->set_content(k.statement->join('\n').toStdString());
      answerStatement(rsp);
    }
    BillPage page(realAccount());
    page.resize(700, 600);
    test::showExposed(&page);
    test::press(page.queryButton());
    ASSERT_TRUE(waitUntil([&] { return !page.content().isEmpty(); }, 10000));
    test::processPending();
    QPlainTextEdit* view = page.statementView();
    std::map<int, QString> xs;  // x of the column → the lines where it stands there
    for (QTextBlock block = view->document()->begin(); block.isValid(); block = block.next()) {
      const QString line = block.text();
      if (!k.lines.match(line).hasMatch()) continue;
      QTextCursor at(block);
      if (k.column < 0)
        at.movePosition(QTextCursor::EndOfBlock);
      else
        at.setPosition(block.position() + int(indexOfColumn(line, k.column)));
      xs[view->cursorRect(at).left()] += line + " | ";
    }
    ASSERT_FALSE(xs.empty());
    EXPECT_EQ(xs.size(), 1u) << [&] {
      std::string out;
      for (const auto& [x, lines] : xs) out += std::to_string(x) + ": " + lines.toStdString() + "\n";
      return out;
    }();
  }
}

TEST_F(BillTest, ASimulatedAccountIsWarnedAndNothingIsSent) {
  BillPage page(simulatedAccount());
  page.show();
  test::press(page.queryButton());
  EXPECT_TRUE(toastShown("该交易账户的券商通道无效，无法办理此业务"));
  roundTrip();
  EXPECT_EQ(received(gateway::kSelectorDivoziRelay, kStatementCmd) + received(55, kStatementCmd), 0);
}

// The day picker of 结算单 stands on the exchanges' day. At 20:00 on the 15th in New York it is
// the 16th at the exchanges: the picker opens on the 16th and lets the trader pick it, whatever the
// machine's zone; the field opens it to a press and to each key of a picker field alike.
TEST_F(BillTest, TheDayPickerStandsOnTheExchangesDay) {
  const QDateTime now(QDate(2024, 5, 16), QTime(8, 0), exchangeTimeZone());
  test::showExposed(sandbox_.root());  // the picker opens over the app's window
  for (const char* zone : {"America/New_York", "UTC", "Asia/Shanghai"}) {
    for (const auto& way : test::kPickerWays) {
      SCOPED_TRACE(std::string(zone) + ", by " + way.how);
      test::ProcessZone process(zone);
      BillPage page(realAccount(), [now] { return now; });
      page.resize(600, 600);
      test::showExposed(&page);
      way.toggle(page.dateInput());
      ASSERT_TRUE(waitUntil([] { return !Overlay::open().isEmpty(); }));
      auto* picker = qobject_cast<form::DatePicker*>(Overlay::open().last()->content());
      ASSERT_NE(picker, nullptr);
      EXPECT_EQ(picker->calendar()->selectedDate(), QDate(2024, 5, 16));
      EXPECT_EQ(picker->calendar()->maximumDate(), QDate(2024, 5, 16));
      picker->accept();
      ASSERT_TRUE(waitUntil([] { return Overlay::open().isEmpty(); }));
      EXPECT_EQ(page.request().tradingday(), "20240516");
    }
  }
}

TEST_F(BillTest, TradeLogsOpenFromTheFoot) {
  Navigator nav(sandbox_.root());
  auto* page = new BillPage(realAccount());
  nav.push(page);
  test::press(page->logsButton());
  EXPECT_NE(qobject_cast<TradeLogsPage*>(nav.top()), nullptr);
}

class TradeLogsTest : public ReportFixture {
 protected:
  // Entries whose summary names the day asked for; day `slow` is answered late.
  void answerLogs(std::int64_t slow = 0) {
    gateway_->handlers().on<adm::GetAppBizLogReq>(
        kAdmin, kLogCmd, [slow, this](const adm::GetAppBizLogReq& req, const CallInfo&) {
          struct Count {
            std::atomic<int>& n;
            ~Count() { ++n; }
          } count{answered_};
          if (req.logdate() == slow) std::this_thread::sleep_for(std::chrono::milliseconds(400));
          adm::GetAppBizLogRsp rsp;
          // 14:05:09 on the exchanges' clock, which the page shows whatever the machine's zone.
          const QDateTime at(QDate(2024, 1, 10), QTime(14, 5, 9), exchangeTimeZone());
          auto* seconds = rsp.add_infolist();
          seconds->set_logtime(at.toSecsSinceEpoch());
          seconds->set_title("交易下单");
          seconds->set_summary(std::to_string(req.logdate()));
          auto* millis = rsp.add_infolist();
          millis->set_logtime(at.toMSecsSinceEpoch());
          millis->set_summary("无标题");
          return HandlerResult::ok(rsp);
        });
  }
  std::atomic<int> answered_{0};
  static QStringList shown(const TradeLogsPage& page, const char* name) {
    QStringList out;
    for (auto* l : page.list()->findChildren<QLabel*>(name)) out << l->text();
    return out;
  }
};

TEST_F(TradeLogsTest, StartsTodayAndNeverStepsPastNow) {
  answerLogs();
  // A clock that moves on a second each time it is read.
  auto ticks = std::make_shared<int>(0);
  TradeLogsPage page(realAccount(),
                     [ticks] { return QDateTime(QDate(2024, 1, 10), QTime(15, 0)).addSecs((*ticks)++); });
  page.show();
  auto asked = [&] { return requests<adm::GetAppBizLogReq>(kAdmin, kLogCmd); };
  ASSERT_TRUE(waitUntil([&] { return asked().size() == 1 && !page.entries().empty(); }, 10000));
  EXPECT_EQ(asked()[0].logdate(), 20240110);
  EXPECT_EQ(asked()[0].investorid(), local_gateway::sim::kDemoRealInvestor);
  EXPECT_EQ(page.dateInput()->text(), "2024/1/10");
  // Seconds and milliseconds give the same time; an entry without a title shows none.
  EXPECT_EQ(shown(page, "time"), (QStringList{"14:05:09", "14:05:09"}));
  EXPECT_EQ(shown(page, "title"), QStringList{"交易下单"});
  EXPECT_EQ(shown(page, "summary"), (QStringList{"20240110", "无标题"}));

  test::press(page.nextButton());
  roundTrip();
  EXPECT_EQ(asked().size(), 1u);
  EXPECT_EQ(page.dateInput()->text(), "2024/1/10");
  test::press(page.prevButton());
  EXPECT_EQ(page.dateInput()->text(), "2024/1/9");
  test::press(page.nextButton());
  ASSERT_TRUE(waitUntil([&] { return asked().size() == 3; }, 10000));
  // The two calls run side by side, so the gateway may take them in either order.
  std::vector<std::int64_t> days{asked()[1].logdate(), asked()[2].logdate()};
  std::sort(days.begin(), days.end());
  EXPECT_EQ(days, (std::vector<std::int64_t>{20240109, 20240110}));
  EXPECT_EQ(page.dateInput()->text(), "2024/1/10");
}

TEST_F(TradeLogsTest, ALateReplyForAnotherDayIsDropped) {
  answerLogs(/*slow*/ 20240110);
  const QDateTime now(QDate(2024, 1, 10), QTime(15, 0));
  TradeLogsPage page(realAccount(), [now] { return now; });
  page.show();
  page.prev();  // before today's reply came
  ASSERT_TRUE(waitUntil([&] { return !page.entries().empty(); }, 10000));
  EXPECT_EQ(page.entries().front().summary(), "20240109");
  // Today's reply arrives after the day before's and is dropped.
  ASSERT_TRUE(waitUntil([&] { return answered_ == 2; }, 10000));
  roundTrip();
  EXPECT_EQ(page.entries().front().summary(), "20240109");
  EXPECT_EQ(page.dateInput()->text(), "2024/1/9");
}

TEST_F(TradeLogsTest, ADayWithoutEntries) {
  TradeLogsPage page(realAccount(), [] { return QDateTime(QDate(2020, 5, 1), QTime(12, 0)); });
  page.show();
  ASSERT_TRUE(waitUntil([&] { return received(kAdmin, kLogCmd) == 1; }, 10000));
  roundTrip();
  EXPECT_TRUE(page.emptyText()->isVisibleTo(&page));
  EXPECT_EQ(page.emptyText()->text(), "暂无交易记录");
}

// The date field opens the day picker to a press and to each key of a picker field, on the day
// shown with the focus there: Left and Return pick the day before, and the focus is on the field
// again.
TEST_F(TradeLogsTest, TheDayIsPickedFromTheKeyboard) {
  answerLogs();
  const QDateTime now(QDate(2024, 1, 10), QTime(15, 0));
  auto asked = [&] { return requests<adm::GetAppBizLogReq>(kAdmin, kLogCmd); };
  for (const auto& way : test::kPickerWays) {
    SCOPED_TRACE(way.how);
    // In the app's window, which the picker opens over.
    TradeLogsPage page(
        realAccount(), [now] { return now; }, sandbox_.root());
    sandbox_.root()->resize(600, 600);
    page.resize(600, 600);
    page.show();
    test::showExposed(&page);
    way.toggle(page.dateInput());
    ASSERT_TRUE(waitUntil([] { return !Overlay::open().isEmpty(); }));
    auto* picker = qobject_cast<form::DatePicker*>(Overlay::open().last()->content());
    ASSERT_NE(picker, nullptr);
    EXPECT_EQ(picker->calendar()->selectedDate(), QDate(2024, 1, 10));
    EXPECT_EQ(picker->calendar()->maximumDate(), QDate(2024, 1, 10));
    QWidget* focus = QApplication::focusWidget();
    EXPECT_TRUE(focus && picker->calendar()->isAncestorOf(focus)) << "the focus is not on the day";
    test::keyToFocus(Qt::Key_Left);
    test::keyToFocus(Qt::Key_Return);
    ASSERT_TRUE(waitUntil([] { return Overlay::open().isEmpty(); }));
    EXPECT_EQ(page.dateInput()->text(), "2024/1/9");
    EXPECT_EQ(QApplication::focusWidget(), page.dateInput());
    ASSERT_TRUE(waitUntil([&] { return !asked().empty() && asked().back().logdate() == 20240109; }, 10000));
  }
}

}  // namespace
}  // namespace velkan::trade_test
