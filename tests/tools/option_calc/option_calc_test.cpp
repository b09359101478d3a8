// The command-line front of the pricing library, run as a program on a table of input lines.

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "utils/option_price_cal/option_values.h"

namespace velkan::option_price_cal {
namespace {

// Holds the program's output split into lines, plus its exit code, which stays -1 when popen fails
// or the program does not exit normally.
struct Output {
  std::vector<std::string> lines;
  int status = -1;
};

// Feeds `input` to the program through a file and collects its output lines.
Output run(const std::string& input) {
  const auto dir = std::filesystem::temp_directory_path();
  // The process id in the file name keeps test processes running at the same time from sharing one
  // input file.
  const auto path = dir / ("option_calc_test_" + std::to_string(::getpid()) + ".csv");
  std::ofstream(path, std::ios::binary) << input;
  // Both paths are single-quoted so the shell passes each as one word, even if it holds spaces.
  const std::string command = "'" OPTION_CALC_PROGRAM "' < '" + path.string() + "'";
  Output result;
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return result;
  std::string text;
  std::array<char, 4096> buffer;
  // Reads the pipe in 4096-byte chunks until fread returns zero, so output of any length is kept.
  for (std::size_t n; (n = fread(buffer.data(), 1, buffer.size(), pipe)) > 0;) text.append(buffer.data(), n);
  const int status = pclose(pipe);
  // A program killed by a signal fails WIFEXITED and is reported as -1.
  result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  std::filesystem::remove(path);
  std::istringstream stream(text);
  // getline drops each newline, so a final newline adds no empty line at the end.
  for (std::string line; std::getline(stream, line);) result.lines.push_back(line);
  return result;
}

// Splits at every comma and keeps empty fields, so ",," gives three empty strings and a line with
// no comma gives one field.
std::vector<std::string> split(const std::string& line) {
  std::vector<std::string> fields;
  std::size_t start = 0;
  for (std::size_t comma; (comma = line.find(',', start)) != std::string::npos; start = comma + 1)
    fields.push_back(line.substr(start, comma - start));
  fields.push_back(line.substr(start));
  return fields;
}

// Every figure must read back as exactly the library's double; blank where it is not finite.
void expectFigures(const std::string& line, const char* type, double S, double K, double T, double P) {
  SCOPED_TRACE(line);
  const Values values = CalculateValue(type, S, K, T, P);
  const auto fields = split(line);
  ASSERT_EQ(fields.size(), 7u);
  for (int i = 0; i < 7; ++i) {
    if (!std::isfinite(values[i])) {
      EXPECT_EQ(fields[i], "") << i;
    } else {
      // Parsing must give back the exact double, so the program has to print enough digits for
      // each value to round-trip.
      EXPECT_EQ(std::strtod(fields[i].c_str(), nullptr), values[i]) << i;
    }
  }
}

TEST(OptionCalcTest, TableOfLines) {
  const Output result =
      run("call,100,100,0.5,5.876\n"
          "put, 3000 , 3100, 0.0821917808219178, 151.2\r\n"  // spaces and a CRLF ending
          "call,3000,3100,0.08\n"
          "CALL,100,100,0.5,5\n"
          "put,3000,3100,0.08,90\n"  // below the put's lower bound
          "\n"
          "call,3000,abc,0.08,40\n"
          "call,3,3.1,0.0027397260273972603,0.0012");  // no newline at the end
  // The blank line also gets its own output line, so eight input lines give eight output lines in
  // input order, with error lines in place.
  ASSERT_EQ(result.lines.size(), 8u);
  expectFigures(result.lines[0], "call", 100, 100, 0.5, 5.876);
  EXPECT_NEAR(std::strtod(result.lines[0].c_str(), nullptr), 0.2, 1e-4);
  expectFigures(result.lines[1], "put", 3000, 3100, 0.0821917808219178, 151.2);
  // The line has only four fields and must be reported as an error.
  EXPECT_EQ(result.lines[2].rfind("error: line 3: ", 0), 0u) << result.lines[2];
  EXPECT_EQ(result.lines[3], ",0,0,0,0,0,0");
  EXPECT_EQ(result.lines[4], ",,,,,,");
  EXPECT_EQ(result.lines[5].rfind("error: line 6: ", 0), 0u) << result.lines[5];
  EXPECT_EQ(result.lines[6].rfind("error: line 7: ", 0), 0u) << result.lines[6];
  EXPECT_NE(result.lines[6].find("abc"), std::string::npos);
  expectFigures(result.lines[7], "call", 3, 3.1, 0.0027397260273972603, 0.0012);
  // Any error line makes the exit code 1, while the clean run below must exit 0.
  EXPECT_EQ(result.status, 1);

  const Output clean = run("put,100,100,0.5,5.3773\n");
  ASSERT_EQ(clean.lines.size(), 1u);
  expectFigures(clean.lines[0], "put", 100, 100, 0.5, 5.3773);
  EXPECT_EQ(clean.status, 0);
}

}  // namespace
}  // namespace velkan::option_price_cal
