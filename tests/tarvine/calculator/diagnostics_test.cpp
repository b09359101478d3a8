#include <gtest/gtest.h>

#include <span>
#include <string>
#include <vector>

#include "engine_fixture.h"

namespace {

using tarvine_test::diagnosticsText;

struct Case {
  const char* text;
  const char* want;  // one "row,col-row,col message" line per diagnostic; empty when valid
};

// Each text parsed by a calculator of its own: its diagnostics are the wanted ones, and it is
// rejected exactly when there are any.
void expectDiagnostics(std::span<const Case> cases) {
  for (const Case& c : cases) {
    calculator::Calculator calc(10);
    const calculator::ParseResult r = calc.parse(c.text);
    EXPECT_EQ(diagnosticsText(r.diagnostics), c.want) << c.text;
    EXPECT_EQ(r.index == -1, std::string(c.want) != "") << c.text;
  }
}

TEST(DiagnosticsTest, TextsAndPositions) {
  const Case cases[] = {
      // names and functions
      {"a := foo + 1;", "0,5-0,8 Undefined varible foo\n"},
      {"a := Foo(close);", "0,5-0,8 Undefined function foo\n"},
      {"a := ma(close, xx);", "0,15-0,17 Undefined varible xx\n"},
      {"a := zz(close, XX);", "0,15-0,17 Undefined varible XX\n0,5-0,7 Undefined function zz\n"},
      {"a := a + 1;", "0,5-0,6 Undefined varible a\n"},
      {"a := 1; a := a + 1;", ""},
      {"Ma5 := 1; b := Ma5 + mA5;", ""},
      {"b := Ma5;", "0,5-0,8 Undefined varible Ma5\n"},
      {"a := b + c * d;", "0,5-0,6 Undefined varible b\n0,9-0,10 Undefined varible c\n0,13-0,14 Undefined varible d\n"},
      {"a := 1;\nb := q;\n", "1,5-1,6 Undefined varible q\n"},
      {"中 := 1; b := 中 + x;", "0,21-0,22 Undefined varible x\n"},
      {"a := 中;", "0,5-0,8 Undefined varible 中\n"},
      {"VARIABLE: x := 5; b := x;", "0,23-0,24 Undefined varible x\n"},
      // errors at statement level
      {"1;", "0,0-0,2 Unexpected 1;\n"},
      {"a + b;", "0,0-0,6 Unexpected a + b;\n"},
      {"VARIABLE: x;", "0,0-0,12 Unexpected VARIABLE: x;\n"},
      {"variable:=1;", "0,0-0,12 Unexpected variable:=1;\n"},
      {"a := 1; #m[1] AS n;", "0,18-0,19 Unexpected ;\n"},
      {"a := close + ;", "0,11-0,12 Unexpected +\n"},
      {"a := b.;", "0,5-0,6 Undefined varible b\n0,6-0,7 Unexpected .\n"},
      // errors inside a value
      {"a := 1 +* 2;", "0,7-0,8 Unexpected +\n"},
      {"a := -;", "0,6-0,6 Missing number_literal\n"},
      // the "," part, executions, imports, export blocks and comments are not checked
      {"a := close, buy;", ""},
      {"a := close, zz(yy);", ""},
      {"x > y, buy;", ""},
      {"x; f(x);", ""},
      {"a + 1, b;", ""},
      {"#m[1, 2] AS n", ""},
      {"#EXPORT e a := zz; b; #END", ""},
      {"a := b + /* note */ 1;", "0,5-0,6 Undefined varible b\n"},
      {"a := ma(close /* c */, 5); // tail", ""},
      {"/* lead */ a := close;", ""},
      {"", ""},
      // a missing ";" after the last statement is repaired silently
      {"a := close; b := open", ""},
      {"and := 1; or := and; as := or; variable := as;", ""},
  };
  expectDiagnostics(cases);
}

// Repairs that the walk over values would pass by: each must still reject the formula.
TEST(DiagnosticsTest, RepairsOutsideValuesStillReject) {
  const Case cases[] = {
      {"a := .5;", "0,5-0,6 Unexpected .\n"},
      {"a := ma(close, );", "0,13-0,14 Unexpected ,\n"},
      {"a := ma(close,);", "0,13-0,14 Unexpected ,\n"},
      {"a := (close;", "0,11-0,11 Missing )\n"},
      {"#EXPORT e f(x); #END", "0,11-0,14 Unexpected (x)\n"},
      // an error that the walk already reports is not reported twice, and one it passes by is
      // reported besides what it found
      {"a := f(x, );", "0,7-0,8 Undefined varible x\n0,5-0,6 Undefined function f\n0,8-0,9 Unexpected ,\n"},
  };
  for (const Case& c : cases) {
    calculator::Calculator calc(10);
    const calculator::ParseResult r = calc.parse(c.text);
    EXPECT_EQ(diagnosticsText(r.diagnostics), c.want) << c.text;
    EXPECT_EQ(r.index, -1) << c.text;
  }
}

// Every diagnostic of a formula at once: a syntax error that the walk over the values passes by
// is reported together with the unknown names it found, not only after they have been fixed.
TEST(DiagnosticsTest, EveryDiagnosticAtOnce) {
  const Case cases[] = {
      {"A: MA(CLOSE 5); B: ZZ;", "0,19-0,21 Undefined varible ZZ\n0,12-0,13 Unexpected 5\n"},
      {"A: MA(CLOSE 5);\nB: ZZ + YY;",
       "1,3-1,5 Undefined varible ZZ\n1,8-1,10 Undefined varible YY\n0,12-0,13 Unexpected 5\n"},
      {"A: MA(CLOSE 5); B: MA(OPEN, );", "0,12-0,13 Unexpected 5\n0,26-0,27 Unexpected ,\n"},
      {"A: MA(CLOSE 5); B: 1 +* 2;", "0,12-0,13 Unexpected 5\n0,21-0,22 Unexpected +\n"},
      {"A: MA(CLOSE, 5); B: 1 +* 2;", "0,22-0,23 Unexpected +\n"},
      {"A: MA(CLOSE, 5); B: ZZ;", "0,20-0,22 Undefined varible ZZ\n"},
      {"A: MA(CLOSE, 5); B: A * 2;", ""},
  };
  expectDiagnostics(cases);
}

// The bar inputs are shared by every formula of a calculator: no formula may assign them, under
// any operator and in any case the names are folded from.
TEST(DiagnosticsTest, BarInputsAreReadOnly) {
  const Case cases[] = {
      {"CLOSE: CLOSE*2;", "0,0-0,5 Read-only variable CLOSE\n"},
      {"open := 1;", "0,0-0,4 Read-only variable open\n"},
      {"High .. low;", "0,0-0,4 Read-only variable High\n"},
      {"LoW ^^ 0;", "0,0-0,3 Read-only variable LoW\n"},
      {"a : close;\n  vol : a + nothing;", "1,2-1,5 Read-only variable vol\n1,12-1,19 Undefined varible nothing\n"},
      {"TİME : 0;", "0,0-0,5 Read-only variable TİME\n"},  // İ folds to i
      {"x := 1; time := x, buy;", "0,8-0,12 Read-only variable time\n"},
      // Other series whose names merely resemble an input are the formula's own.
      {"closed := close; VARIABLE: close := 1; Close2 : open;", ""},
      {"#EXPORT e close := 1; #END", ""},
  };
  expectDiagnostics(cases);
  // A series fed from outside is shared in the same way.
  calculator::Calculator calc(10);
  calc.addPreVariable("ext");
  EXPECT_EQ(diagnosticsText(calc.parse("EXT : ext + 1;").diagnostics), "0,0-0,3 Read-only variable EXT\n");
}

TEST(DiagnosticsTest, DeepNestingIsRefusedNotOverflowed) {
  for (const std::string& open : {std::string("("), std::string("-"), std::string("abs(")}) {
    std::string text = "a := ";
    const int depth = 20000;
    for (int i = 0; i < depth; ++i) text += open;
    text += "1";
    if (open != "-")
      for (int i = 0; i < depth; ++i) text += ")";
    text += ";";
    calculator::Calculator calc(10);
    const calculator::ParseResult r = calc.parse(text);
    ASSERT_EQ(r.diagnostics.size(), 1u) << open;
    EXPECT_EQ(r.diagnostics[0].message.rfind("Unexpected ", 0), 0u);
  }
  // Nesting within the limit is evaluated as usual.
  tarvine_test::Engine e;
  std::string text = "a := ";
  for (int i = 0; i < 100; ++i) text += "(";
  text += "close";
  for (int i = 0; i < 100; ++i) text += ")";
  const int64_t f = e.parse(text + ";");
  e.feed({1, 2, 0.5, 1.5, 10, 1});
  EXPECT_EQ(e.value(f, "a"), 1.5);
}

TEST(DiagnosticsTest, StatementsAndChartVariables) {
  calculator::Calculator calc(10);
  const calculator::ParseResult r = calc.parse("a := close + 1; b : a * 2; c .. 1; d ^^ 2; b : open, sell;");
  ASSERT_TRUE(r.diagnostics.empty());
  const calculator::AST* ast = calc.formula(r.index);
  ASSERT_EQ(ast->statements().size(), 5u);
  std::vector<std::string> ops;
  for (const auto& s : ast->statements()) ops.push_back(s.op);
  EXPECT_EQ(ops, (std::vector<std::string>{":=", ":", "..", "^^", ":"}));
  ASSERT_EQ(ast->chartVariables().size(), 2u);
  EXPECT_EQ(ast->chartVariables()[0]->name(), "b");
  EXPECT_EQ(ast->chartVariables()[1], ast->chartVariables()[0]);
  ASSERT_TRUE(ast->statements()[4].execution);
  EXPECT_EQ(*ast->statements()[4].execution, "sell");
  EXPECT_FALSE(ast->statements()[0].execution);
  for (const char* name : {"open", "high", "low", "close", "vol", "time", "a", "b", "c", "d"})
    EXPECT_TRUE(ast->variables().count(name)) << name;
  EXPECT_EQ(ast->code(), "a := close + 1; b : a * 2; c .. 1; d ^^ 2; b : open, sell;");
}

TEST(DiagnosticsTest, GlobalVariableIsNamedByItsWholeText) {
  calculator::Calculator calc(10);
  const calculator::ParseResult r = calc.parse("VARIABLE: Xy := 5;");
  ASSERT_TRUE(r.diagnostics.empty());
  EXPECT_TRUE(calc.formula(r.index)->variables().count("variable: xy"));
}

TEST(DiagnosticsTest, NewAstWithoutInputsMakesItsOwn) {
  calculator::AST ast;
  for (const char* name : {"open", "high", "low", "close", "vol", "time"}) {
    ASSERT_TRUE(ast.variable(name));
    EXPECT_FALSE(ast.variable(name)->hasRing());
  }
}

}  // namespace
