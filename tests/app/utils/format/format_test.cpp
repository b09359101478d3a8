#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <tuple>

#include "process_locale.h"
#include "utils/format/format.h"

namespace velkan {
namespace {

struct NumCase {
  double value;
  const char* decimal;
  const char* shortText;
  const char* longText;
};

TEST(FormatTest, Decimals) {
  const NumCase cases[] = {
      {1234567.891, "1,234,567.891", "1,234,567.89", "1,234,567.891"},
      {2.5, "2.5", "2.5", "2.5"},
      {0, "0", "0", "0"},
      {100, "100", "100", "100"},
      {999999, "999,999", "999,999", "999,999"},
      {-1234.5, "-1,234.5", "-1,234.5", "-1,234.5"},
      {0.123456789, "0.1235", "0.12", "0.123457"},
      {-0.00001, "0", "0", "-0.00001"},
      {12.30000, "12.3", "12.3", "12.3"},
      {3143.5, "3,143.5", "3,143.5", "3,143.5"},
      // Figures that cannot be true show as "--".
      {std::nan(""), "--", "--", "--"},
      {std::numeric_limits<double>::infinity(), "--", "--", "--"},
      {-std::numeric_limits<double>::infinity(), "--", "--", "--"},
      {1e308, "--", "--", "--"},
  };
  // The exchanges' format under every locale, the decimal comma ones included.
  for (const char* name : test::kNumberLocales) {
    test::ProcessLocale locale(name);
    for (const auto& c : cases) {
      SCOPED_TRACE(c.decimal);
      EXPECT_EQ(decimal(c.value).toStdString(), c.decimal);
      EXPECT_EQ(shortDecimal(c.value).toStdString(), c.shortText);
      EXPECT_EQ(longDecimal(c.value).toStdString(), c.longText);
    }
  }
  EXPECT_EQ(decimal(std::int64_t{9007199254740993}), "9,007,199,254,740,993");  // exact beyond 2^53
  EXPECT_EQ(decimal(std::int64_t{-1000}), "-1,000");
}

// One rule for every view: a figure that cannot be true for its kind shows as "--".
TEST(FormatTest, FiguresThatCannotBeTrueByKind) {
  struct Case {
    double value;
    const char* amount;
    const char* unsignedFigure;  // volumes, holdings and rates alike: never below 0
    const char* price;           // never below 0, and 0 is the gateway's "no price"
  };
  const Case cases[] = {
      {3143.5, "3,143.5", "3,143.5", "3,143.5"},
      {0, "0", "0", "--"},
      {-54, "-54", "--", "--"},
      {-0.00001, "0", "--", "--"},
      {0.00001, "0", "0", "0"},  // a price, however small, written to four places
      // the largest figure that can be true
      {1e15, "1,000,000,000,000,000", "1,000,000,000,000,000", "1,000,000,000,000,000"},
      {-1e15, "-1,000,000,000,000,000", "--", "--"},
      {1.5e15, "--", "--", "--"},
      {std::nan(""), "--", "--", "--"},
      {std::numeric_limits<double>::infinity(), "--", "--", "--"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    EXPECT_EQ(decimal(c.value).toStdString(), c.amount);
    EXPECT_EQ(decimal(c.value, FigureKind::price).toStdString(), c.price);
    EXPECT_EQ(decimal(c.value, FigureKind::volume).toStdString(), c.unsignedFigure);
    EXPECT_EQ(decimal(c.value, FigureKind::holding).toStdString(), c.unsignedFigure);
    EXPECT_EQ(decimal(c.value, FigureKind::rate).toStdString(), c.unsignedFigure);
  }
  // A part of a whole: a ratio from 0 to 1.
  const std::pair<double, const char*> shares[] = {
      {0, "0.00%"}, {0.625, "62.50%"}, {1, "100.00%"}, {-0.0001, "--"}, {1.0001, "--"}, {-12345.5, "--"},
  };
  for (const auto& [ratio, text] : shares) EXPECT_EQ(percent(ratio, FigureKind::share).toStdString(), text) << ratio;
  EXPECT_EQ(percent(-12345.5).toStdString(), "-1,234,550.00%") << "a change of any sign";
  EXPECT_EQ(compactDecimal(-540000).toStdString(), "-54万");
  EXPECT_EQ(compactDecimal(-540000, FigureKind::volume).toStdString(), "--");
  // A change in percent: signed as asked, never grouped, "--" when it cannot be true.
  const std::tuple<double, bool, const char*> changes[] = {
      {0.2857, true, "+0.29%"}, {0.004, true, "+0.00%"},     {-0.5, true, "-0.50%"},
      {1.25, false, "1.25%"},   {1234.5, false, "1234.50%"}, {std::nan(""), true, "--"},
  };
  for (const auto& [pct, plus, text] : changes) EXPECT_EQ(changePercentText(pct, plus).toStdString(), text) << pct;
  EXPECT_EQ(fixedDecimal(-0.125, 2), "-0.12");
  EXPECT_EQ(groupedInteger(std::numeric_limits<std::int64_t>::min()), "-9,223,372,036,854,775,808");
}

TEST(FormatTest, CompactAndPercent) {
  const std::pair<double, const char*> compact[] = {
      {1234, "1234"},
      {12345, "1.2万"},
      {123456, "12万"},
      {100000000, "1亿"},
      {123456789, "1.2亿"},
      {-23456, "-2.3万"},
      {1.5e12, "1.5万亿"},
      // Rounding carries into the next unit.
      {99999, "10万"},
      {9999.6, "1万"},
      {99'999'999, "1亿"},
      {-99'999'999, "-1亿"},
      {999'999'999'999, "1万亿"},
      {99'949'999, "9995万"},
      // The largest unit takes any count up to the largest figure that can be true.
      {1e15, "1000万亿"},
      {-1e15, "-1000万亿"},
      {1e16, "--"},
      {1.23456e17, "--"},
      {std::nan(""), "--"},
      {-std::numeric_limits<double>::infinity(), "--"},
  };
  const std::pair<double, const char*> percents[] = {
      {0.1234, "12.34%"},      {1, "100.00%"},       {0, "0.00%"},  {-0.05, "-5.00%"},
      {123.456, "12,345.60%"}, {std::nan(""), "--"}, {1e308, "--"},
  };
  for (const char* name : test::kNumberLocales) {
    test::ProcessLocale locale(name);
    for (const auto& [v, text] : compact) EXPECT_EQ(compactDecimal(v).toStdString(), text) << v;
    for (const auto& [v, text] : percents) EXPECT_EQ(percent(v).toStdString(), text) << v;
  }
}

// The test runs with TZ=UTC: the machine's zone is not the exchanges', whose clock (UTC+8) the
// texts follow.
TEST(FormatTest, EpochSecondsAndMilliseconds) {
  struct Case {
    std::int64_t value;
    const char* dateTime;
  } cases[] = {
      {0, "1970-01-01 08:00:00"},           {1700000000, "2023-11-15 06:13:20"}, {1700000000123, "2023-11-15 06:13:20"},
      {10000000000, "2286-11-21 01:46:40"},  // the limit itself is still seconds
      {10000000001, "1970-04-27 01:46:40"},  // one more is milliseconds
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value);
    EXPECT_EQ(dateTimeString(c.value), QString::fromUtf8(c.dateTime));
    EXPECT_EQ(dateString(c.value), QString::fromUtf8(c.dateTime).left(10));
    EXPECT_EQ(timeString(c.value), QString::fromUtf8(c.dateTime).mid(11, 5));
  }
  EXPECT_EQ(standardDateTimeText(dateTimeFromSeconds(1700000000123)), "2023-11-15 06:13:20.123");
  // A value too far back to count in milliseconds gives no text, not a wrapped-around date.
  EXPECT_EQ(dateString(std::numeric_limits<std::int64_t>::min()), "");
  EXPECT_EQ(dateTimeString(std::numeric_limits<std::int64_t>::min() / 1000 - 1), "");
}

TEST(FormatTest, ChangeColours) {
  const QColor hint(Qt::gray);
  EXPECT_EQ(kRiseColor.rgba(), 0xFFC15466u);
  EXPECT_EQ(kFallColor.rgba(), 0xFF4DAA90u);
  EXPECT_EQ(changeColor(std::nullopt, hint), hint);
  EXPECT_EQ(changeColor(0.0, hint), hint);
  EXPECT_EQ(changeColor(0.01, hint), kRiseColor);
  EXPECT_EQ(changeColor(-3.0, hint), kFallColor);
  EXPECT_EQ(changeColor(std::nan(""), hint), kFallColor);

  const double unknown = std::nan("");
  struct Case {
    double a, b, percent;
    QColor color;
  } cases[] = {
      {0, 5, unknown, hint},   // no reference price (the gateway's 0): no change is known
      {5, 0, unknown, hint},   // no current price
      {-5, 5, unknown, hint},  // a reference that cannot be true
      {5, 5, 0, kFallColor},   // unchanged
      {4, 5, 25, kRiseColor}, {5, 4, -20, kFallColor},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.a) + "->" + std::to_string(c.b));
    const Change r = calcChange(c.a, c.b, hint);
    if (std::isnan(c.percent))
      EXPECT_TRUE(std::isnan(r.percent)) << r.percent;
    else
      EXPECT_DOUBLE_EQ(r.percent, c.percent);
    EXPECT_EQ(r.color, c.color);
  }
  EXPECT_EQ(containerColor(true).rgba(), 0xFF1F2529u);
  EXPECT_EQ(containerColor(false).rgba(), 0xFFEFF4F9u);
  // Text colours stand out from the container they are written on, in either theme.
  for (bool dark : {false, true}) {
    SCOPED_TRACE(dark ? "dark" : "light");
    for (const QColor& text : {bodyTextColor(dark), titleTextColor(dark)})
      EXPECT_GT(std::abs(text.lightness() - containerColor(dark).lightness()), 100) << text.name().toStdString();
  }
  EXPECT_EQ(bodyTextColor(false).rgba(), 0xFF41474Du);
  EXPECT_EQ(bodyTextColor(true).rgba(), 0xFFC1C7CEu);
  EXPECT_EQ(titleTextColor(false).rgba(), 0xFF0B1D29u);
  EXPECT_EQ(titleTextColor(true).rgba(), 0xFFD2E5F5u);
}

}  // namespace
}  // namespace velkan
