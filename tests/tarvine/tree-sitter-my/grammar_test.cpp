// Behaviour of the formula grammar `my` as the engine sees it through the
// tree-sitter run time: node kinds, fields, child positions, token rules,
// precedence and error recovery.
#include <tree_sitter/api.h>
#include <tree_sitter_my.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace {

// Lets unique_ptr release a tree through ts_tree_delete instead of delete.
struct TreeDeleter {
  void operator()(TSTree* t) const { ts_tree_delete(t); }
};
// Same for the parser, released through ts_parser_delete.
struct ParserDeleter {
  void operator()(TSParser* p) const { ts_parser_delete(p); }
};

// Keeps the text alive next to its tree, since node texts are byte ranges of it.
struct Parsed {
  // Node start and end bytes are offsets into this string, so textOf is only meaningful while it
  // holds the exact text that was parsed.
  std::string text;
  // Stays null when the language cannot be set on the parser; tests check it with ASSERT_TRUE
  // before touching the root.
  std::unique_ptr<TSTree, TreeDeleter> tree;

  TSNode root() const { return ts_tree_root_node(tree.get()); }
  // Slices the node's byte range; a MISSING node starts and ends at the same byte, so its text is
  // empty.
  std::string textOf(TSNode n) const {
    return text.substr(ts_node_start_byte(n), ts_node_end_byte(n) - ts_node_start_byte(n));
  }
};

// The text is moved into the result before parsing so the parsed bytes and the bytes textOf later
// slices are the same string.
Parsed parse(std::string text) {
  Parsed p{std::move(text), nullptr};
  // The parser is only needed for this one call and is deleted on return; the tree is kept.
  std::unique_ptr<TSParser, ParserDeleter> parser(ts_parser_new());
  // On failure the result carries the text and a null tree rather than parsing with no language.
  if (!ts_parser_set_language(parser.get(), tree_sitter_my())) return p;
  // A null old tree asks for a fresh parse, not an incremental one; the length is in bytes, so
  // embedded bytes after a NUL are parsed too.
  p.tree.reset(ts_parser_parse_string(parser.get(), nullptr, p.text.data(), static_cast<uint32_t>(p.text.size())));
  return p;
}

// Renders a node as an S-expression of named nodes with field labels; anonymous tokens such as ";"
// are left out, as the expected trees show.
std::string sexp(TSNode node) {
  // The run time hands back a heap string the caller owns, so it is copied and then freed.
  char* s = ts_node_string(node);
  std::string out(s);
  std::free(s);
  return out;
}

bool isComment(TSNode n) { return std::strcmp(ts_node_type(n), "comment") == 0; }

// Children without comments, the way the engine counts them.
std::vector<TSNode> children(TSNode n) {
  std::vector<TSNode> out;
  for (uint32_t i = 0; i < ts_node_child_count(n); ++i) {
    TSNode c = ts_node_child(n, i);
    if (!isComment(c)) out.push_back(c);
  }
  return out;
}

// Visits every node depth first in source order, named and anonymous, including comment, ERROR and
// MISSING nodes; recursion depth follows tree depth.
void walk(TSNode n, const std::function<void(TSNode)>& visit) {
  visit(n);
  for (uint32_t i = 0; i < ts_node_child_count(n); ++i) walk(ts_node_child(n, i), visit);
}

bool containsKind(TSNode n, const char* kind) {
  bool found = false;
  // The walk cannot stop early, so the flag is only ever turned on and the whole tree is still
  // visited.
  walk(n, [&](TSNode c) { found = found || std::strcmp(ts_node_type(c), kind) == 0; });
  return found;
}

bool containsMissing(TSNode n) {
  bool found = false;
  // ts_node_is_missing marks tokens the parser assumed during recovery; they have no bytes in the
  // text.
  walk(n, [&](TSNode c) { found = found || ts_node_is_missing(c); });
  return found;
}

// The grouping of an expression, with operators as written:
// "(b + (c * d))", "(-x)", "f(x, y)", "[x]" for parentheses, "b.c" for selectors.
std::string grouping(const Parsed& p, TSNode n) {
  // Dispatches on the node kind; the binary and function branches index children directly, so
  // callers make sure the tree has no errors first.
  const std::string kind = ts_node_type(n);
  auto kids = children(n);
  // Children are left operand, operator, right operand: "b + c * d" becomes "(b + (c * d))".
  if (kind == "binary_expression")
    return "(" + grouping(p, kids[0]) + " " + p.textOf(kids[1]) + " " + grouping(p, kids[2]) + ")";
  // Children are operator and operand, so "- - x" nests as "(-(-x))".
  if (kind == "unary_expression") return "(" + p.textOf(kids[0]) + grouping(p, kids[1]) + ")";
  // Children are "(", the inner value and ")"; square brackets keep written parentheses apart from
  // the round ones this function adds.
  if (kind == "parenthesized_expression") return "[" + grouping(p, kids[1]) + "]";
  // Children are the name, "(", then each argument followed by "," or ")".
  if (kind == "function_call") {
    std::string out = p.textOf(kids[0]) + "(";
    // Arguments sit at even indices from 2, and i + 1 < size stops before ")": in "f(g(x), 1 + 2,
    // 'k')" there are 8 children and i takes 2, 4 and 6, while "f()" has 3 and the loop never
    // runs.
    for (size_t i = 2; i + 1 < kids.size(); i += 2) out += (i > 2 ? ", " : "") + grouping(p, kids[i]);
    return out + ")";
  }
  // Identifiers, literals and selectors print as written, so "a.b" stays "a.b".
  return p.textOf(n);
}

// Named nodes without children, in text order, as "kind text"; anonymous tokens drop out, and so
// do and/or nodes because they hold their keyword token as a child.
std::vector<std::string> namedLeaves(const Parsed& p) {
  std::vector<std::string> out;
  walk(p.root(), [&](TSNode n) {
    if (ts_node_is_named(n) && ts_node_child_count(n) == 0)
      out.push_back(std::string(ts_node_type(n)) + " " + p.textOf(n));
  });
  return out;
}

TEST(TreeSitterMy, LanguageRecord) {
  const TSLanguage* lang = tree_sitter_my();
  ASSERT_NE(lang, nullptr);
  // The grammar must be generated for run-time ABI version 14.
  EXPECT_EQ(ts_language_version(lang), 14u);

  std::set<std::string> fields;
  // Field ids start at 1 because 0 means no field, so the loop runs up to the count inclusive.
  for (TSFieldId id = 1; id <= ts_language_field_count(lang); ++id)
    fields.insert(ts_language_field_name_for_id(lang, id));
  // The exact set of field names the engine reads; adding or renaming a field fails this check.
  EXPECT_EQ(fields, (std::set<std::string>{"arguments", "command", "condition", "field", "function_name", "import_name",
                                           "left", "name", "operand", "operator", "right", "value"}));

  for (const char* kind :
       {"root", "assignment", "execution", "global_variable", "import_statement", "export_statement",
        "selector_expression", "function_call", "parenthesized_expression", "unary_expression", "binary_expression",
        "and", "or", "number_literal", "string_literal", "identifier", "comment"}) {
    // With the named flag set, 0 comes back for a kind the grammar does not define.
    EXPECT_NE(ts_language_symbol_for_name(lang, kind, static_cast<uint32_t>(std::strlen(kind)), true), 0) << kind;
  }
}

// Texts that fit the grammar, with the tree the engine walks.
TEST(TreeSitterMy, TreeShapes) {
  struct Case {
    const char* text;
    const char* tree;
  };
  const Case cases[] = {
      {"", "(root)"},
      {" \t\r\n\v\f", "(root)"},
      {"a := close + 1; b : a * 2;",
       "(root (assignment name: (identifier) value: (binary_expression left: (identifier) "
       "right: (number_literal))) (assignment name: (identifier) value: (binary_expression "
       "left: (identifier) right: (number_literal))))"},
      {"a : 1; b .. 2; c ^^ 3;",
       "(root (assignment name: (identifier) value: (number_literal)) (assignment name: "
       "(identifier) value: (number_literal)) (assignment name: (identifier) value: "
       "(number_literal)))"},
      {"x;", "(root (identifier))"},
      {"f(x);", "(root (function_call function_name: (identifier) arguments: (identifier)))"},
      {"a + 1, b;",
       "(root (execution condition: (binary_expression left: (identifier) right: "
       "(number_literal)) command: (identifier)))"},
      {"1, buy(2);",
       "(root (execution condition: (number_literal) command: (function_call function_name: "
       "(identifier) arguments: (number_literal))))"},
      {"a := 1, buy;", "(root (assignment name: (identifier) value: (number_literal) (identifier)))"},
      {"a := 1, buy(2);",
       "(root (assignment name: (identifier) value: (number_literal) (function_call "
       "function_name: (identifier) arguments: (number_literal))))"},
      {"VARIABLE: x := 5;", "(root (assignment name: (global_variable (identifier)) value: (number_literal)))"},
      {"#m[1, 2] AS n",
       "(root (import_statement import_name: (identifier) arguments: (number_literal) "
       "arguments: (number_literal) name: (identifier)))"},
      {"#m[] as n", "(root (import_statement import_name: (identifier) name: (identifier)))"},
      {"#EXPORT e a := 1; b; #END",
       "(root (export_statement name: (identifier) (assignment name: (identifier) value: "
       "(number_literal)) (identifier)))"},
      {"#export e variable: y := 2; #end",
       "(root (export_statement name: (identifier) (assignment name: (global_variable "
       "(identifier)) value: (number_literal))))"},
      {"#Export e #eNd", "(root (export_statement name: (identifier)))"},
      {"a := b.c;",
       "(root (assignment name: (identifier) value: (selector_expression operand: (identifier) "
       "field: (identifier))))"},
      {"a := 'x';", "(root (assignment name: (identifier) value: (string_literal)))"},
      {"a := f();",
       "(root (assignment name: (identifier) value: (function_call function_name: "
       "(identifier))))"},
      {"a := (b);",
       "(root (assignment name: (identifier) value: (parenthesized_expression "
       "(identifier))))"},
      {"a := - f(x);",
       "(root (assignment name: (identifier) value: (unary_expression operand: (function_call "
       "function_name: (identifier) arguments: (identifier)))))"},
      {"a := b AND c;",
       "(root (assignment name: (identifier) value: (binary_expression left: (identifier) "
       "operator: (and) right: (identifier))))"},
      {"a := b || c;",
       "(root (assignment name: (identifier) value: (binary_expression left: (identifier) "
       "operator: (or) right: (identifier))))"},
      // Comments stand among the children of whatever node spans them.
      {"// c\na := 1; // d", "(root (comment) (assignment name: (identifier) value: (number_literal)) (comment))"},
      {"a := /* x */ 1;", "(root (assignment name: (identifier) (comment) value: (number_literal)))"},
      {"a := ma(close /* c */, 5);",
       "(root (assignment name: (identifier) value: (function_call function_name: (identifier) "
       "arguments: (identifier) (comment) arguments: (number_literal))))"},
      {"/* multi\nline */ a := 1;",
       "(root (comment) (assignment name: (identifier) value: "
       "(number_literal)))"},
      // Keywords only count where the grammar expects them.
      {"and := 1;", "(root (assignment name: (identifier) value: (number_literal)))"},
      {"variable := 1;", "(root (assignment name: (identifier) value: (number_literal)))"},
      {"or := and or as;",
       "(root (assignment name: (identifier) value: (binary_expression left: (identifier) "
       "operator: (or) right: (identifier))))"},
      {"and; or(x); as, b;",
       "(root (identifier) (function_call function_name: (identifier) arguments: (identifier)) "
       "(execution condition: (identifier) command: (identifier)))"},
      {"a := x.and;",
       "(root (assignment name: (identifier) value: (selector_expression operand: (identifier) "
       "field: (identifier))))"},
      {"variable:x := 1;", "(root (assignment name: (global_variable (identifier)) value: (number_literal)))"},
      {"价格 := 收盘价 + 1;",
       "(root (assignment name: (identifier) value: (binary_expression left: (identifier) "
       "right: (number_literal))))"},
  };
  // Each text must parse without errors and render exactly as expected, so a new field or node
  // kind changes these strings.
  for (const auto& c : cases) {
    auto p = parse(c.text);
    ASSERT_TRUE(p.tree) << c.text;
    EXPECT_FALSE(ts_node_has_error(p.root())) << c.text;
    EXPECT_EQ(sexp(p.root()), c.tree) << c.text;
  }
}

// Every level binds tighter than the one before, each is left-associative,
// and negation binds tighter than all of them.
TEST(TreeSitterMy, Precedence) {
  struct Case {
    const char* value;
    const char* grouping;
  };
  const Case cases[] = {
      {"b + c * d", "(b + (c * d))"},
      {"b * c + d", "((b * c) + d)"},
      {"b - c - d", "((b - c) - d)"},
      {"b / c * d", "((b / c) * d)"},
      {"b * c / d", "((b * c) / d)"},
      {"b + c - d", "((b + c) - d)"},
      {"b < c = d", "((b < c) = d)"},
      {"b <= c >= d", "((b <= c) >= d)"},
      {"b > c <> d", "((b > c) <> d)"},
      {"b = c + d", "(b = (c + d))"},
      {"b + c = d", "((b + c) = d)"},
      {"b AND c + d", "(b AND (c + d))"},
      {"b = c AND d", "((b = c) AND d)"},
      {"b OR c = d", "(b OR (c = d))"},
      {"b OR c AND d", "(b OR (c AND d))"},
      {"b AND c OR d", "((b AND c) OR d)"},
      {"b AND c AND d", "((b AND c) AND d)"},
      {"b OR c OR d", "((b OR c) OR d)"},
      {"b || c && d", "(b || (c && d))"},
      {"b OR c && d || e AND f", "((b OR (c && d)) || (e AND f))"},
      {"b and c Or d", "((b and c) Or d)"},
      {"- b * c", "((-b) * c)"},
      {"b * - c", "(b * (-c))"},
      {"- - x", "(-(-x))"},
      {"b - - c", "(b - (-c))"},
      {"- b OR - c", "((-b) OR (-c))"},
      {"- f(x) + 1", "((-f(x)) + 1)"},
      {"-a.b", "(-a.b)"},
      {"(b + c) * d", "([(b + c)] * d)"},
      {"1 + 2 * 3 - 4 / 5", "((1 + (2 * 3)) - (4 / 5))"},
      {"b > 1 AND c < 2 OR d = 3", "(((b > 1) AND (c < 2)) OR (d = 3))"},
      {"f(g(x), 1 + 2, 'k')", "f(g(x), (1 + 2), 'k')"},
  };
  for (const auto& c : cases) {
    // The value is wrapped as an assignment so it lands in the value field of the first statement.
    auto p = parse(std::string("a := ") + c.value + ";");
    ASSERT_TRUE(p.tree) << c.value;
    // ASSERT rather than EXPECT: grouping indexes children directly and an error tree may have
    // fewer of them.
    ASSERT_FALSE(ts_node_has_error(p.root())) << c.value << ": " << sexp(p.root());
    TSNode assignment = ts_node_named_child(p.root(), 0);
    // Field lookups here pass the name's length explicitly, 5 for "value".
    TSNode value = ts_node_child_by_field_name(assignment, "value", 5);
    EXPECT_EQ(grouping(p, value), c.grouping) << c.value;
  }
}

// Token rules, seen through the named leaves they produce.
TEST(TreeSitterMy, Tokens) {
  struct Case {
    const char* text;
    std::vector<std::string> leaves;
  };
  const Case cases[] = {
      {"a := 5.;", {"identifier a", "number_literal 5."}},
      {"a := 0.5;", {"identifier a", "number_literal 0.5"}},
      {"a := 12.25;", {"identifier a", "number_literal 12.25"}},
      {"a := 0;", {"identifier a", "number_literal 0"}},
      {"a := 'abc\ndef';", {"identifier a", "string_literal 'abc\ndef'"}},
      {"a := '';", {"identifier a", "string_literal ''"}},
      {"a := 'x // y';", {"identifier a", "string_literal 'x // y'"}},
      {"_x1 := x1_y2;", {"identifier _x1", "identifier x1_y2"}},
      {"价格 := 日线均价2;", {"identifier 价格", "identifier 日线均价2"}},
      {"ÉTÉ := été;", {"identifier ÉTÉ", "identifier été"}},
      {"\U00020000 := 1;", {"identifier \U00020000", "number_literal 1"}},  // beyond the BMP
      {"e\u0301 := 1;", {"identifier e\u0301", "number_literal 1"}},        // combining mark continues
      {"a := /* x */ 1;", {"identifier a", "comment /* x */", "number_literal 1"}},
      {"a := 1; // x * y", {"identifier a", "number_literal 1", "comment // x * y"}},
      {"/* a ** b * / c */ x;", {"comment /* a ** b * / c */", "identifier x"}},
      {"/* a /* b */ x;", {"comment /* a /* b */", "identifier x"}},
      {"/**/ x; /* a **/", {"comment /**/", "identifier x", "comment /* a **/"}},
      {"a := b aNd c oR d;", {"identifier a", "identifier b", "identifier c", "identifier d"}},
  };
  for (const auto& c : cases) {
    auto p = parse(c.text);
    ASSERT_TRUE(p.tree) << c.text;
    EXPECT_FALSE(ts_node_has_error(p.root())) << c.text << ": " << sexp(p.root());
    // Comments are named leaves and appear in the list; "aNd" and "oR" yield no leaf of their own.
    EXPECT_EQ(namedLeaves(p), c.leaves) << c.text;
  }
}

// Keywords are visible tokens under their upper-case names, whatever case was
// written; `and` and `or` nodes carry the keyword as written.
TEST(TreeSitterMy, KeywordTokens) {
  // Each keyword is written in mixed case to show that matching ignores case while the node text
  // keeps what was written.
  auto p = parse("#eXport e VaRiAbLe: x := b aNd c oR d; #End #m[1] aS n");
  ASSERT_FALSE(ts_node_has_error(p.root())) << sexp(p.root());
  std::vector<std::string> seen;
  walk(p.root(), [&](TSNode n) {
    const std::string kind = ts_node_type(n);
    // Anonymous tokens longer than one character, apart from ":=", are exactly the keywords here;
    // the kind is the grammar's upper-case name and the text is as written.
    if (!ts_node_is_named(n) && kind.size() > 1 && kind != ":=") seen.push_back(kind + "=" + p.textOf(n));
    // The pre-order walk sees an and/or node before its keyword child, which gives the "and(aNd)",
    // "AND=aNd" order expected below.
    if (kind == "and" || kind == "or") seen.push_back(kind + "(" + p.textOf(n) + ")");
  });
  EXPECT_EQ(seen, (std::vector<std::string>{"#EXPORT=#eXport", "VARIABLE:=VaRiAbLe:", "and(aNd)", "AND=aNd", "or(oR)",
                                            "OR=oR", "#END=#End", "AS=aS"}));
}

// Texts that do not fit: the tree still comes back, with ERROR or MISSING nodes.
TEST(TreeSitterMy, SyntaxErrors) {
  // Malformed numbers, misplaced statements, broken imports and exports, bad separators, unclosed
  // strings and comments, foreign spaces and invalid bytes.
  const char* cases[] = {
      "a := .5;",
      "a := 05;",
      "a := 007;",
      "a := 1.2.3;",
      "a := 1e5;",
      "a := 5a;",
      "a := +1;",
      "a := NOT b;",
      "1;",
      "a + b;",
      "(a);",
      "'x';",
      "a.b;",
      "VARIABLE: x;",
      "variable:=1;",
      "variable: 1;",
      "#m[1, 2] AS n;",
      "#m[1,] AS n",
      "#m[1] n",
      "#END",
      "#EXPORT e f(x); #END",
      "#EXPORT e 1; #END",
      "#EXPORT e",
      "a := f(x, );",
      "a := f(, x);",
      "a := b.c.d;",
      "a := b.c(1);",
      "a := f(x;",
      "a := (b;",
      "a := b c;",
      "a := ;",
      ":= 1;",
      "a := b, c + 1;",
      "a := b, c, d;",
      "a, b + 1;",
      "a := 1,",
      "a := 'open;",
      "a := 1; /* open",
      "a := 1 */ 2;",
      "a\u3000:= 1;",  // an ideographic space is not whitespace
      "a\u00a0:= 1;",  // nor is a no-break space
      "a := b AND;",
      "\u0301x := 1;",  // a combining mark cannot start a name
      "1x := 1;",
      "a := \xff;",  // not UTF-8
      "a := AND b;",
  };
  for (const char* text : cases) {
    auto p = parse(text);
    ASSERT_TRUE(p.tree) << text;
    TSNode root = p.root();
    // Recovery never replaces the root, so the engine can always start its walk from a node of
    // kind root.
    EXPECT_STREQ(ts_node_type(root), "root") << text;
    EXPECT_TRUE(ts_node_has_error(root)) << text << ": " << sexp(root);
    // has_error is true for both repairs; this requires an actual ERROR or MISSING node somewhere
    // in the tree.
    EXPECT_TRUE(containsKind(root, "ERROR") || containsMissing(root)) << text << ": " << sexp(root);
    // The tree still spans the whole text.
    EXPECT_EQ(ts_node_end_byte(root), std::strlen(text)) << text;
  }
}

// Repairs the engine relies on: a lacking ";" is assumed at statement level,
// and assumed tokens are named as the grammar spells them.
TEST(TreeSitterMy, MissingTokens) {
  struct Case {
    const char* text;
    const char* missing;  // kind of the assumed token
    const char* parent;   // kind of the node holding it
  };
  // A trailing ";" is assumed under root, a ")" under the call or parentheses it closes, and
  // "#END" under the export block.
  const Case cases[] = {
      {"x := 1; a := close + 1", ";", "root"},
      {"a := f(x;", ")", "function_call"},
      {"a := (b;", ")", "parenthesized_expression"},
      {"#EXPORT e x;", "#END", "export_statement"},
  };
  for (const auto& c : cases) {
    auto p = parse(c.text);
    ASSERT_TRUE(p.tree) << c.text;
    std::vector<std::string> found;
    walk(p.root(), [&](TSNode n) {
      // Children are inspected from their parent so the report can name the kind holding each
      // assumed token.
      for (uint32_t i = 0; i < ts_node_child_count(n); ++i) {
        TSNode child = ts_node_child(n, i);
        if (ts_node_is_missing(child)) {
          found.push_back(std::string(ts_node_type(child)) + " in " + ts_node_type(n));
          // An assumed token occupies no bytes; diagnostics built from it get equal start and end
          // positions.
          EXPECT_EQ(ts_node_start_byte(child), ts_node_end_byte(child)) << c.text;
        }
      }
    });
    // Exactly one assumed token per text, and in the expected parent.
    EXPECT_EQ(found, (std::vector<std::string>{std::string(c.missing) + " in " + c.parent}))
        << c.text << ": " << sexp(p.root());
    // These texts are repaired by insertion alone, with no ERROR node, which is what lets the
    // engine accept them.
    EXPECT_FALSE(containsKind(p.root(), "ERROR")) << c.text << ": " << sexp(p.root());
  }
}

// Child positions and fields that the tree walk reads by index.
TEST(TreeSitterMy, ChildPositions) {
  {
    auto p = parse("a := f(x, /* c */ y, z);");
    TSNode call = ts_node_child_by_field_name(ts_node_named_child(p.root(), 0), "value", 5);
    ASSERT_STREQ(ts_node_type(call), "function_call");
    auto kids = children(call);
    // Name, "(" and, for each of the three arguments, the argument plus its "," or ")": 2 + 2 * 3
    // = 8, the comment not counted.
    ASSERT_EQ(kids.size(), 2u + 2u * 3u);
    EXPECT_EQ(p.textOf(kids[0]), "f");
    EXPECT_EQ(p.textOf(kids[1]), "(");
    EXPECT_EQ(p.textOf(kids[2]), "x");
    // "y" is at index 4 even though a comment precedes it, because children() drops comments.
    EXPECT_EQ(p.textOf(kids[4]), "y");
    EXPECT_EQ(p.textOf(kids[6]), "z");
    EXPECT_EQ(p.textOf(kids[7]), ")");
    EXPECT_EQ(p.textOf(ts_node_child_by_field_name(call, "function_name", 13)), "f");
  }
  {
    auto p = parse("f();");
    TSNode call = ts_node_named_child(p.root(), 0);
    // An empty call has name, "(" and ")" only.
    EXPECT_EQ(children(call).size(), 3u);
  }
  {
    auto p = parse("VARIABLE: x .. - y, buy(1);");
    TSNode a = ts_node_named_child(p.root(), 0);
    ASSERT_STREQ(ts_node_type(a), "assignment");
    auto kids = children(a);
    // Name, operator, value, "," and command; the statement's ";" belongs to the root, not to the
    // assignment.
    ASSERT_EQ(kids.size(), 5u);
    EXPECT_EQ(p.textOf(kids[0]), "VARIABLE: x");
    EXPECT_EQ(p.textOf(kids[1]), "..");
    EXPECT_EQ(p.textOf(kids[3]), ",");
    EXPECT_EQ(p.textOf(kids[4]), "buy(1)");
    // The name field covers the whole global_variable node, keyword included.
    EXPECT_EQ(p.textOf(ts_node_child_by_field_name(a, "name", 4)), "VARIABLE: x");
    EXPECT_EQ(p.textOf(ts_node_child_by_field_name(a, "operator", 8)), "..");
    TSNode value = ts_node_child_by_field_name(a, "value", 5);
    EXPECT_STREQ(ts_node_type(value), "unary_expression");
    EXPECT_EQ(p.textOf(ts_node_child_by_field_name(value, "operator", 8)), "-");
    EXPECT_EQ(p.textOf(ts_node_child_by_field_name(value, "operand", 7)), "y");
    // The root holds the statement's ";".
    EXPECT_EQ(p.textOf(ts_node_child(p.root(), 1)), ";");
  }
  {
    auto p = parse("a := b && c;");
    TSNode bin = ts_node_child_by_field_name(ts_node_named_child(p.root(), 0), "value", 5);
    TSNode op = ts_node_child_by_field_name(bin, "operator", 8);
    EXPECT_STREQ(ts_node_type(op), "and");
    EXPECT_EQ(p.textOf(op), "&&");
    // The operator is child 1 of a binary node, the same node the operator field returns.
    EXPECT_EQ(p.textOf(ts_node_child(bin, 1)), "&&");
  }
  {
    auto p = parse("x > y, buy;");
    TSNode e = ts_node_named_child(p.root(), 0);
    EXPECT_EQ(p.textOf(ts_node_child_by_field_name(e, "condition", 9)), "x > y");
    // In an execution the condition and command are reached through fields, not child indices.
    EXPECT_EQ(p.textOf(ts_node_child_by_field_name(e, "command", 7)), "buy");
  }
  {
    auto p = parse("a := s.f;");
    TSNode sel = ts_node_child_by_field_name(ts_node_named_child(p.root(), 0), "value", 5);
    EXPECT_EQ(p.textOf(ts_node_child_by_field_name(sel, "operand", 7)), "s");
    EXPECT_EQ(p.textOf(ts_node_child_by_field_name(sel, "field", 5)), "f");
  }
  {
    auto p = parse("#m[1, 2] AS n");
    TSNode imp = ts_node_named_child(p.root(), 0);
    EXPECT_EQ(p.textOf(ts_node_child_by_field_name(imp, "import_name", 11)), "m");
    EXPECT_EQ(p.textOf(ts_node_child_by_field_name(imp, "name", 4)), "n");
    // The arguments field labels the brackets and everything inside them.
    std::string args;
    // A cursor is used because only it reports the field of each child, and several children share
    // the arguments field.
    TSTreeCursor cur = ts_tree_cursor_new(imp);
    ASSERT_TRUE(ts_tree_cursor_goto_first_child(&cur));
    do {
      const char* f = ts_tree_cursor_current_field_name(&cur);
      if (f && std::strcmp(f, "arguments") == 0) args += p.textOf(ts_tree_cursor_current_node(&cur));
    } while (ts_tree_cursor_goto_next_sibling(&cur));
    ts_tree_cursor_delete(&cur);
    // Texts of the labelled children are joined without the spaces between them, hence "[1,2]" for
    // "[1, 2]".
    EXPECT_EQ(args, "[1,2]");
  }
  {
    auto p = parse("#EXPORT e x; #END");
    TSNode ex = ts_node_named_child(p.root(), 0);
    EXPECT_EQ(p.textOf(ts_node_child_by_field_name(ex, "name", 4)), "e");
  }
}

// A comment between any two tokens changes nothing but the comment nodes.
TEST(TreeSitterMy, CommentsBetweenAnyTokens) {
  const char* texts[] = {
      "a := b + c * d, buy(1);",
      "VARIABLE: x .. - f(y, 'z') AND s.t;",
      "#m[1, 2] AS n",
      "#EXPORT e a := 1; b; #END",
      "x > y, sell;",
      "g();",
  };
  for (const char* text : texts) {
    auto plain = parse(text);
    ASSERT_FALSE(ts_node_has_error(plain.root())) << text;
    std::vector<uint32_t> ends;
    walk(plain.root(), [&](TSNode n) {
      // The end byte of every leaf, anonymous tokens included, marks a point between two tokens.
      if (ts_node_child_count(n) == 0) ends.push_back(ts_node_end_byte(n));
    });
    // The line comment carries its own newline so the token after it is not swallowed.
    for (const std::string comment : {"/* c */", "// c\n"}) {
      std::string commented;
      uint32_t from = 0;
      for (uint32_t end : ends) {
        commented += plain.text.substr(from, end - from) + comment;
        from = end;
      }
      // Appends whatever follows the last leaf, usually nothing.
      commented += plain.text.substr(from);
      auto p = parse(commented);
      EXPECT_FALSE(ts_node_has_error(p.root())) << commented;
      std::string tree = sexp(p.root());
      size_t comments = 0;
      // Removes each " (comment)", 10 characters, counting them as it goes.
      for (size_t at; (at = tree.find(" (comment)")) != std::string::npos; ++comments) tree.erase(at, 10);
      // One comment node per insertion: none merged with another and none lost inside a token.
      EXPECT_EQ(comments, ends.size()) << commented;
      // With comments removed the tree must equal the plain one, so no comment shifts fields or
      // structure.
      EXPECT_EQ(tree, sexp(plain.root())) << commented;
    }
  }
}

// Rows and columns come from the run time: zero-based, columns in bytes.
TEST(TreeSitterMy, PointsCountBytes) {
  auto p = parse("价 := 1;\nb := foo;");
  // Named child 1 is the second statement, because the ";" between them is anonymous.
  TSNode second = ts_node_named_child(p.root(), 1);
  TSNode foo = ts_node_child_by_field_name(second, "value", 5);
  EXPECT_EQ(ts_node_start_point(foo).row, 1u);
  // "b := " is 5 bytes, so "foo" starts at column 5 of row 1.
  EXPECT_EQ(ts_node_start_point(foo).column, 5u);
  auto q = parse("价格 := foo;");
  TSNode v = ts_node_child_by_field_name(ts_node_named_child(q.root(), 0), "value", 5);
  // Each of the two CJK characters is 3 bytes in UTF-8, plus 4 for " := ", giving 10; "foo" then
  // ends at 13.
  EXPECT_EQ(ts_node_start_point(v).column, 10u);
  EXPECT_EQ(ts_node_end_point(v).column, 13u);
}

}  // namespace
