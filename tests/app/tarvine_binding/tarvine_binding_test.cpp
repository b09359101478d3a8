// The app's side of the formula engine: loading by path, parse results, series, the order of a
// bar's fields, and the calculator's release.
#include <gtest/gtest.h>

#include <cmath>

#include "tarvine_binding/tarvine.h"

namespace velkan {
namespace {

NativeLibrary& engine() {
  static EngineLibrary library({QStringLiteral(TARVINE_LIBRARY)});
  static NativeLibrary table(library);
  return table;
}

TEST(TarvineBindingTest, ParseHandsOutIndexesInOrderAndDiagnosticsForFailures) {
  Tarvine calc(engine());
  ASSERT_TRUE(calc.available()) << calc.errorString().toStdString();
  EXPECT_EQ(calc.parse("a := close;").index, 0);

  // A failed parse uses up its slot; its text names the place and the name.
  const Tarvine::ParseResult failed = calc.parse("a := closed;");
  EXPECT_FALSE(failed.index);
  ASSERT_EQ(failed.diagnostics.size(), 1);
  const Dignostic& d = failed.diagnostics[0];
  EXPECT_EQ(d.startLine, 0);
  EXPECT_EQ(d.startColumn, 5);
  EXPECT_EQ(d.endLine, 0);
  EXPECT_EQ(d.endColumn, 11);
  EXPECT_TRUE(d.message.contains("closed")) << d.message.toStdString();
  EXPECT_EQ(d.toString(), "(0,5 - 0,11): " + d.message);

  EXPECT_EQ(calc.parse("b := open;").index, 2);
}

TEST(TarvineBindingTest, ParseAnswerRows) {
  struct Case {
    const char* answer;
    std::optional<int64_t> index;
    QList<Dignostic> diagnostics;
  };
  const Case cases[] = {
      {"0", 0, {}},
      {"17", 17, {}},
      {"1\t2\t1\t4\tUnexpected ;\n", std::nullopt, {{1, 2, 1, 4, "Unexpected ;"}}},
      // Two rows; the empty piece after the last line feed is no row.
      {"0\t0\t0\t1\ta\n2\t3\t2\t5\tb\n", std::nullopt, {{0, 0, 0, 1, "a"}, {2, 3, 2, 5, "b"}}},
      // Rows of another width are skipped; a field that is not a number reads 0.
      {"0\t0\tx\n0\tx\t0\t1\tm\n0\t0\t0\t1\tm\textra\n", std::nullopt, {{0, 0, 0, 1, "m"}}},
      {"", std::nullopt, {}},
  };
  for (const Case& c : cases) {
    const Tarvine::ParseResult r = Tarvine::readParseResult(c.answer);
    EXPECT_EQ(r.index, c.index) << c.answer;
    EXPECT_EQ(r.diagnostics, c.diagnostics) << c.answer;
  }
}

TEST(TarvineBindingTest, SeriesComeBackOldestFirstAndUnknownNamesEmpty) {
  Tarvine calc(engine());
  const auto f = calc.parse("c: close;");
  ASSERT_TRUE(f.index);
  EXPECT_TRUE(calc.getValues(*f.index, "c").empty());  // no bar yet
  for (int i = 1; i <= 3; ++i) calc.calc(i * 60000, 10.0 * i, 11.0 * i, 9.0 * i, 10.0 * i, 100);
  EXPECT_EQ(calc.length(), 3);
  EXPECT_EQ(calc.getValues(*f.index, "c"), (std::vector<double>{10, 20, 30}));
  EXPECT_TRUE(calc.getValues(*f.index, "nothing").empty());
  EXPECT_TRUE(calc.getValues(*f.index + 7, "c").empty());
  EXPECT_EQ(calc.getValue(*f.index, "c"), 30);
  EXPECT_TRUE(std::isnan(calc.getValue(*f.index, "nothing")));

  // Deleting the formula leaves it without series; resetting forgets the bars.
  calc.delFormula(*f.index);
  EXPECT_TRUE(calc.getValues(*f.index, "c").empty());
  calc.reset();
  EXPECT_EQ(calc.length(), 0);
}

TEST(TarvineBindingTest, CalcPassesEachFieldToItsPlaceInTheEngine) {
  Tarvine calc(engine());
  const auto f = calc.parse("o: open; h: high; l: low; c: close; v: vol; t: time;");
  ASSERT_TRUE(f.index);
  // The binding's order is time, close, high, low, open, vol; the engine's open, high, low,
  // close, vol, time. Every field has a value of its own, so a swap shows.
  calc.calc(/*time*/ 1700000000123, /*close*/ 4, /*high*/ 5, /*low*/ 1, /*open*/ 2, /*vol*/ 3);
  const struct {
    const char* name;
    double value;
  } expected[] = {{"o", 2}, {"h", 5}, {"l", 1}, {"c", 4}, {"v", 3}, {"t", 1700000000123.0}};
  for (const auto& e : expected) EXPECT_EQ(calc.getValue(*f.index, e.name), e.value) << e.name;

  // The same time again replaces the forming bar.
  calc.calc(1700000000123, 6, 7, 1, 2, 4);
  EXPECT_EQ(calc.length(), 1);
  EXPECT_EQ(calc.getValue(*f.index, "c"), 6);
}

TEST(TarvineBindingTest, DestructionReleasesTheCalculator) {
  int64_t handle;
  {
    Tarvine calc(engine());
    handle = calc.handle();
    calc.parse("c: close;");
    calc.calc(1, 1, 1, 1, 1, 1);
    ASSERT_EQ(engine().ic_get_length(handle), 1);
  }
  // The handle names nothing any more; later calls on it are ignored by the engine.
  EXPECT_EQ(engine().ic_get_length(handle), 0);
  engine().ic_del_formula(handle, 0);
}

TEST(TarvineBindingTest, MissingLibraryIsAClearErrorNotACrash) {
  EngineLibrary missing({QStringLiteral("/nonexistent/libtarvine.so"), QStringLiteral("libtarvine-missing.so")});
  NativeLibrary table(missing);
  Tarvine calc(table);
  EXPECT_FALSE(calc.available());
  EXPECT_TRUE(calc.errorString().contains("/nonexistent/libtarvine.so")) << calc.errorString().toStdString();

  const Tarvine::ParseResult r = calc.parse("c: close;");
  EXPECT_FALSE(r.index);
  ASSERT_EQ(r.diagnostics.size(), 1);
  EXPECT_EQ(r.diagnostics[0].message, calc.errorString());
  calc.calc(1, 1, 1, 1, 1, 1);
  calc.reset();
  calc.delFormula(0);
  EXPECT_EQ(calc.length(), 0);
  EXPECT_TRUE(calc.getValues(0, "c").empty());
  EXPECT_TRUE(std::isnan(calc.getValue(0, "c")));
}

TEST(TarvineBindingTest, NamesFoldAsTheEngineFoldsThem) {
  EXPECT_EQ(Tarvine::lowerName("MA5"), "ma5");
  // Beyond ASCII too: the engine stores these names lower-cased the same way.
  EXPECT_EQ(Tarvine::lowerName(QString::fromUtf8("ÄΣ均线")), QString::fromUtf8("äσ均线"));

  Tarvine calc(engine());
  const auto f = calc.parse(QString::fromUtf8("ÄΣ: close;"));
  ASSERT_TRUE(f.index);
  calc.calc(1, 5, 5, 5, 5, 1);
  EXPECT_EQ(calc.getValue(*f.index, Tarvine::lowerName(QString::fromUtf8("ÄΣ")).toUtf8()), 5);
}

TEST(TarvineBindingTest, DefaultCandidatesLookBesideTheProgramFirst) {
  const QStringList candidates = EngineLibrary::defaultCandidates();
  ASSERT_FALSE(candidates.isEmpty());
  EXPECT_TRUE(candidates.last().endsWith("libtarvine.so"));
}

}  // namespace
}  // namespace velkan
