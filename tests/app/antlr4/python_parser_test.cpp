/*
 * Checks the generated Python parser and the error reporting built around it. One test pins the
 * rule names and the ATN layout, and another pins how the error strategy displays tokens in
 * messages. The rest feed whole scripts to pytest::issuesOf and compare the complete list of
 * issues it returns. In the expected issues, the first two numbers are the zero-based line and
 * column of the report, as the cases bear out. The expected-token sets are spelled out through
 * kStatementStart and kOperand.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Python3Lexer.h"
#include "Python3Parser.h"
#include "analyze_helper.h"

namespace {

using velkan::code::Issue;
using Issues = std::vector<Issue>;

// Statement starts, as the parser lists them where a statement may follow.
const std::string kStatementStart =
    "STRING, NUMBER, 'assert', 'async', 'await', 'break', 'class', 'continue', 'def', 'del', "
    "'False', 'for', 'from', 'global', 'if', 'import', 'lambda', 'match', 'None', 'nonlocal', "
    "'not', 'pass', 'raise', 'return', 'True', 'try', '_', 'while', 'with', 'yield', NEWLINE, "
    "NAME, '...', '*', '(', '[', '+', '-', '~', '{', '@'";
// The set the parser names where an operand is missing after an operator such as '='. Its braces
// are part of the string, unlike kStatementStart, which callers wrap in '{<EOF>, ' and '}'
// themselves.
const std::string kOperand =
    "{STRING, NUMBER, 'await', 'False', 'lambda', 'match', 'None', 'not', "
    "'True', '_', 'yield', NAME, '...', '*', '(', '[', '+', '-', '~', '{'}";

// Pins the 119 parser rules in order and the ATN they build.
TEST(Python3Parser, RuleNamesAndAtn) {
  const std::vector<std::string> expected = {"single_input",
                                             "file_input",
                                             "eval_input",
                                             "decorator",
                                             "decorators",
                                             "decorated",
                                             "async_funcdef",
                                             "funcdef",
                                             "parameters",
                                             "typedargslist",
                                             "tfpdef",
                                             "varargslist",
                                             "vfpdef",
                                             "stmt",
                                             "simple_stmts",
                                             "simple_stmt",
                                             "expr_stmt",
                                             "annassign",
                                             "testlist_star_expr",
                                             "augassign",
                                             "del_stmt",
                                             "pass_stmt",
                                             "flow_stmt",
                                             "break_stmt",
                                             "continue_stmt",
                                             "return_stmt",
                                             "yield_stmt",
                                             "raise_stmt",
                                             "import_stmt",
                                             "import_name",
                                             "import_from",
                                             "import_as_name",
                                             "dotted_as_name",
                                             "import_as_names",
                                             "dotted_as_names",
                                             "dotted_name",
                                             "global_stmt",
                                             "nonlocal_stmt",
                                             "assert_stmt",
                                             "compound_stmt",
                                             "async_stmt",
                                             "if_stmt",
                                             "while_stmt",
                                             "for_stmt",
                                             "try_stmt",
                                             "with_stmt",
                                             "with_item",
                                             "except_clause",
                                             "block",
                                             "match_stmt",
                                             "subject_expr",
                                             "star_named_expressions",
                                             "star_named_expression",
                                             "case_block",
                                             "guard",
                                             "patterns",
                                             "pattern",
                                             "as_pattern",
                                             "or_pattern",
                                             "closed_pattern",
                                             "literal_pattern",
                                             "literal_expr",
                                             "complex_number",
                                             "signed_number",
                                             "signed_real_number",
                                             "real_number",
                                             "imaginary_number",
                                             "capture_pattern",
                                             "pattern_capture_target",
                                             "wildcard_pattern",
                                             "value_pattern",
                                             "attr",
                                             "name_or_attr",
                                             "group_pattern",
                                             "sequence_pattern",
                                             "open_sequence_pattern",
                                             "maybe_sequence_pattern",
                                             "maybe_star_pattern",
                                             "star_pattern",
                                             "mapping_pattern",
                                             "items_pattern",
                                             "key_value_pattern",
                                             "double_star_pattern",
                                             "class_pattern",
                                             "positional_patterns",
                                             "keyword_patterns",
                                             "keyword_pattern",
                                             "test",
                                             "test_nocond",
                                             "lambdef",
                                             "lambdef_nocond",
                                             "or_test",
                                             "and_test",
                                             "not_test",
                                             "comparison",
                                             "comp_op",
                                             "star_expr",
                                             "expr",
                                             "atom_expr",
                                             "atom",
                                             "name",
                                             "testlist_comp",
                                             "trailer",
                                             "subscriptlist",
                                             "subscript_",
                                             "sliceop",
                                             "exprlist",
                                             "testlist",
                                             "dictorsetmaker",
                                             "classdef",
                                             "arglist",
                                             "argument",
                                             "comp_iter",
                                             "comp_for",
                                             "comp_if",
                                             "encoding_decl",
                                             "yield_expr",
                                             "yield_arg",
                                             "strings"};
  // Keeps the list length in step with the 119 rules the loop below walks.
  ASSERT_EQ(expected.size(), 119u);

  // The parser needs a token source to be built; an empty input is enough, since no parse runs.
  antlr4::ANTLRInputStream input("");
  Python3Lexer lexer(&input);
  antlr4::CommonTokenStream tokens(&lexer);
  Python3Parser parser(&tokens);
  EXPECT_EQ(parser.getRuleNames(), expected);
  // Parser and lexer must agree on the 102 token types.
  EXPECT_EQ(parser.getVocabulary().getMaxTokenType(), 102u);
  const antlr4::atn::ATN& atn = parser.getATN();
  EXPECT_EQ(atn.maxTokenType, 102u);
  // Rule r's start state is numbered 2r: rule 0 at 0, rule 1 at 2, rule 118 at 236.
  for (size_t r = 0; r < 119; ++r) EXPECT_EQ(atn.ruleToStartState[r]->stateNumber, 2 * r) << r;
  // Pinned so that an accidental change of a rule shows.
  EXPECT_EQ(atn.states.size(), 1435u);
}

// Shows tokens as the run time's default strategy does, except for empty texts.
class DisplayProbe : public Python3ErrorStrategy {
 public:
  using Python3ErrorStrategy::getTokenErrorDisplay;
};

// Checks how tokens appear in error messages: ordinary, whitespace, end-of-input, empty and
// missing tokens.
TEST(Python3Parser, TokenDisplayInMessages) {
  // Built in an immediately called lambda because unique_ptr can only be moved, while an
  // initializer list's elements are const and would have to be copied.
  const std::vector<std::tuple<const char*, std::unique_ptr<antlr4::Token>, std::string>> cases = [] {
    std::vector<std::tuple<const char*, std::unique_ptr<antlr4::Token>, std::string>> out;
    // A CommonToken given only a type and a text.
    auto token = [](size_t type, const std::string& text) { return std::make_unique<antlr4::CommonToken>(type, text); };
    out.emplace_back("name", token(Python3Lexer::NAME, "x"), "'x'");
    // Control characters are escaped inside the quotes, so a CRLF followed by a tab shows as
    // \r\n\t.
    out.emplace_back("line break and tab", token(Python3Lexer::NEWLINE, "\r\n\t"), "'\\r\\n\\t'");
    out.emplace_back("end of input", token(antlr4::Token::EOF, "<EOF>"), "'<EOF>'");
    // An EOF without any text still shows as '<EOF>'.
    out.emplace_back("end of input without text", token(antlr4::Token::EOF, ""), "'<EOF>'");
    // Any other empty text shows as two bare quotes, which is how DEDENT appears in the syntax
    // error messages below.
    out.emplace_back("empty text", token(Python3Lexer::DEDENT, ""), "''");
    // A null token gives the unquoted placeholder.
    out.emplace_back("no token", nullptr, "<no Token>");
    return out;
  }();
  // The probe is used without a parser; getTokenErrorDisplay is called with the token alone.
  DisplayProbe probe;
  for (const auto& [name, token, shown] : cases) EXPECT_EQ(probe.getTokenErrorDisplay(token.get()), shown) << name;
}

// One script and the exact issues expected from it; an empty list means the script must parse with
// no report.
struct Case {
  const char* name;
  std::string text;
  Issues expected;
};

// Compares each case's whole issue list, order included, and labels failures with the case name.
void runCases(const std::vector<Case>& cases) {
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(pytest::issuesOf(c.text), c.expected);
  }
}

// Scripts that must produce no issue. They cover empty and comment-only input, input without a
// final break even inside a block, and match and _ used as plain names. They also cover every
// match pattern form, tabs and spaces reaching the same width, brackets spanning lines, all binary
// operator levels with and without spaces, and a broad mix of statements, decorators, async forms
// and comprehensions.
TEST(Python3Parser, ValidScripts) {
  runCases({
      {"empty", "", {}},
      {"only line breaks", "\n\n\r\n\n", {}},
      {"no line break at the end", "x = 1", {}},
      {"block without a line break at the end", "if x:\n    y = 1", {}},
      {"comment without a line break at the end of a block", "while x:\n    y = 1  # done", {}},
      {"only comments", "# one\n   # two\n#three", {}},
      {"match and _ as names", "match = 1\n_ = match + 1\nprint(match, _)\nmatch.x = _.y\n", {}},
      {"match statement with every pattern kind",
       "match command:\n"
       "    case Point(x=0, y=_):\n        pass\n"
       "    case Point(1, 2, z=3,):\n        pass\n"
       "    case {\"action\": a, 1: b, **rest}:\n        pass\n"
       "    case {}:\n        pass\n"
       "    case [1, 2, *others]:\n        pass\n"
       "    case (first, *_, last):\n        pass\n"
       "    case 1 | 2.5 | 3 + 4j | -5 - 6j | \"text\" b\"bytes\" | None | True | False:\n"
       "        pass\n"
       "    case Color.RED | mod.Color.GREEN:\n        pass\n"
       "    case (inner) as whole if whole > 1:\n        pass\n"
       "    case x, y:\n        pass\n"
       "    case _:\n        pass\n",
       {}},
      {"negative literal pattern", "match x:\n    case -1:\n        pass\n", {}},
      {"match subject tuple", "match a, *b:\n    case [*_]: pass\n", {}},
      {"match subject tuples with trailing commas",
       "match a,:\n    case _: pass\nmatch *a, b, c,:\n    case _: pass\n",
       {}},
      {"tabs and spaces", "if x:\n\ty = 1\n        z = 2\nelse:\n  \tw = 3\n", {}},
      {"brackets over lines", "x = [1,\n  2,\n        3]\nf(a,\nb)\nd = {'k':\n   (1,\n2)}\n", {}},
      {"every operator level", "x = -a ** b * c @ d / e % f // g + h - i << j >> k & l ^ m | ~n\n", {}},
      {"operators without spaces", "x=a|b^c&d<<e>>f+g-h*i@j/k%l//m**-n\n", {}},
      {"statements of the language",
       "import a.b as c, d\nfrom ..e import (f as g, h,)\nfrom . import *\n"
       "@dec.x(1)\nclass K(B, metaclass=M):\n    '''doc'''\n    x: int = 3\n"
       "    async def f(self, a, b=1, *args, c, d=2, **kw) -> None:\n"
       "        global q\n        nonlocal r\n        async with a as b, c:\n            await z\n"
       "        async for i in y:\n            yield i\n        return [j async for j in k if j]\n"
       "def g(*, a): pass\nlambda x, *y, **z: (x, y, z)\n"
       "try:\n    raise E from e\nexcept (A, B) as err:\n    del x[1:2:3], y.z\n"
       "else:\n    assert x, 'msg'\nfinally:\n    pass\n"
       "while not a is not b in c not in d:\n    break\nelse:\n    continue\n"
       "x = yield from y\na, *b = c if d else e\nx += 1; y <<= 2;\n"
       "s = {**a, 'b': 1}\nt = {*a, b}\nu = {k: v for k, v in w}\nv = f(*a, **b, c=1)\n"
       "w = x[::2, ...]\n",
       {}},
  });
}

// Scripts and the exact issues they must produce. 'case' is rejected as a name, unlike 'match'. A
// break shows as '\n' and a DEDENT as ''. An unclosed bracket swallows the lines after it, so only
// errors on its own line remain beside its report. Indenting to a width no open block has gives
// the lexer's unindent message, then parser reports. Inside a class body, the expected set is
// kStatementStart with NEWLINE cut out at ', NEWLINE' and DEDENT put in front.
TEST(Python3Parser, SyntaxErrors) {
  runCases({
      {"case as a name", "case = 3\n", {{0, 0, "mismatched input 'case' expecting {<EOF>, " + kStatementStart + "}"}}},
      {"match subject without commas",
       "match a b:\n    case _: pass\n",
       {{0, 8, "extraneous input 'b' expecting ':'"}}},
      {"error on the third line", "a = 1\nb = 2\nc = )\n", {{2, 4, "mismatched input ')' expecting " + kOperand}}},
      {"operator at a line break",
       "x = 1 +\ny = 2\n",
       {{0, 7,
         "extraneous input '\\n' expecting {STRING, NUMBER, 'await', 'False', 'match', "
         "'None', 'True', '_', NAME, '...', '(', '[', '+', '-', '~', '{'}"}}},
      {"error at the end of input, no block open",
       "x = 1 + \\",
       {{1, 0,
         "mismatched input '<EOF>' expecting {STRING, NUMBER, 'await', 'False', 'match', 'None', 'True', '_', NAME, "
         "'...', '(', '[', '+', '-', '~', '{'}"}}},
      {"block expected", "if x:\n", {{1, 0, "mismatched input '\\n' expecting INDENT"}}},
      {"one report per resynchronisation",
       "def f(:)\n    pass\nx = = 1\ny = 2\n",
       {{0, 6, "extraneous input ':' expecting {'match', '_', NAME, '*', ')', '**'}"},
        {0, 8, "mismatched input '\\n' expecting {':', '->'}"},
        // The definition has no block: its indentation and the end of it are out of place.
        {0, 8, "extraneous input '    ' expecting {<EOF>, " + kStatementStart + "}"},
        {1, 8, "extraneous input '' expecting {<EOF>, " + kStatementStart + "}"},
        {2, 4, "extraneous input '=' expecting " + kOperand}}},
      // A bracket never closed takes the line breaks after it: what the parser reports below
      // its line gives way to the bracket's own report.
      {"unclosed bracket before further errors",
       "def f(:\n    pass\nx = = 1\ny = 2\n",
       {{0, 5, "'(' was never closed"}, {0, 6, "mismatched input ':' expecting {'match', '_', NAME, '*', ')', '**'}"}}},
      {"closing bracket in a block",
       "class A:\n    def f(self):\n        return\n    )\n",
       {{3, 4,
         "extraneous input ')' expecting {DEDENT, " + kStatementStart.substr(0, kStatementStart.find(", NEWLINE")) +
             ", NAME, '...', '*', '(', '[', '+', '-', '~', '{', '@'}"}}},
      {"dedent to an unknown width, then an indent",
       "if x:\n    y\n  z\n  w\n",
       {{2, 0, "unindent does not match any outer indentation level"},
        {2, 3, "extraneous input '  ' expecting {<EOF>, " + kStatementStart + "}"},
        {3, 3, "extraneous input '' expecting {<EOF>, " + kStatementStart + "}"}}},
      {"dedent shows as an empty text",
       "if x:\n    for i in y\n",
       {{1, 14, "missing ':' at '\\n'"}, {1, 14, "mismatched input '' expecting INDENT"}}},
      {"unclosed bracket in a block", "if x:\n    z = [1,\n", {{1, 8, "'[' was never closed"}}},
  });
}

}  // namespace
