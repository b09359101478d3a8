#include "tarvine.h"

#include <QStringList>
#include <cstring>

#include "calculator/lower.h"

namespace velkan {
namespace {

// A whole result text that is a decimal integer is a formula index.
std::optional<int64_t> readIndex(const QByteArray& text) {
  if (text.isEmpty()) return std::nullopt;
  bool ok = false;
  const qlonglong value = text.toLongLong(&ok, 10);
  if (!ok) return std::nullopt;
  return value;
}

// A field that is not a decimal integer reads 0 rather than dropping the row.
int field(const QString& text) {
  bool ok = false;
  const int value = text.toInt(&ok, 10);
  return ok ? value : 0;
}

// One row per diagnostic: start row, start column, end row, end column and message, separated by
// tabs; rows without exactly five fields (the empty one after the last line feed) are skipped.
QList<Dignostic> readDiagnostics(const QString& text) {
  QList<Dignostic> out;
  for (const QString& row : text.split(QLatin1Char('\n'))) {
    const QStringList fields = row.split(QLatin1Char('\t'));
    if (fields.size() != 5) continue;
    out.append(Dignostic{field(fields[0]), field(fields[1]), field(fields[2]), field(fields[3]), fields[4]});
  }
  return out;
}

}  // namespace

QString Dignostic::toString() const {
  return QStringLiteral("(%1,%2 - %3,%4): %5").arg(startLine).arg(startColumn).arg(endLine).arg(endColumn).arg(message);
}

Tarvine::Tarvine(NativeLibrary& library) : library_(library) {
  calculator_ = library_.ic_new_calculator(kCapacity);
  if (calculator_ < 0) {
    error_ = library_.errorString();
    if (error_.isEmpty()) error_ = QStringLiteral("formula engine refused a calculator of %1 bars").arg(kCapacity);
    calculator_ = -1;
  }
}

Tarvine::~Tarvine() {
  if (calculator_ >= 0) library_.ic_del_calculator(calculator_);
}

Tarvine::ParseResult Tarvine::parse(const QString& source) {
  const QByteArray code = source.toUtf8();
  char* answer = available() ? library_.ic_parse(calculator_, code.constData()) : nullptr;
  if (!answer) {
    // No calculator (or no memory left in the engine): no index, and a line saying why, so that
    // the pane shows it instead of nothing.
    const QString why = error_.isEmpty() ? QStringLiteral("formula engine unavailable") : error_;
    ParseResult result;
    result.diagnostics.append(Dignostic{0, 0, 0, 0, why});
    result.engineAnswered = false;
    return result;
  }
  const QByteArray text(answer);
  library_.ic_free(answer);
  return readParseResult(text);
}

Tarvine::ParseResult Tarvine::readParseResult(const QByteArray& answer) {
  ParseResult result;
  result.index = readIndex(answer);
  if (!result.index) result.diagnostics = readDiagnostics(QString::fromUtf8(answer));
  return result;
}

void Tarvine::calc(int64_t timeMs, double close, double high, double low, double open, double vol) {
  if (available()) library_.ic_calc(calculator_, open, high, low, close, vol, static_cast<double>(timeMs));
}

void Tarvine::reset() {
  if (available()) library_.ic_reset(calculator_);
}

void Tarvine::delFormula(int64_t index) {
  if (available()) library_.ic_del_formula(calculator_, index);
}

int64_t Tarvine::length() { return available() ? library_.ic_get_length(calculator_) : 0; }

std::vector<double> Tarvine::getValues(int64_t index, const QByteArray& name) {
  if (!available()) return {};
  double* block = library_.ic_get_values(calculator_, index, name.constData());
  if (!block) return {};
  const int64_t n = library_.ic_get_length(calculator_);
  std::vector<double> out(static_cast<size_t>(n > 0 ? n : 0));
  if (!out.empty()) std::memcpy(out.data(), block, out.size() * sizeof(double));
  library_.ic_free(block);
  return out;
}

double Tarvine::getValue(int64_t index, const QByteArray& name) {
  return available() ? library_.ic_get_value(calculator_, index, name.constData())
                     : std::numeric_limits<double>::quiet_NaN();
}

QString Tarvine::lowerName(const QString& name) {
  const QByteArray utf8 = name.toUtf8();
  return QString::fromStdString(::tarvine::toLowerUtf8(std::string_view(utf8.constData(), size_t(utf8.size()))));
}

}  // namespace velkan
