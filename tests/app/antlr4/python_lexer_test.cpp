/*
 * Pins down the generated Python lexer: its token vocabulary, rule list and ATN size, the token
 * streams and texts it yields for small scripts, the indentation-width rule of its base class, and
 * that the start-state cache and the shared DFA reset leave its output unchanged. Most tests go
 * through lex. It runs a fresh lexer over a string with error listeners removed, drains it with
 * CommonTokenStream::fill and turns each token into a Tok of symbolic name, text and line; names
 * then strips those down to the names alone. fullTokens does the same work with each token's
 * toString form for any lexer type, so the cached and uncached lexers can be compared token for
 * token.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "Python3Lexer.h"

namespace {

// One lexed token as the tests compare it; the defaulted equality checks name, text and line
// together, so an expected Tok pins all three at once.
struct Tok {
  std::string name;
  std::string text;
  size_t line = 0;
  bool operator==(const Tok&) const = default;
};

// Lets gtest print Tok values in failure messages; PrintToString quotes and escapes the text, so
// whitespace tokens such as an INDENT of four spaces or a NEWLINE stay visible.
std::ostream& operator<<(std::ostream& os, const Tok& t) {
  return os << t.name << "(" << ::testing::PrintToString(t.text) << ")@" << t.line;
}

// Runs the whole input through a fresh lexer and returns every token, the final EOF included. With
// the error listeners removed, unmatched characters print nothing to the console and still arrive
// as tokens such as UNKNOWN_CHAR. fill() pulls tokens until EOF, so the vector is complete before
// it is read.
std::vector<Tok> lex(const std::string& text) {
  antlr4::ANTLRInputStream input(text);
  Python3Lexer lexer(&input);
  lexer.removeErrorListeners();
  antlr4::CommonTokenStream tokens(&lexer);
  tokens.fill();
  std::vector<Tok> out;
  for (antlr4::Token* t : tokens.getTokens()) {
    // EOF is named directly rather than through the vocabulary; every other type is looked up by
    // symbolic name, so tests compare against names such as NAME or INDENT rather than numbers.
    const std::string name =
        t->getType() == antlr4::Token::EOF ? "EOF" : std::string(lexer.getVocabulary().getSymbolicName(t->getType()));
    out.push_back({name, t->getText(), t->getLine()});
  }
  return out;
}

// Keeps only the names, for cases where texts and lines are not under test.
std::vector<std::string> names(const std::vector<Tok>& toks) {
  std::vector<std::string> out;
  for (const auto& t : toks) out.push_back(t.name);
  return out;
}

using Names = std::vector<std::string>;

// Checks each of the 102 token types against its expected symbolic name and its expected literal
// name.
TEST(Python3Lexer, VocabularyMatchesTheTokenTable) {
  // Indexed by type minus one: type 1 is INDENT and type 102 is UNKNOWN_CHAR.
  const Names symbolic = {"INDENT",
                          "DEDENT",
                          "STRING",
                          "NUMBER",
                          "INTEGER",
                          "AND",
                          "AS",
                          "ASSERT",
                          "ASYNC",
                          "AWAIT",
                          "BREAK",
                          "CASE",
                          "CLASS",
                          "CONTINUE",
                          "DEF",
                          "DEL",
                          "ELIF",
                          "ELSE",
                          "EXCEPT",
                          "FALSE",
                          "FINALLY",
                          "FOR",
                          "FROM",
                          "GLOBAL",
                          "IF",
                          "IMPORT",
                          "IN",
                          "IS",
                          "LAMBDA",
                          "MATCH",
                          "NONE",
                          "NONLOCAL",
                          "NOT",
                          "OR",
                          "PASS",
                          "RAISE",
                          "RETURN",
                          "TRUE",
                          "TRY",
                          "UNDERSCORE",
                          "WHILE",
                          "WITH",
                          "YIELD",
                          "NEWLINE",
                          "NAME",
                          "STRING_LITERAL",
                          "BYTES_LITERAL",
                          "DECIMAL_INTEGER",
                          "OCT_INTEGER",
                          "HEX_INTEGER",
                          "BIN_INTEGER",
                          "FLOAT_NUMBER",
                          "IMAG_NUMBER",
                          "DOT",
                          "ELLIPSIS",
                          "STAR",
                          "OPEN_PAREN",
                          "CLOSE_PAREN",
                          "COMMA",
                          "COLON",
                          "SEMI_COLON",
                          "POWER",
                          "ASSIGN",
                          "OPEN_BRACK",
                          "CLOSE_BRACK",
                          "OR_OP",
                          "XOR",
                          "AND_OP",
                          "LEFT_SHIFT",
                          "RIGHT_SHIFT",
                          "ADD",
                          "MINUS",
                          "DIV",
                          "MOD",
                          "IDIV",
                          "NOT_OP",
                          "OPEN_BRACE",
                          "CLOSE_BRACE",
                          "LESS_THAN",
                          "GREATER_THAN",
                          "EQUALS",
                          "GT_EQ",
                          "LT_EQ",
                          "NOT_EQ_1",
                          "NOT_EQ_2",
                          "AT",
                          "ARROW",
                          "ADD_ASSIGN",
                          "SUB_ASSIGN",
                          "MULT_ASSIGN",
                          "AT_ASSIGN",
                          "DIV_ASSIGN",
                          "MOD_ASSIGN",
                          "AND_ASSIGN",
                          "OR_ASSIGN",
                          "XOR_ASSIGN",
                          "LEFT_SHIFT_ASSIGN",
                          "RIGHT_SHIFT_ASSIGN",
                          "POWER_ASSIGN",
                          "IDIV_ASSIGN",
                          "SKIP_",
                          "UNKNOWN_CHAR"};
  // Literal names of types 6 to 43 in order, 38 entries: type 6 (AND) is 'and' and type 43 (YIELD)
  // is 'yield'.
  const Names keywords = {"and",      "as",   "assert",   "async", "await",  "break",  "case",  "class",
                          "continue", "def",  "del",      "elif",  "else",   "except", "False", "finally",
                          "for",      "from", "global",   "if",    "import", "in",     "is",    "lambda",
                          "match",    "None", "nonlocal", "not",   "or",     "pass",   "raise", "return",
                          "True",     "try",  "_",        "while", "with",   "yield"};
  // Literal names of types 54 to 100 in order, 47 entries: type 54 (DOT) is '.' and type 100
  // (IDIV_ASSIGN) is '//='.
  const Names operators = {".",  "...", "*",  "(",  ")",  ",",  ":",  ";",   "**",  "=",   "[",  "]",
                           "|",  "^",   "&",  "<<", ">>", "+",  "-",  "/",   "%",   "//",  "~",  "{",
                           "}",  "<",   ">",  "==", ">=", "<=", "<>", "!=",  "@",   "->",  "+=", "-=",
                           "*=", "@=",  "/=", "%=", "&=", "|=", "^=", "<<=", ">>=", "**=", "//="};
  // Guards the table itself, so the type - 1 index below can't run past the list.
  ASSERT_EQ(symbolic.size(), 102u);

  // An empty input is enough, since the vocabulary does not depend on the text.
  antlr4::ANTLRInputStream input("");
  Python3Lexer lexer(&input);
  const antlr4::dfa::Vocabulary& vocabulary = lexer.getVocabulary();
  EXPECT_EQ(vocabulary.getMaxTokenType(), 102u);
  for (size_t type = 1; type <= 102; ++type) {
    SCOPED_TRACE(type);
    EXPECT_EQ(vocabulary.getSymbolicName(type), symbolic[type - 1]);
    std::string literal;
    // Types outside both ranges, that is 1 to 5, 44 to 53, 101 and 102, have no literal; literal
    // stays empty and the vocabulary must report an empty literal name for them.
    if (type >= 6 && type <= 43)
      literal = "'" + keywords[type - 6] + "'";
    else if (type >= 54 && type <= 100)
      literal = "'" + operators[type - 54] + "'";
    EXPECT_EQ(vocabulary.getLiteralName(type), literal);
  }
  // The base class emits INDENT, DEDENT and NEWLINE through its own constants; they must equal the
  // generated types, or its synthesized tokens would carry the wrong type.
  EXPECT_EQ(Python3Lexer::INDENT, Python3LexerBase::INDENT_TYPE);
  EXPECT_EQ(Python3Lexer::DEDENT, Python3LexerBase::DEDENT_TYPE);
  EXPECT_EQ(Python3Lexer::NEWLINE, Python3LexerBase::NEWLINE_TYPE);
}

// Checks the lexer's 129 rules: 100 token rules followed by 29 fragments.
TEST(Python3Lexer, RuleListAndActions) {
  antlr4::ANTLRInputStream input("");
  Python3Lexer lexer(&input);
  const auto& rules = lexer.getRuleNames();
  ASSERT_EQ(rules.size(), 129u);
  // Rule i makes token type i + 3: rule 0 is STRING (type 3) and rule 99 is UNKNOWN_CHAR (type
  // 102). Types 1 and 2, INDENT and DEDENT, have no rule of their own and come only from the base
  // class.
  for (size_t i = 0; i < 100; ++i) EXPECT_EQ(rules[i], lexer.getVocabulary().getSymbolicName(i + 3)) << i;
  const Names fragments = {"SHORT_STRING",
                           "LONG_STRING",
                           "LONG_STRING_ITEM",
                           "LONG_STRING_CHAR",
                           "STRING_ESCAPE_SEQ",
                           "NON_ZERO_DIGIT",
                           "DIGIT",
                           "OCT_DIGIT",
                           "HEX_DIGIT",
                           "BIN_DIGIT",
                           "POINT_FLOAT",
                           "EXPONENT_FLOAT",
                           "INT_PART",
                           "FRACTION",
                           "EXPONENT",
                           "SHORT_BYTES",
                           "LONG_BYTES",
                           "LONG_BYTES_ITEM",
                           "SHORT_BYTES_CHAR_NO_SINGLE_QUOTE",
                           "SHORT_BYTES_CHAR_NO_DOUBLE_QUOTE",
                           "LONG_BYTES_CHAR",
                           "BYTES_ESCAPE_SEQ",
                           "SPACES",
                           "COMMENT",
                           "LINE_JOINING",
                           "UNICODE_OIDS",
                           "UNICODE_OIDC",
                           "ID_START",
                           "ID_CONTINUE"};
  EXPECT_EQ(Names(rules.begin() + 100, rules.end()), fragments);
  // Spot checks of that offset: rule 41 is type 44, NEWLINE; rule 54 is type 57, OPEN_PAREN; rule
  // 75 is type 78, CLOSE_BRACE.
  EXPECT_EQ(rules[41], "NEWLINE");
  EXPECT_EQ(rules[54], "OPEN_PAREN");
  EXPECT_EQ(rules[75], "CLOSE_BRACE");
  EXPECT_EQ(lexer.getATN().maxTokenType, 102u);
  // The state count is pinned, so any change to the grammar's rules shows here.
  EXPECT_EQ(lexer.getATN().states.size(), 910u);
  // The tool here writes serialization version 3; the run time reads no other.
  EXPECT_EQ(lexer.getSerializedATN()[0], 3u);
}

// Each case lexes a script and compares only the token names.
TEST(Python3Lexer, TokenStreams) {
  struct Case {
    const char* name;
    std::string text;
    Names expected;
  };
  // Literal subrules never show by name: hex, octal, binary, float and imaginary numbers all come
  // out as NUMBER, and prefixed, formatted and triple-quoted strings as STRING. Breaks inside
  // brackets or braces, or after a backslash, give no NEWLINE, and input lacking a final break
  // still gets its NEWLINE and closing DEDENTs. "x\n#" yields one NEWLINE while "x\n#c" yields
  // none, and '1_0' splits into NUMBER and NAME.
  const std::vector<Case> cases = {
      {"block", "if x:\n    y\n", {"IF", "NAME", "COLON", "NEWLINE", "INDENT", "NAME", "NEWLINE", "DEDENT", "EOF"}},
      {"block without final line break",
       "if x:\n    y",
       {"IF", "NAME", "COLON", "NEWLINE", "INDENT", "NAME", "NEWLINE", "DEDENT", "EOF"}},
      {"blank and comment lines in a block",
       "if x:\n    y\n\n  # note\n    z\n",
       {"IF", "NAME", "COLON", "NEWLINE", "INDENT", "NAME", "NEWLINE", "NAME", "NEWLINE", "DEDENT", "EOF"}},
      {"brackets over lines",
       "x = (1,\n  2)[\n0]\ny\n",
       {"NAME", "ASSIGN", "OPEN_PAREN", "NUMBER", "COMMA", "NUMBER", "CLOSE_PAREN", "OPEN_BRACK", "NUMBER",
        "CLOSE_BRACK", "NEWLINE", "NAME", "NEWLINE", "EOF"}},
      {"braces over lines",
       "d = {\n 'a':\n 1}\n",
       {"NAME", "ASSIGN", "OPEN_BRACE", "STRING", "COLON", "NUMBER", "CLOSE_BRACE", "NEWLINE", "EOF"}},
      {"one character before the end", "x\n\n", {"NAME", "NEWLINE", "NEWLINE", "EOF"}},
      {"hash as the last character", "x\n#", {"NAME", "NEWLINE", "EOF"}},
      {"comment after the last line", "x\n#c", {"NAME", "EOF"}},
      {"tab and eight spaces share a block",
       "if x:\n\ty\n        z\n",
       {"IF", "NAME", "COLON", "NEWLINE", "INDENT", "NAME", "NEWLINE", "NAME", "NEWLINE", "DEDENT", "EOF"}},
      {"dedent to an unknown width",
       "if x:\n        y\n    z\n    w\n",
       {"IF", "NAME", "COLON", "NEWLINE", "INDENT", "NAME", "NEWLINE", "DEDENT", "NAME", "NEWLINE", "INDENT", "NAME",
        "NEWLINE", "DEDENT", "EOF"}},
      {"indentation at the start", "  x\n", {"NEWLINE", "INDENT", "NAME", "NEWLINE", "DEDENT", "EOF"}},
      {"trailing comment in a block",
       "if x:\n    y # c",
       {"IF", "NAME", "COLON", "NEWLINE", "INDENT", "NAME", "NEWLINE", "DEDENT", "EOF"}},
      {"closing bracket without an opening one",
       "x)\ny\n",
       {"NAME", "CLOSE_PAREN", "NEWLINE", "NAME", "NEWLINE", "EOF"}},
      {"line joining", "x = 1 + \\\n  2\n", {"NAME", "ASSIGN", "NUMBER", "ADD", "NUMBER", "NEWLINE", "EOF"}},
      {"soft keywords and names",
       "match _ case matches _x\n",
       {"MATCH", "UNDERSCORE", "CASE", "NAME", "NAME", "NEWLINE", "EOF"}},
      {"numbers and strings",
       "0x1F 0o7 0b1 10 1.5e3 2j rb'x' f\"y\" '''a\nb''' 1_0\n",
       {"NUMBER", "NUMBER", "NUMBER", "NUMBER", "NUMBER", "NUMBER", "STRING", "STRING", "STRING", "NUMBER", "NAME",
        "NEWLINE", "EOF"}},
      {"unknown character", "x $ y\n", {"NAME", "UNKNOWN_CHAR", "NAME", "NEWLINE", "EOF"}},
  };
  // SCOPED_TRACE tags any mismatch with the case name.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(names(lex(c.text)), c.expected);
  }
}

// Checks texts and lines as well as names.
TEST(Python3Lexer, TokenTextsAndLines) {
  const std::vector<Tok> got = lex("if x:\n    y\n\n\nz");
  const std::vector<Tok> expected = {
      {"IF", "if", 1},  {"NAME", "x", 1},     {"COLON", ":", 1}, {"NEWLINE", "\n", 1}, {"INDENT", "    ", 1},
      {"NAME", "y", 2}, {"NEWLINE", "\n", 4}, {"DEDENT", "", 2}, {"NAME", "z", 5},     {"EOF", "<EOF>", 5}};
  EXPECT_EQ(got, expected);

  // Indentation at the very start has an empty line break.
  const std::vector<Tok> start = lex("\t x");
  // Guards the two index reads below.
  ASSERT_GE(start.size(), 2u);
  EXPECT_EQ(start[0], (Tok{"NEWLINE", "", 1}));
  EXPECT_EQ(start[1], (Tok{"INDENT", "\t ", 1}));

  // The end-of-input flush closes every open block.
  const std::vector<Tok> flush = lex("if a:\n  if b:\n    c");
  const std::vector<Tok> tail(flush.end() - 4, flush.end());
  EXPECT_EQ(tail, (std::vector<Tok>{{"NEWLINE", "\n", 3}, {"DEDENT", "", 3}, {"DEDENT", "", 3}, {"EOF", "<EOF>", 3}}));

  // A skipped match that reaches the end of input inside a block: the run
  // time's end-of-input token is the last channel-0 token before the DEDENT.
  const std::vector<Tok> joined = lex("if x:\n    y \\\n");
  const std::vector<Tok> joinedTail(joined.end() - 3, joined.end());
  EXPECT_EQ(joinedTail, (std::vector<Tok>{{"NEWLINE", "\n", 2}, {"DEDENT", "", 3}, {"EOF", "<EOF>", 2}}));

  // Line breaks keep their characters.
  const std::vector<Tok> crlf = lex("a\r\nb\rc\n");
  // Names and breaks alternate, so indexes 1 and 3 are the breaks after a and after b.
  EXPECT_EQ(crlf[1].text, "\r\n");
  EXPECT_EQ(crlf[3].text, "\r");
}

// A tab advances the width to the next multiple of 8, and each space adds one. For example, '  \t'
// goes 2 then 8; '\t  ' is 8 plus 2, giving 10; ' \t \t' goes 1, 8, 9, 16.
TEST(Python3Lexer, IndentationWidths) {
  const std::vector<std::pair<std::string, int>> cases = {{"", 0},          {"    ", 4},  {"\t", 8},
                                                          {"  \t", 8},      {"\t  ", 10}, {"        ", 8},
                                                          {"       \t", 8}, {"\t\t", 16}, {" \t \t", 16}};
  for (const auto& [text, width] : cases)
    EXPECT_EQ(Python3LexerBase::getIndentationCount(text), width) << ::testing::PrintToString(text);
}

// The run time's own simulator, which recomputes the start state per token.
class UncachedLexer : public Python3Lexer {
 public:
  using Python3Lexer::Python3Lexer;

 protected:
  // With caching off, every token goes through the start-state path that the comparison below
  // treats as the reference.
  bool cachesStartState() const override { return false; }
};

// Works like lex but keeps each token's full toString form, which carries positions as well as
// type and text, so the comparison covers more than names.
template <typename LexerType>
std::vector<std::string> fullTokens(const std::string& text) {
  antlr4::ANTLRInputStream input(text);
  LexerType lexer(&input);
  lexer.removeErrorListeners();
  antlr4::CommonTokenStream tokens(&lexer);
  tokens.fill();
  std::vector<std::string> out;
  for (antlr4::Token* t : tokens.getTokens()) out.push_back(t->toString());
  return out;
}

// The cached and uncached lexers must agree token for token. The inputs are small scripts that
// touch indentation, brackets, comments, line joins, unknown characters and match statements, plus
// two larger library sources when they are present.
TEST(Python3Lexer, StartStateCacheGivesTheSameTokens) {
  std::vector<std::string> texts = {"  x = 1\n", "\n\nif a:\n\tb = (1,\n 2)  # c\n\n    c\nd\n",
                                    "x = 'a' \\\n + r\"b\"\n$\n", "match p:\n    case [1, *_]:\n        pass\n"};
  // An unreadable or missing file leaves content empty, so that text is skipped and the test still
  // runs on the inline scripts.
  for (const char* path : {"/usr/lib/python3.11/json/decoder.py", "/usr/lib/python3.11/argparse.py"}) {
    std::ifstream file(path, std::ios::binary);
    std::ostringstream content;
    content << file.rdbuf();
    if (!content.str().empty()) texts.push_back(content.str());
  }
  // On failure, the first 40 characters identify the script.
  for (const auto& text : texts)
    EXPECT_EQ(fullTokens<Python3Lexer>(text), fullTokens<UncachedLexer>(text)) << text.substr(0, 40);
}

}  // namespace

namespace {

// The states every lexer shares are dropped when the last script checker goes; a lexer made
// afterwards learns them again and reads as before, the first token after the line start too.
TEST(Python3Lexer, ReadsAsBeforeOnceTheSharedStatesAreDropped) {
  // Covers indentation, a comprehension, a string, a comment, a blank line and a dedent before the
  // next statement.
  const std::string text = "def f(x):\n    return [x + 1 for _ in 'ab']  # c\n\nif f(2) > 1:\n    pass\n";
  const auto before = lex(text);
  // Makes sure the baseline is a real token stream before anything is compared against it.
  ASSERT_GT(before.size(), 20u);
  {
    antlr4::ANTLRInputStream input;
    // The inner scope destroys this lexer right after the clear, so the lexers made afterwards
    // start without the shared states.
    Python3Lexer lexer(&input);
    lexer.clearSharedDFA();
  }
  // The first run after the clear rebuilds the shared states and the second reads with the rebuilt
  // ones; both must equal the stream from before.
  EXPECT_EQ(lex(text), before);
  EXPECT_EQ(lex(text), before);
}

}  // namespace
