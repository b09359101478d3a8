#pragma once
// One engine calculator, as the chart uses it: bars in, formulas parsed, series out.
//
//   Tarvine engine;                                   // a calculator of 65,536 bars
//   auto parsed = engine.parse("ma5: ma(close, 5);");
//   if (!parsed.index) show(parsed.diagnostics);       // never an exception
//   engine.calc(timeMs, close, high, low, open, vol);
//   std::vector<double> ma5 = engine.getValues(*parsed.index, "ma5");

#include <QByteArray>
#include <QList>
#include <QString>
#include <cstdint>
#include <optional>
#include <vector>

#include "tarvine_binding/bindings.h"

namespace velkan {

// One diagnostic of a failed parse; rows and columns are zero-based, columns in bytes.
struct Dignostic {
  int startLine = 0;
  int startColumn = 0;
  int endLine = 0;
  int endColumn = 0;
  QString message;

  // "(0,5 - 0,8): message"
  QString toString() const;
  bool operator==(const Dignostic&) const = default;
};

class Tarvine {
 public:
  static constexpr int64_t kCapacity = 65536;

  struct ParseResult {
    // The formula's index in the calculator; absent when the parse failed.
    std::optional<int64_t> index;
    // Why it failed: the engine's diagnostics, or one line saying the engine is unavailable.
    QList<Dignostic> diagnostics;
    // False when the engine gave no answer: the one diagnostic then says why and points nowhere.
    bool engineAnswered = true;
  };

  explicit Tarvine(NativeLibrary& library = NativeLibrary::shared());
  // Releases the calculator with every formula and series in it.
  ~Tarvine();
  Tarvine(const Tarvine&) = delete;
  Tarvine& operator=(const Tarvine&) = delete;

  // False when the library is missing or refused the calculator; every call then does nothing
  // and parse says why.
  bool available() const { return calculator_ >= 0; }
  QString errorString() const { return error_; }
  int64_t handle() const { return calculator_; }

  ParseResult parse(const QString& source);
  // Feeds one bar; a time equal to the newest bar's replaces that bar.
  void calc(int64_t timeMs, double close, double high, double low, double open, double vol);
  void reset();
  void delFormula(int64_t index);
  // Number of bars held: the bars fed, at most kCapacity.
  int64_t length();
  // The series `name` (UTF-8, in the engine's lower case) for every bar held, oldest first;
  // empty when the formula has no such series.
  std::vector<double> getValues(int64_t index, const QByteArray& name);
  // The newest value of the series; NaN when there is none.
  double getValue(int64_t index, const QByteArray& name);

  // A name folded to lower case exactly as the engine folds the names it stores.
  static QString lowerName(const QString& name);
  // The engine's answer to a parse: a whole decimal integer is the index; otherwise one row per
  // diagnostic with exactly five tab-separated fields (other rows are skipped), a field that is
  // not an integer reading 0.
  static ParseResult readParseResult(const QByteArray& answer);

 private:
  NativeLibrary& library_;
  int64_t calculator_ = -1;
  QString error_;
};

}  // namespace velkan
