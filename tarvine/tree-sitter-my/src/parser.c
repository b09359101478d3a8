/*
 * Tree-sitter lexer and LR parse tables for the formula grammar `my`, handed to the runtime as one
 * static TSLanguage record by tree_sitter_my. ts_lex turns characters into terminal symbols,
 * starting from the lex mode that ts_lex_modes gives for the current parse state, so the same text
 * can lex differently depending on what the parser expects next. The parser looks up the action
 * for each state and symbol in the dense table for states 0 and 1 and in the compressed small
 * table for every later state. The field, symbol and metadata tables only name and label the nodes
 * it builds. All tables are read-only statics reached through the record.
 */
#include <tree_sitter/parser.h>

#if defined(__GNUC__) || defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#endif

/* ABI version of these tables, copied into the record's version field; the runtime compares it
   with the range of versions it supports before it uses any of the tables below. */
#define LANGUAGE_VERSION 14
/* Parse states are numbered 0 to 72: ts_lex_modes and ts_primary_state_ids have exactly this many
   entries, and the SMALL_STATE keys of ts_small_parse_table_map run from 2 up to 72. */
#define STATE_COUNT 73
/* States below this count are stored as full rows of ts_parse_table; every state from 2 upward is
   found through ts_small_parse_table_map, whose index is the state number minus this count, so
   state 2 sits at index 0. */
#define LARGE_STATE_COUNT 2
/* Symbols 0 to 53: the end symbol, the terminals up to sym_comment, then the sixteen rules and the
   three repeat helpers. ts_symbol_names, ts_symbol_map and ts_symbol_metadata each hold one entry
   per symbol, and ts_parse_table rows are this wide. */
#define SYMBOL_COUNT 54
/* No aliases: ts_alias_sequences holds only a zero row and ts_non_terminal_alias_map a single 0,
   so every node keeps the symbol name it was reduced with. */
#define ALIAS_COUNT 0
/* Symbols below 35 (end through sym_comment) are terminals that ts_lex produces. In the parse
   tables a terminal's cell holds an index into ts_parse_actions, while a rule's cell holds the
   state to go to after reducing it. */
#define TOKEN_COUNT 35
/* There is no external scanner: every token, comments included, comes from ts_lex, and the record
   leaves its external-scanner members at zero. */
#define EXTERNAL_TOKEN_COUNT 0
/* Field ids 1 to 12 follow the enum further down; index 0 of ts_field_names is NULL and stands for
   a child without a field. */
#define FIELD_COUNT 12
/* The longest production has eight children: an import whose brackets hold two or more arguments
   ('#', name, '[', an expression, the repeat, ']', AS, name). It also sets the row width of
   ts_alias_sequences. */
#define MAX_ALIAS_SEQUENCE_LENGTH 8
/* Production ids 0 to 12; reductions without fields use id 0, whose slot in ts_field_map_slices is
   left at zero length, and ids 1 to 12 each name a field layout. */
#define PRODUCTION_ID_COUNT 13

/* Symbol numbers shared by ACCEPT_TOKEN in ts_lex and by every parse table. anon_ names are
   literal tokens, aux_ names are tokens or repeats the grammar gives no name of its own, sym_
   names are named tokens and rules, and a leading underscore after sym_ marks a rule that is
   hidden from the tree. */
enum {
  /* Ends every simple statement and every entry of an export block. Only lex mode 0 produces it,
     and each parse state that expects it (4, 19, 23, 46, 54, 56, 57, 59, 60, 63) lexes in that
     mode. */
  anon_sym_SEMI = 1,
  /* One of the four assignment operators, with ':', '..' and '^^'. All four shift to parse state
     31, which reads the assigned expression. The lexer builds it from ':' followed directly by
     '=', with nothing between them. */
  anon_sym_COLON_EQ = 2,
  /* Shifts to the same state 31 as the other assignment operators, but through action entry 50,
     which is flagged not reusable. The other three share the reusable entry 48. In the lexer, ':'
     is accepted in state 33 and may still grow into ':='. */
  anon_sym_COLON = 3,
  /* Lexed from two '.' in a row, through lex states 44 and 34. A single '.' stops at 44 as the
     selector dot, so 'a..b' is the range-like operator and 'a.b' a selector. */
  anon_sym_DOT_DOT = 4,
  /* Needs two '^' in a row. A single '^' reaches lex state 9, which accepts nothing, so a lone
     caret produces no token at all. */
  anon_sym_CARET_CARET = 5,
  /* Separates the ', expression' items of call and import argument lists (parse states 33, 13 and
     49). It also splits an execution's condition from its command and an assignment's value from
     the trailing name or call that may follow it. */
  anon_sym_COMMA = 6,
  /* The keyword VARIABLE: in any letter case, with the colon written directly after the last
     letter. Followed by an identifier it forms a global_variable, which may stand wherever an
     assignment's name does, both in statements and in export blocks. */
  aux_sym_global_variable_token1 = 7,
  /* Starts an import statement: '#', a name, a bracketed argument list, AS and the name to bind.
     From '#' the lexer tries to continue into #EXPORT, and falls back to this one-character token
     when the letters that follow differ. */
  anon_sym_POUND = 8,
  /* Opens the argument list of an import. Unlike a call's list it is written with brackets, and it
     may be empty: the parse state right after it (25) accepts ']' at once. */
  anon_sym_LBRACK = 9,
  /* Closes an import's argument list. It is lexed in modes 0 and 3; mode 3 is the mode right after
     '[', so an empty list lexes properly. */
  anon_sym_RBRACK = 10,
  /* The AS keyword of an import, in any letter case, lexed through lex states 20 and 41. Only mode
     0 produces it; parse states 62, 69 and 72, which wait for it after the closing ']', use that
     mode. */
  aux_sym_import_statement_token1 = 11,
  /* Opens an export block. The token covers '#' and the letters EXPORT in any case with nothing
     between them, and the block's name must follow it (parse state 64). */
  aux_sym_export_statement_token1 = 12,
  /* Closes an export block. Only lex mode 1, the mode of the states inside a block, produces it;
     there a '#' that is not followed by END produces no token. */
  aux_sym_export_statement_token2 = 13,
  /* The selector dot. An identifier must come before it (parse states 4 and 6) and an identifier
     after it (state 65), so 'a.b' parses. The finished selector reaches states that have no '.'
     entry, so 'a.b.c' and 'f(x).y' do not parse. */
  anon_sym_DOT = 14,
  /* Opens a call when it directly follows an identifier (states 4 and 6 shift to 24); anywhere
     else an operand may start it opens a parenthesized expression (state 32). */
  anon_sym_LPAREN = 15,
  /* Closes a call after zero, one, or several arguments (function_call reductions of lengths 3, 4
     and 5), or closes a parenthesized expression. */
  anon_sym_RPAREN = 16,
  /* Serves as both binary minus and unary minus. At the start of an operand it shifts to state 34.
     Its operand, in state 7, is reduced before any binary operator that follows, so '-a*b' parses
     as '(-a)*b' and '-a-b' as '(-a)-b'. */
  anon_sym_DASH = 17,
  /* Equality. The six comparisons =, <>, <, <=, > and >= share one precedence level, below + and -
     and above AND. State 11 reduces when another comparison follows, so they group to the left:
     'a<b<c' is '(a<b)<c'. */
  anon_sym_EQ = 18,
  /* Inequality, lexed from '<' followed directly by '>' (lex states 50 then 49). */
  anon_sym_LT_GT = 19,
  /* Lex state 50 accepts '<' but keeps looking for '=' or '>'. In parse states 8, 9 and 11, '<'
     and '>' (and '/' in state 9) are listed apart from the other operators under a separate action
     entry flagged not reusable. */
  anon_sym_LT = 20,
  /* Less-or-equal, lexed from '<' followed directly by '='; a space between them gives '<' and '='
     as two tokens. */
  anon_sym_LT_EQ = 21,
  /* Lex state 52 accepts '>' and extends it to '>=' when '=' follows at once. */
  anon_sym_GT = 22,
  /* Greater-or-equal; same level as the other comparisons. */
  anon_sym_GT_EQ = 23,
  /* Addition. + and - bind tighter than the comparisons and looser than * and /. Their right
     operand in state 8 shifts '*' and '/' but reduces before another + or -, so 'a-b+c' is
     '(a-b)+c'. */
  anon_sym_PLUS = 24,
  /* Multiplication. * and / are the tightest binary operators: their right operand in state 9 is
     reduced before any operator that follows, so 'a/b*c' is '(a/b)*c' and 'a*b+c' is '(a*b)+c'. */
  anon_sym_STAR = 25,
  /* Division, produced only by lex mode 0 (state 56). In modes 1, 3 and 29 a '/' leads to state 5,
     which accepts nothing by itself, so there it can only start a comment. */
  anon_sym_SLASH = 26,
  /* The word AND in any letter case. It and '&&' both reduce to an `and` node (parse state 45),
     which becomes the operator child of the binary expression. AND binds tighter than OR and
     looser than the comparisons. */
  aux_sym_and_token1 = 27,
  /* '&&' needs both ampersands; a single '&' reaches lex state 2, which accepts nothing. */
  anon_sym_AMP_AMP = 28,
  /* The word OR in any letter case; with '||' it reduces to an `or` node (parse state 44). OR is
     the loosest binary operator: its right operand in state 5 still shifts AND, the comparisons
     and the arithmetic operators. */
  aux_sym_or_token1 = 29,
  /* '||' needs both bars; a single '|' reaches lex state 10, which accepts nothing. */
  anon_sym_PIPE_PIPE = 30,
  /* Decimal digits with an optional fraction, e.g. '12', '0.5' or '3.'. There is no sign, exponent
     or leading '.'. A leading 0 ends the integer part at once, so '05' lexes as the two numbers
     '0' and '5'. */
  sym_number_literal = 31,
  /* Text between single quotes. It may hold any character except a quote or NUL, line breaks
     included, and has no escape. It is accepted wherever a number is, through the same action
     entries. */
  sym_string_literal = 32,
  /* A first character from sym_identifier_character_set_1 followed by any run from set 2. Calls,
     selectors, import and export names, assignment targets and bare statements all use it. */
  sym_identifier = 33,
  sym_comment = 34,
  /* The whole input: either no statement at all (state 1 reduces a zero-length root at end of
     input) or one statement repeat (length 1, state 2). */
  sym_root = 35,
  /* Hidden rule: a simple statement with its ';' (two children). Import and export statements
     stand beside it in the statement repeat and are not followed by ';'. */
  sym__statement = 36,
  /* Hidden rule: an assignment, an execution, or a bare identifier or call. The last two are
     reduced straight from parse states 4 and 23. An expression of any other form is followed only
     by ',' in state 21, so it cannot stand alone as a statement. */
  sym__simple_statement = 37,
  /* A name or global_variable, an assignment operator and an expression; optionally followed by
     ',' and an identifier or call, giving five children. The name, operator and value fields cover
     only the first three children. */
  sym_assignment = 38,
  /* An expression (condition), ',' and an identifier or call (command), three children; like an
     assignment it ends at the ';' its enclosing statement takes. */
  sym_execution = 39,
  /* The VARIABLE: keyword followed by one identifier, two children, reduced in parse state 47 once
     an assignment operator comes next. */
  sym_global_variable = 40,
  /* '#', the imported name, a bracketed argument list, AS and the local name: six children for
     '[]', seven for one argument, eight with the ', expression' repeat. */
  sym_import_statement = 41,
  /* #EXPORT, a name, then entries up to #END. Each entry is an identifier or an assignment
     followed by its own ';'. An empty block gives three children, any entries add the repeat as a
     fourth. */
  sym_export_statement = 42,
  /* Hidden rule. Identifiers reduce to it in parse states 4 and 6 (entries 52 and 58), while
     number and string literals are shifted straight into the same states as finished expressions. */
  sym__expression = 43,
  /* An identifier, '.', and an identifier; fields operand (child 0) and field (child 2). */
  sym_selector_expression = 44,
  /* An identifier followed by a parenthesized list of zero or more comma-separated expressions.
     The arguments field marks every child after the name, the parentheses included. */
  sym_function_call = 45,
  /* '(' expression ')', three children and no fields; it only groups, and its content may be any
     expression. */
  sym_parenthesized_expression = 46,
  /* '-' and its operand, two children, with fields operator and operand. */
  sym_unary_expression = 47,
  /* Left operand, operator and right operand. The operator child is the token itself, except for
     AND and OR, whose child is an `and` or `or` node. */
  sym_binary_expression = 48,
  /* Wraps either spelling of AND ('AND' in any case or '&&') in one named node of length 1. */
  sym_and = 49,
  /* Wraps either spelling of OR ('OR' in any case or '||') in one named node of length 1. */
  sym_or = 50,
  /* Hidden repeat of statements. In parse state 3 each token that starts another statement
     triggers a reduce of the items so far followed by SHIFT_REPEAT (entries 25 to 43); end of
     input only reduces (entry 23). */
  aux_sym_root_repeat1 = 51,
  /* The ', expression' tail used both by import argument lists (state 52) and by call argument
     lists (state 51); each ',' in state 49 adds an item through entry 196. */
  aux_sym_import_statement_repeat1 = 52,
  /* Hidden repeat of export entries, each an identifier or assignment with its ';' (parse state
     50). It grows through entries 172 and 177 and stops at #END. */
  aux_sym_export_statement_repeat1 = 53,
};

/* Printable name of each symbol, indexed by symbol number. Literal tokens show their text and
   keyword tokens an upper-case spelling such as "AND", although ts_lex matches those letters in
   any case. */
static const char * const ts_symbol_names[] = {
  [ts_builtin_sym_end] = "end",
  [anon_sym_SEMI] = ";",
  [anon_sym_COLON_EQ] = ":=",
  [anon_sym_COLON] = ":",
  [anon_sym_DOT_DOT] = "..",
  [anon_sym_CARET_CARET] = "^^",
  [anon_sym_COMMA] = ",",
  [aux_sym_global_variable_token1] = "VARIABLE:",
  [anon_sym_POUND] = "#",
  [anon_sym_LBRACK] = "[",
  [anon_sym_RBRACK] = "]",
  [aux_sym_import_statement_token1] = "AS",
  [aux_sym_export_statement_token1] = "#EXPORT",
  [aux_sym_export_statement_token2] = "#END",
  [anon_sym_DOT] = ".",
  [anon_sym_LPAREN] = "(",
  [anon_sym_RPAREN] = ")",
  [anon_sym_DASH] = "-",
  [anon_sym_EQ] = "=",
  [anon_sym_LT_GT] = "<>",
  [anon_sym_LT] = "<",
  [anon_sym_LT_EQ] = "<=",
  [anon_sym_GT] = ">",
  [anon_sym_GT_EQ] = ">=",
  [anon_sym_PLUS] = "+",
  [anon_sym_STAR] = "*",
  [anon_sym_SLASH] = "/",
  [aux_sym_and_token1] = "AND",
  [anon_sym_AMP_AMP] = "&&",
  [aux_sym_or_token1] = "OR",
  [anon_sym_PIPE_PIPE] = "||",
  [sym_number_literal] = "number_literal",
  [sym_string_literal] = "string_literal",
  [sym_identifier] = "identifier",
  [sym_comment] = "comment",
  [sym_root] = "root",
  [sym__statement] = "_statement",
  [sym__simple_statement] = "_simple_statement",
  [sym_assignment] = "assignment",
  [sym_execution] = "execution",
  [sym_global_variable] = "global_variable",
  [sym_import_statement] = "import_statement",
  [sym_export_statement] = "export_statement",
  [sym__expression] = "_expression",
  [sym_selector_expression] = "selector_expression",
  [sym_function_call] = "function_call",
  [sym_parenthesized_expression] = "parenthesized_expression",
  [sym_unary_expression] = "unary_expression",
  [sym_binary_expression] = "binary_expression",
  [sym_and] = "and",
  [sym_or] = "or",
  [aux_sym_root_repeat1] = "root_repeat1",
  [aux_sym_import_statement_repeat1] = "import_statement_repeat1",
  [aux_sym_export_statement_repeat1] = "export_statement_repeat1",
};

/* Maps each internal symbol to the symbol the tree reports; here each entry maps to itself, so no
   two symbols share a public identity. */
static const TSSymbol ts_symbol_map[] = {
  [ts_builtin_sym_end] = ts_builtin_sym_end,
  [anon_sym_SEMI] = anon_sym_SEMI,
  [anon_sym_COLON_EQ] = anon_sym_COLON_EQ,
  [anon_sym_COLON] = anon_sym_COLON,
  [anon_sym_DOT_DOT] = anon_sym_DOT_DOT,
  [anon_sym_CARET_CARET] = anon_sym_CARET_CARET,
  [anon_sym_COMMA] = anon_sym_COMMA,
  [aux_sym_global_variable_token1] = aux_sym_global_variable_token1,
  [anon_sym_POUND] = anon_sym_POUND,
  [anon_sym_LBRACK] = anon_sym_LBRACK,
  [anon_sym_RBRACK] = anon_sym_RBRACK,
  [aux_sym_import_statement_token1] = aux_sym_import_statement_token1,
  [aux_sym_export_statement_token1] = aux_sym_export_statement_token1,
  [aux_sym_export_statement_token2] = aux_sym_export_statement_token2,
  [anon_sym_DOT] = anon_sym_DOT,
  [anon_sym_LPAREN] = anon_sym_LPAREN,
  [anon_sym_RPAREN] = anon_sym_RPAREN,
  [anon_sym_DASH] = anon_sym_DASH,
  [anon_sym_EQ] = anon_sym_EQ,
  [anon_sym_LT_GT] = anon_sym_LT_GT,
  [anon_sym_LT] = anon_sym_LT,
  [anon_sym_LT_EQ] = anon_sym_LT_EQ,
  [anon_sym_GT] = anon_sym_GT,
  [anon_sym_GT_EQ] = anon_sym_GT_EQ,
  [anon_sym_PLUS] = anon_sym_PLUS,
  [anon_sym_STAR] = anon_sym_STAR,
  [anon_sym_SLASH] = anon_sym_SLASH,
  [aux_sym_and_token1] = aux_sym_and_token1,
  [anon_sym_AMP_AMP] = anon_sym_AMP_AMP,
  [aux_sym_or_token1] = aux_sym_or_token1,
  [anon_sym_PIPE_PIPE] = anon_sym_PIPE_PIPE,
  [sym_number_literal] = sym_number_literal,
  [sym_string_literal] = sym_string_literal,
  [sym_identifier] = sym_identifier,
  [sym_comment] = sym_comment,
  [sym_root] = sym_root,
  [sym__statement] = sym__statement,
  [sym__simple_statement] = sym__simple_statement,
  [sym_assignment] = sym_assignment,
  [sym_execution] = sym_execution,
  [sym_global_variable] = sym_global_variable,
  [sym_import_statement] = sym_import_statement,
  [sym_export_statement] = sym_export_statement,
  [sym__expression] = sym__expression,
  [sym_selector_expression] = sym_selector_expression,
  [sym_function_call] = sym_function_call,
  [sym_parenthesized_expression] = sym_parenthesized_expression,
  [sym_unary_expression] = sym_unary_expression,
  [sym_binary_expression] = sym_binary_expression,
  [sym_and] = sym_and,
  [sym_or] = sym_or,
  [aux_sym_root_repeat1] = aux_sym_root_repeat1,
  [aux_sym_import_statement_repeat1] = aux_sym_import_statement_repeat1,
  [aux_sym_export_statement_repeat1] = aux_sym_export_statement_repeat1,
};

/* Visible and named flags per symbol. Literal and keyword tokens are visible but unnamed, named
   tokens and rules are both, and the end symbol, the underscore rules and the three repeats are
   hidden, so their children appear directly under the enclosing node. */
static const TSSymbolMetadata ts_symbol_metadata[] = {
  [ts_builtin_sym_end] = {
    .visible = false,
    .named = true,
  },
  [anon_sym_SEMI] = {
    .visible = true,
    .named = false,
  },
  [anon_sym_COLON_EQ] = {
    .visible = true,
    .named = false,
  },
  [anon_sym_COLON] = {
    .visible = true,
    .named = false,
  },
  [anon_sym_DOT_DOT] = {
    .visible = true,
    .named = false,
  },
  [anon_sym_CARET_CARET] = {
    .visible = true,
    .named = false,
  },
  [anon_sym_COMMA] = {
    .visible = true,
    .named = false,
  },
  [aux_sym_global_variable_token1] = {
    .visible = true,
    .named = false,
  },
  [anon_sym_POUND] = {
    .visible = true,
    .named = false,
  },
  [anon_sym_LBRACK] = {
    .visible = true,
    .named = false,
  },
  [anon_sym_RBRACK] = {
    .visible = true,
    .named = false,
  },
  [aux_sym_import_statement_token1] = {
    .visible = true,
    .named = false,
  },
  [aux_sym_export_statement_token1] = {
    .visible = true,
    .named = false,
  },
  [aux_sym_export_statement_token2] = {
    .visible = true,
    .named = false,
  },
  [anon_sym_DOT] = {
    .visible = true,
    .named = false,
  },
  [anon_sym_LPAREN] = {
    .visible = true,
    .named = false,
  },
  [anon_sym_RPAREN] = {
    .visible = true,
    .named = false,
  },
  [anon_sym_DASH] = {
    .visible = true,
    .named = false,
  },
  [anon_sym_EQ] = {
    .visible = true,
    .named = false,
  },
  [anon_sym_LT_GT] = {
    .visible = true,
    .named = false,
  },
  [anon_sym_LT] = {
    .visible = true,
    .named = false,
  },
  [anon_sym_LT_EQ] = {
    .visible = true,
    .named = false,
  },
  [anon_sym_GT] = {
    .visible = true,
    .named = false,
  },
  [anon_sym_GT_EQ] = {
    .visible = true,
    .named = false,
  },
  [anon_sym_PLUS] = {
    .visible = true,
    .named = false,
  },
  [anon_sym_STAR] = {
    .visible = true,
    .named = false,
  },
  [anon_sym_SLASH] = {
    .visible = true,
    .named = false,
  },
  [aux_sym_and_token1] = {
    .visible = true,
    .named = false,
  },
  [anon_sym_AMP_AMP] = {
    .visible = true,
    .named = false,
  },
  [aux_sym_or_token1] = {
    .visible = true,
    .named = false,
  },
  [anon_sym_PIPE_PIPE] = {
    .visible = true,
    .named = false,
  },
  [sym_number_literal] = {
    .visible = true,
    .named = true,
  },
  [sym_string_literal] = {
    .visible = true,
    .named = true,
  },
  [sym_identifier] = {
    .visible = true,
    .named = true,
  },
  [sym_comment] = {
    .visible = true,
    .named = true,
  },
  [sym_root] = {
    .visible = true,
    .named = true,
  },
  [sym__statement] = {
    .visible = false,
    .named = true,
  },
  [sym__simple_statement] = {
    .visible = false,
    .named = true,
  },
  [sym_assignment] = {
    .visible = true,
    .named = true,
  },
  [sym_execution] = {
    .visible = true,
    .named = true,
  },
  [sym_global_variable] = {
    .visible = true,
    .named = true,
  },
  [sym_import_statement] = {
    .visible = true,
    .named = true,
  },
  [sym_export_statement] = {
    .visible = true,
    .named = true,
  },
  [sym__expression] = {
    .visible = false,
    .named = true,
  },
  [sym_selector_expression] = {
    .visible = true,
    .named = true,
  },
  [sym_function_call] = {
    .visible = true,
    .named = true,
  },
  [sym_parenthesized_expression] = {
    .visible = true,
    .named = true,
  },
  [sym_unary_expression] = {
    .visible = true,
    .named = true,
  },
  [sym_binary_expression] = {
    .visible = true,
    .named = true,
  },
  [sym_and] = {
    .visible = true,
    .named = true,
  },
  [sym_or] = {
    .visible = true,
    .named = true,
  },
  [aux_sym_root_repeat1] = {
    .visible = false,
    .named = false,
  },
  [aux_sym_import_statement_repeat1] = {
    .visible = false,
    .named = false,
  },
  [aux_sym_export_statement_repeat1] = {
    .visible = false,
    .named = false,
  },
};

/* Field ids in alphabetical order of their names; ts_field_names and ts_field_map_entries use
   these numbers. */
enum {
  /* Used by calls (production ids 5, 8, 9) and imports (10, 11, 12): it marks each child from the
     opening bracket or parenthesis through the closing one. */
  field_arguments = 1,
  /* The identifier or call after the ',' of an execution, child 2 of production id 6. */
  field_command = 2,
  /* The expression before the ',' of an execution, child 0 of production id 6. */
  field_condition = 3,
  /* The identifier after the '.' of a selector, child 2 of production id 4. */
  field_field = 4,
  /* The identifier a call names, child 0 of production ids 5, 8 and 9. */
  field_function_name = 5,
  /* The identifier right after '#' in an import, child 1 of production ids 10, 11 and 12. */
  field_import_name = 6,
  /* Child 0 of a binary expression, production id 7. */
  field_left = 7,
  /* An assignment's target (child 0, id 3), an export block's name (child 1, id 2), or the local
     name after AS in an import (child 5, 6 or 7 for ids 10, 11, 12). */
  field_name = 8,
  /* The operand of unary minus (child 1, id 1) or the identifier before a selector's '.' (child 0,
     id 4). */
  field_operand = 9,
  /* The '-' of a unary expression (child 0, id 1), the assignment operator (child 1, id 3), or the
     operator of a binary expression (child 1, id 7). */
  field_operator = 10,
  /* Child 2 of a binary expression, production id 7. */
  field_right = 11,
  /* The assigned expression, child 2 of production id 3. */
  field_value = 12,
};

/* Field names indexed by field id; slot 0 is NULL because id 0 means no field. */
static const char * const ts_field_names[] = {
  [0] = NULL,
  [field_arguments] = "arguments",
  [field_command] = "command",
  [field_condition] = "condition",
  [field_field] = "field",
  [field_function_name] = "function_name",
  [field_import_name] = "import_name",
  [field_left] = "left",
  [field_name] = "name",
  [field_operand] = "operand",
  [field_operator] = "operator",
  [field_right] = "right",
  [field_value] = "value",
};

/* For each production id, the first entry in ts_field_map_entries and how many entries it takes.
   For example id 7, the binary expression, takes 3 entries from index 13: left is child 0,
   operator child 1, right child 2. */
static const TSFieldMapSlice ts_field_map_slices[PRODUCTION_ID_COUNT] = {
  [1] = {.index = 0, .length = 2},
  [2] = {.index = 2, .length = 1},
  [3] = {.index = 3, .length = 3},
  [4] = {.index = 6, .length = 2},
  [5] = {.index = 8, .length = 3},
  [6] = {.index = 11, .length = 2},
  [7] = {.index = 13, .length = 3},
  [8] = {.index = 16, .length = 4},
  [9] = {.index = 20, .length = 5},
  [10] = {.index = 25, .length = 4},
  [11] = {.index = 29, .length = 5},
  [12] = {.index = 34, .length = 6},
};

/* Pairs of field id and child index, grouped per production and ordered by field id. A field may
   repeat, as arguments does. Example: id 10, the six-child import with empty brackets, names child
   1 import_name, children 2 and 3 ('[' and ']') arguments, and child 5 name. */
static const TSFieldMapEntry ts_field_map_entries[] = {
  [0] =
    {field_operand, 1},
    {field_operator, 0},
  [2] =
    {field_name, 1},
  [3] =
    {field_name, 0},
    {field_operator, 1},
    {field_value, 2},
  [6] =
    {field_field, 2},
    {field_operand, 0},
  [8] =
    {field_arguments, 1},
    {field_arguments, 2},
    {field_function_name, 0},
  [11] =
    {field_command, 2},
    {field_condition, 0},
  [13] =
    {field_left, 0},
    {field_operator, 1},
    {field_right, 2},
  [16] =
    {field_arguments, 1},
    {field_arguments, 2},
    {field_arguments, 3},
    {field_function_name, 0},
  [20] =
    {field_arguments, 1},
    {field_arguments, 2},
    {field_arguments, 3},
    {field_arguments, 4},
    {field_function_name, 0},
  [25] =
    {field_arguments, 2},
    {field_arguments, 3},
    {field_import_name, 1},
    {field_name, 5},
  [29] =
    {field_arguments, 2},
    {field_arguments, 3},
    {field_arguments, 4},
    {field_import_name, 1},
    {field_name, 6},
  [34] =
    {field_arguments, 2},
    {field_arguments, 3},
    {field_arguments, 4},
    {field_arguments, 5},
    {field_import_name, 1},
    {field_name, 7},
};

/* Only row 0 is given, all zero: no production renames any of its children. */
static const TSSymbol ts_alias_sequences[PRODUCTION_ID_COUNT][MAX_ALIAS_SEQUENCE_LENGTH] = {
  [0] = {0},
};

/* A single 0: no rule is aliased anywhere in the grammar. */
static const uint16_t ts_non_terminal_alias_map[] = {
  0,
};

/* Each state maps to itself, so no state is marked as a duplicate of another one. */
static const TSStateId ts_primary_state_ids[STATE_COUNT] = {
  [0] = 0,
  [1] = 1,
  [2] = 2,
  [3] = 3,
  [4] = 4,
  [5] = 5,
  [6] = 6,
  [7] = 7,
  [8] = 8,
  [9] = 9,
  [10] = 10,
  [11] = 11,
  [12] = 12,
  [13] = 13,
  [14] = 14,
  [15] = 15,
  [16] = 16,
  [17] = 17,
  [18] = 18,
  [19] = 19,
  [20] = 20,
  [21] = 21,
  [22] = 22,
  [23] = 23,
  [24] = 24,
  [25] = 25,
  [26] = 26,
  [27] = 27,
  [28] = 28,
  [29] = 29,
  [30] = 30,
  [31] = 31,
  [32] = 32,
  [33] = 33,
  [34] = 34,
  [35] = 35,
  [36] = 36,
  [37] = 37,
  [38] = 38,
  [39] = 39,
  [40] = 40,
  [41] = 41,
  [42] = 42,
  [43] = 43,
  [44] = 44,
  [45] = 45,
  [46] = 46,
  [47] = 47,
  [48] = 48,
  [49] = 49,
  [50] = 50,
  [51] = 51,
  [52] = 52,
  [53] = 53,
  [54] = 54,
  [55] = 55,
  [56] = 56,
  [57] = 57,
  [58] = 58,
  [59] = 59,
  [60] = 60,
  [61] = 61,
  [62] = 62,
  [63] = 63,
  [64] = 64,
  [65] = 65,
  [66] = 66,
  [67] = 67,
  [68] = 68,
  [69] = 69,
  [70] = 70,
  [71] = 71,
  [72] = 72,
};

/* Whether c may begin an identifier. The nested comparisons form a binary search over sorted,
   disjoint code-point ranges. In ASCII they admit 'A' to 'Z', '_' and 'a' to 'z' but no digit, so
   a digit always starts a number instead. End of input (0) and negative values fall outside every
   range. */
static inline bool sym_identifier_character_set_1(int32_t c) {
  /* Each comparison halves the ranges still possible; a leaf is one code point (==) or a range (>=
     and <=). Trace for '_' (95): below 43642, 4206, 2730, 1994, 910, 736, 186 and 'a', but not
     below '_', so c <= '_' answers true. For '`' (96) the same leaf gives false. */
  return (c < 43642
    ? (c < 4206
      ? (c < 2730
        ? (c < 1994
          ? (c < 910
            ? (c < 736
              ? (c < 186
                ? (c < 'a'
                  ? (c < '_'
                    ? (c >= 'A' && c <= 'Z')
                    : c <= '_')
                  : (c <= 'z' || (c < 181
                    ? c == 170
                    : c <= 181)))
                : (c <= 186 || (c < 248
                  ? (c < 216
                    ? (c >= 192 && c <= 214)
                    : c <= 246)
                  : (c <= 705 || (c >= 710 && c <= 721)))))
              : (c <= 740 || (c < 891
                ? (c < 880
                  ? (c < 750
                    ? c == 748
                    : c <= 750)
                  : (c <= 884 || (c >= 886 && c <= 887)))
                : (c <= 893 || (c < 904
                  ? (c < 902
                    ? c == 895
                    : c <= 902)
                  : (c <= 906 || c == 908))))))
            : (c <= 929 || (c < 1649
              ? (c < 1376
                ? (c < 1162
                  ? (c < 1015
                    ? (c >= 931 && c <= 1013)
                    : c <= 1153)
                  : (c <= 1327 || (c < 1369
                    ? (c >= 1329 && c <= 1366)
                    : c <= 1369)))
                : (c <= 1416 || (c < 1568
                  ? (c < 1519
                    ? (c >= 1488 && c <= 1514)
                    : c <= 1522)
                  : (c <= 1610 || (c >= 1646 && c <= 1647)))))
              : (c <= 1747 || (c < 1791
                ? (c < 1774
                  ? (c < 1765
                    ? c == 1749
                    : c <= 1766)
                  : (c <= 1775 || (c >= 1786 && c <= 1788)))
                : (c <= 1791 || (c < 1869
                  ? (c < 1810
                    ? c == 1808
                    : c <= 1839)
                  : (c <= 1957 || c == 1969))))))))
          : (c <= 2026 || (c < 2482
            ? (c < 2208
              ? (c < 2088
                ? (c < 2048
                  ? (c < 2042
                    ? (c >= 2036 && c <= 2037)
                    : c <= 2042)
                  : (c <= 2069 || (c < 2084
                    ? c == 2074
                    : c <= 2084)))
                : (c <= 2088 || (c < 2160
                  ? (c < 2144
                    ? (c >= 2112 && c <= 2136)
                    : c <= 2154)
                  : (c <= 2183 || (c >= 2185 && c <= 2190)))))
              : (c <= 2249 || (c < 2417
                ? (c < 2384
                  ? (c < 2365
                    ? (c >= 2308 && c <= 2361)
                    : c <= 2365)
                  : (c <= 2384 || (c >= 2392 && c <= 2401)))
                : (c <= 2432 || (c < 2451
                  ? (c < 2447
                    ? (c >= 2437 && c <= 2444)
                    : c <= 2448)
                  : (c <= 2472 || (c >= 2474 && c <= 2480)))))))
            : (c <= 2482 || (c < 2602
              ? (c < 2544
                ? (c < 2510
                  ? (c < 2493
                    ? (c >= 2486 && c <= 2489)
                    : c <= 2493)
                  : (c <= 2510 || (c < 2527
                    ? (c >= 2524 && c <= 2525)
                    : c <= 2529)))
                : (c <= 2545 || (c < 2575
                  ? (c < 2565
                    ? c == 2556
                    : c <= 2570)
                  : (c <= 2576 || (c >= 2579 && c <= 2600)))))
              : (c <= 2608 || (c < 2654
                ? (c < 2616
                  ? (c < 2613
                    ? (c >= 2610 && c <= 2611)
                    : c <= 2614)
                  : (c <= 2617 || (c >= 2649 && c <= 2652)))
                : (c <= 2654 || (c < 2703
                  ? (c < 2693
                    ? (c >= 2674 && c <= 2676)
                    : c <= 2701)
                  : (c <= 2705 || (c >= 2707 && c <= 2728)))))))))))
        : (c <= 2736 || (c < 3261
          ? (c < 2969
            ? (c < 2866
              ? (c < 2809
                ? (c < 2749
                  ? (c < 2741
                    ? (c >= 2738 && c <= 2739)
                    : c <= 2745)
                  : (c <= 2749 || (c < 2784
                    ? c == 2768
                    : c <= 2785)))
                : (c <= 2809 || (c < 2835
                  ? (c < 2831
                    ? (c >= 2821 && c <= 2828)
                    : c <= 2832)
                  : (c <= 2856 || (c >= 2858 && c <= 2864)))))
              : (c <= 2867 || (c < 2929
                ? (c < 2908
                  ? (c < 2877
                    ? (c >= 2869 && c <= 2873)
                    : c <= 2877)
                  : (c <= 2909 || (c >= 2911 && c <= 2913)))
                : (c <= 2929 || (c < 2958
                  ? (c < 2949
                    ? c == 2947
                    : c <= 2954)
                  : (c <= 2960 || (c >= 2962 && c <= 2965)))))))
            : (c <= 2970 || (c < 3133
              ? (c < 3024
                ? (c < 2979
                  ? (c < 2974
                    ? c == 2972
                    : c <= 2975)
                  : (c <= 2980 || (c < 2990
                    ? (c >= 2984 && c <= 2986)
                    : c <= 3001)))
                : (c <= 3024 || (c < 3090
                  ? (c < 3086
                    ? (c >= 3077 && c <= 3084)
                    : c <= 3088)
                  : (c <= 3112 || (c >= 3114 && c <= 3129)))))
              : (c <= 3133 || (c < 3205
                ? (c < 3168
                  ? (c < 3165
                    ? (c >= 3160 && c <= 3162)
                    : c <= 3165)
                  : (c <= 3169 || c == 3200))
                : (c <= 3212 || (c < 3242
                  ? (c < 3218
                    ? (c >= 3214 && c <= 3216)
                    : c <= 3240)
                  : (c <= 3251 || (c >= 3253 && c <= 3257)))))))))
          : (c <= 3261 || (c < 3716
            ? (c < 3450
              ? (c < 3346
                ? (c < 3313
                  ? (c < 3296
                    ? (c >= 3293 && c <= 3294)
                    : c <= 3297)
                  : (c <= 3314 || (c < 3342
                    ? (c >= 3332 && c <= 3340)
                    : c <= 3344)))
                : (c <= 3386 || (c < 3412
                  ? (c < 3406
                    ? c == 3389
                    : c <= 3406)
                  : (c <= 3414 || (c >= 3423 && c <= 3425)))))
              : (c <= 3455 || (c < 3520
                ? (c < 3507
                  ? (c < 3482
                    ? (c >= 3461 && c <= 3478)
                    : c <= 3505)
                  : (c <= 3515 || c == 3517))
                : (c <= 3526 || (c < 3648
                  ? (c < 3634
                    ? (c >= 3585 && c <= 3632)
                    : c <= 3634)
                  : (c <= 3654 || (c >= 3713 && c <= 3714)))))))
            : (c <= 3716 || (c < 3840
              ? (c < 3762
                ? (c < 3749
                  ? (c < 3724
                    ? (c >= 3718 && c <= 3722)
                    : c <= 3747)
                  : (c <= 3749 || (c >= 3751 && c <= 3760)))
                : (c <= 3762 || (c < 3782
                  ? (c < 3776
                    ? c == 3773
                    : c <= 3780)
                  : (c <= 3782 || (c >= 3804 && c <= 3807)))))
              : (c <= 3840 || (c < 4159
                ? (c < 3976
                  ? (c < 3913
                    ? (c >= 3904 && c <= 3911)
                    : c <= 3948)
                  : (c <= 3980 || (c >= 4096 && c <= 4138)))
                : (c <= 4159 || (c < 4193
                  ? (c < 4186
                    ? (c >= 4176 && c <= 4181)
                    : c <= 4189)
                  : (c <= 4193 || (c >= 4197 && c <= 4198)))))))))))))
      : (c <= 4208 || (c < 8178
        ? (c < 6320
          ? (c < 4882
            ? (c < 4698
              ? (c < 4304
                ? (c < 4256
                  ? (c < 4238
                    ? (c >= 4213 && c <= 4225)
                    : c <= 4238)
                  : (c <= 4293 || (c < 4301
                    ? c == 4295
                    : c <= 4301)))
                : (c <= 4346 || (c < 4688
                  ? (c < 4682
                    ? (c >= 4348 && c <= 4680)
                    : c <= 4685)
                  : (c <= 4694 || c == 4696))))
              : (c <= 4701 || (c < 4792
                ? (c < 4752
                  ? (c < 4746
                    ? (c >= 4704 && c <= 4744)
                    : c <= 4749)
                  : (c <= 4784 || (c >= 4786 && c <= 4789)))
                : (c <= 4798 || (c < 4808
                  ? (c < 4802
                    ? c == 4800
                    : c <= 4805)
                  : (c <= 4822 || (c >= 4824 && c <= 4880)))))))
            : (c <= 4885 || (c < 5919
              ? (c < 5743
                ? (c < 5024
                  ? (c < 4992
                    ? (c >= 4888 && c <= 4954)
                    : c <= 5007)
                  : (c <= 5109 || (c < 5121
                    ? (c >= 5112 && c <= 5117)
                    : c <= 5740)))
                : (c <= 5759 || (c < 5870
                  ? (c < 5792
                    ? (c >= 5761 && c <= 5786)
                    : c <= 5866)
                  : (c <= 5880 || (c >= 5888 && c <= 5905)))))
              : (c <= 5937 || (c < 6103
                ? (c < 5998
                  ? (c < 5984
                    ? (c >= 5952 && c <= 5969)
                    : c <= 5996)
                  : (c <= 6000 || (c >= 6016 && c <= 6067)))
                : (c <= 6103 || (c < 6272
                  ? (c < 6176
                    ? c == 6108
                    : c <= 6264)
                  : (c <= 6312 || c == 6314))))))))
          : (c <= 6389 || (c < 7406
            ? (c < 7043
              ? (c < 6656
                ? (c < 6512
                  ? (c < 6480
                    ? (c >= 6400 && c <= 6430)
                    : c <= 6509)
                  : (c <= 6516 || (c < 6576
                    ? (c >= 6528 && c <= 6571)
                    : c <= 6601)))
                : (c <= 6678 || (c < 6917
                  ? (c < 6823
                    ? (c >= 6688 && c <= 6740)
                    : c <= 6823)
                  : (c <= 6963 || (c >= 6981 && c <= 6988)))))
              : (c <= 7072 || (c < 7258
                ? (c < 7168
                  ? (c < 7098
                    ? (c >= 7086 && c <= 7087)
                    : c <= 7141)
                  : (c <= 7203 || (c >= 7245 && c <= 7247)))
                : (c <= 7293 || (c < 7357
                  ? (c < 7312
                    ? (c >= 7296 && c <= 7304)
                    : c <= 7354)
                  : (c <= 7359 || (c >= 7401 && c <= 7404)))))))
            : (c <= 7411 || (c < 8029
              ? (c < 7968
                ? (c < 7424
                  ? (c < 7418
                    ? (c >= 7413 && c <= 7414)
                    : c <= 7418)
                  : (c <= 7615 || (c < 7960
                    ? (c >= 7680 && c <= 7957)
                    : c <= 7965)))
                : (c <= 8005 || (c < 8025
                  ? (c < 8016
                    ? (c >= 8008 && c <= 8013)
                    : c <= 8023)
                  : (c <= 8025 || c == 8027))))
              : (c <= 8029 || (c < 8130
                ? (c < 8118
                  ? (c < 8064
                    ? (c >= 8031 && c <= 8061)
                    : c <= 8116)
                  : (c <= 8124 || c == 8126))
                : (c <= 8132 || (c < 8150
                  ? (c < 8144
                    ? (c >= 8134 && c <= 8140)
                    : c <= 8147)
                  : (c <= 8155 || (c >= 8160 && c <= 8172)))))))))))
        : (c <= 8180 || (c < 12540
          ? (c < 11520
            ? (c < 8486
              ? (c < 8455
                ? (c < 8319
                  ? (c < 8305
                    ? (c >= 8182 && c <= 8188)
                    : c <= 8305)
                  : (c <= 8319 || (c < 8450
                    ? (c >= 8336 && c <= 8348)
                    : c <= 8450)))
                : (c <= 8455 || (c < 8472
                  ? (c < 8469
                    ? (c >= 8458 && c <= 8467)
                    : c <= 8469)
                  : (c <= 8477 || c == 8484))))
              : (c <= 8486 || (c < 8526
                ? (c < 8508
                  ? (c < 8490
                    ? c == 8488
                    : c <= 8505)
                  : (c <= 8511 || (c >= 8517 && c <= 8521)))
                : (c <= 8526 || (c < 11499
                  ? (c < 11264
                    ? (c >= 8544 && c <= 8584)
                    : c <= 11492)
                  : (c <= 11502 || (c >= 11506 && c <= 11507)))))))
            : (c <= 11557 || (c < 11720
              ? (c < 11680
                ? (c < 11568
                  ? (c < 11565
                    ? c == 11559
                    : c <= 11565)
                  : (c <= 11623 || (c < 11648
                    ? c == 11631
                    : c <= 11670)))
                : (c <= 11686 || (c < 11704
                  ? (c < 11696
                    ? (c >= 11688 && c <= 11694)
                    : c <= 11702)
                  : (c <= 11710 || (c >= 11712 && c <= 11718)))))
              : (c <= 11726 || (c < 12337
                ? (c < 12293
                  ? (c < 11736
                    ? (c >= 11728 && c <= 11734)
                    : c <= 11742)
                  : (c <= 12295 || (c >= 12321 && c <= 12329)))
                : (c <= 12341 || (c < 12445
                  ? (c < 12353
                    ? (c >= 12344 && c <= 12348)
                    : c <= 12438)
                  : (c <= 12447 || (c >= 12449 && c <= 12538)))))))))
          : (c <= 12543 || (c < 43011
            ? (c < 42560
              ? (c < 19968
                ? (c < 12704
                  ? (c < 12593
                    ? (c >= 12549 && c <= 12591)
                    : c <= 12686)
                  : (c <= 12735 || (c < 13312
                    ? (c >= 12784 && c <= 12799)
                    : c <= 19903)))
                : (c <= 42124 || (c < 42512
                  ? (c < 42240
                    ? (c >= 42192 && c <= 42237)
                    : c <= 42508)
                  : (c <= 42527 || (c >= 42538 && c <= 42539)))))
              : (c <= 42606 || (c < 42891
                ? (c < 42775
                  ? (c < 42656
                    ? (c >= 42623 && c <= 42653)
                    : c <= 42735)
                  : (c <= 42783 || (c >= 42786 && c <= 42888)))
                : (c <= 42954 || (c < 42965
                  ? (c < 42963
                    ? (c >= 42960 && c <= 42961)
                    : c <= 42963)
                  : (c <= 42969 || (c >= 42994 && c <= 43009)))))))
            : (c <= 43013 || (c < 43360
              ? (c < 43250
                ? (c < 43072
                  ? (c < 43020
                    ? (c >= 43015 && c <= 43018)
                    : c <= 43042)
                  : (c <= 43123 || (c >= 43138 && c <= 43187)))
                : (c <= 43255 || (c < 43274
                  ? (c < 43261
                    ? c == 43259
                    : c <= 43262)
                  : (c <= 43301 || (c >= 43312 && c <= 43334)))))
              : (c <= 43388 || (c < 43514
                ? (c < 43488
                  ? (c < 43471
                    ? (c >= 43396 && c <= 43442)
                    : c <= 43471)
                  : (c <= 43492 || (c >= 43494 && c <= 43503)))
                : (c <= 43518 || (c < 43588
                  ? (c < 43584
                    ? (c >= 43520 && c <= 43560)
                    : c <= 43586)
                  : (c <= 43595 || (c >= 43616 && c <= 43638)))))))))))))))
    : (c <= 43642 || (c < 71168
      ? (c < 67392
        ? (c < 65147
          ? (c < 63744
            ? (c < 43785
              ? (c < 43714
                ? (c < 43701
                  ? (c < 43697
                    ? (c >= 43646 && c <= 43695)
                    : c <= 43697)
                  : (c <= 43702 || (c < 43712
                    ? (c >= 43705 && c <= 43709)
                    : c <= 43712)))
                : (c <= 43714 || (c < 43762
                  ? (c < 43744
                    ? (c >= 43739 && c <= 43741)
                    : c <= 43754)
                  : (c <= 43764 || (c >= 43777 && c <= 43782)))))
              : (c <= 43790 || (c < 43868
                ? (c < 43816
                  ? (c < 43808
                    ? (c >= 43793 && c <= 43798)
                    : c <= 43814)
                  : (c <= 43822 || (c >= 43824 && c <= 43866)))
                : (c <= 43881 || (c < 55216
                  ? (c < 44032
                    ? (c >= 43888 && c <= 44002)
                    : c <= 55203)
                  : (c <= 55238 || (c >= 55243 && c <= 55291)))))))
            : (c <= 64109 || (c < 64326
              ? (c < 64298
                ? (c < 64275
                  ? (c < 64256
                    ? (c >= 64112 && c <= 64217)
                    : c <= 64262)
                  : (c <= 64279 || (c < 64287
                    ? c == 64285
                    : c <= 64296)))
                : (c <= 64310 || (c < 64320
                  ? (c < 64318
                    ? (c >= 64312 && c <= 64316)
                    : c <= 64318)
                  : (c <= 64321 || (c >= 64323 && c <= 64324)))))
              : (c <= 64433 || (c < 65008
                ? (c < 64848
                  ? (c < 64612
                    ? (c >= 64467 && c <= 64605)
                    : c <= 64829)
                  : (c <= 64911 || (c >= 64914 && c <= 64967)))
                : (c <= 65017 || (c < 65143
                  ? (c < 65139
                    ? c == 65137
                    : c <= 65139)
                  : (c <= 65143 || c == 65145))))))))
          : (c <= 65147 || (c < 66304
            ? (c < 65536
              ? (c < 65440
                ? (c < 65313
                  ? (c < 65151
                    ? c == 65149
                    : c <= 65276)
                  : (c <= 65338 || (c < 65382
                    ? (c >= 65345 && c <= 65370)
                    : c <= 65437)))
                : (c <= 65470 || (c < 65490
                  ? (c < 65482
                    ? (c >= 65474 && c <= 65479)
                    : c <= 65487)
                  : (c <= 65495 || (c >= 65498 && c <= 65500)))))
              : (c <= 65547 || (c < 65616
                ? (c < 65596
                  ? (c < 65576
                    ? (c >= 65549 && c <= 65574)
                    : c <= 65594)
                  : (c <= 65597 || (c >= 65599 && c <= 65613)))
                : (c <= 65629 || (c < 66176
                  ? (c < 65856
                    ? (c >= 65664 && c <= 65786)
                    : c <= 65908)
                  : (c <= 66204 || (c >= 66208 && c <= 66256)))))))
            : (c <= 66335 || (c < 66864
              ? (c < 66513
                ? (c < 66432
                  ? (c < 66384
                    ? (c >= 66349 && c <= 66378)
                    : c <= 66421)
                  : (c <= 66461 || (c < 66504
                    ? (c >= 66464 && c <= 66499)
                    : c <= 66511)))
                : (c <= 66517 || (c < 66776
                  ? (c < 66736
                    ? (c >= 66560 && c <= 66717)
                    : c <= 66771)
                  : (c <= 66811 || (c >= 66816 && c <= 66855)))))
              : (c <= 66915 || (c < 66967
                ? (c < 66956
                  ? (c < 66940
                    ? (c >= 66928 && c <= 66938)
                    : c <= 66954)
                  : (c <= 66962 || (c >= 66964 && c <= 66965)))
                : (c <= 66977 || (c < 67003
                  ? (c < 66995
                    ? (c >= 66979 && c <= 66993)
                    : c <= 67001)
                  : (c <= 67004 || (c >= 67072 && c <= 67382)))))))))))
        : (c <= 67413 || (c < 69600
          ? (c < 68117
            ? (c < 67680
              ? (c < 67592
                ? (c < 67463
                  ? (c < 67456
                    ? (c >= 67424 && c <= 67431)
                    : c <= 67461)
                  : (c <= 67504 || (c < 67584
                    ? (c >= 67506 && c <= 67514)
                    : c <= 67589)))
                : (c <= 67592 || (c < 67644
                  ? (c < 67639
                    ? (c >= 67594 && c <= 67637)
                    : c <= 67640)
                  : (c <= 67644 || (c >= 67647 && c <= 67669)))))
              : (c <= 67702 || (c < 67872
                ? (c < 67828
                  ? (c < 67808
                    ? (c >= 67712 && c <= 67742)
                    : c <= 67826)
                  : (c <= 67829 || (c >= 67840 && c <= 67861)))
                : (c <= 67897 || (c < 68096
                  ? (c < 68030
                    ? (c >= 67968 && c <= 68023)
                    : c <= 68031)
                  : (c <= 68096 || (c >= 68112 && c <= 68115)))))))
            : (c <= 68119 || (c < 68736
              ? (c < 68352
                ? (c < 68224
                  ? (c < 68192
                    ? (c >= 68121 && c <= 68149)
                    : c <= 68220)
                  : (c <= 68252 || (c < 68297
                    ? (c >= 68288 && c <= 68295)
                    : c <= 68324)))
                : (c <= 68405 || (c < 68480
                  ? (c < 68448
                    ? (c >= 68416 && c <= 68437)
                    : c <= 68466)
                  : (c <= 68497 || (c >= 68608 && c <= 68680)))))
              : (c <= 68786 || (c < 69376
                ? (c < 69248
                  ? (c < 68864
                    ? (c >= 68800 && c <= 68850)
                    : c <= 68899)
                  : (c <= 69289 || (c >= 69296 && c <= 69297)))
                : (c <= 69404 || (c < 69488
                  ? (c < 69424
                    ? c == 69415
                    : c <= 69445)
                  : (c <= 69505 || (c >= 69552 && c <= 69572)))))))))
          : (c <= 69622 || (c < 70287
            ? (c < 70019
              ? (c < 69891
                ? (c < 69749
                  ? (c < 69745
                    ? (c >= 69635 && c <= 69687)
                    : c <= 69746)
                  : (c <= 69749 || (c < 69840
                    ? (c >= 69763 && c <= 69807)
                    : c <= 69864)))
                : (c <= 69926 || (c < 69968
                  ? (c < 69959
                    ? c == 69956
                    : c <= 69959)
                  : (c <= 70002 || c == 70006))))
              : (c <= 70066 || (c < 70163
                ? (c < 70108
                  ? (c < 70106
                    ? (c >= 70081 && c <= 70084)
                    : c <= 70106)
                  : (c <= 70108 || (c >= 70144 && c <= 70161)))
                : (c <= 70187 || (c < 70280
                  ? (c < 70272
                    ? (c >= 70207 && c <= 70208)
                    : c <= 70278)
                  : (c <= 70280 || (c >= 70282 && c <= 70285)))))))
            : (c <= 70301 || (c < 70480
              ? (c < 70419
                ? (c < 70405
                  ? (c < 70320
                    ? (c >= 70303 && c <= 70312)
                    : c <= 70366)
                  : (c <= 70412 || (c >= 70415 && c <= 70416)))
                : (c <= 70440 || (c < 70453
                  ? (c < 70450
                    ? (c >= 70442 && c <= 70448)
                    : c <= 70451)
                  : (c <= 70457 || c == 70461))))
              : (c <= 70480 || (c < 70784
                ? (c < 70727
                  ? (c < 70656
                    ? (c >= 70493 && c <= 70497)
                    : c <= 70708)
                  : (c <= 70730 || (c >= 70751 && c <= 70753)))
                : (c <= 70831 || (c < 71040
                  ? (c < 70855
                    ? (c >= 70852 && c <= 70853)
                    : c <= 70855)
                  : (c <= 71086 || (c >= 71128 && c <= 71131)))))))))))))
      : (c <= 71215 || (c < 119973
        ? (c < 73648
          ? (c < 72250
            ? (c < 71957
              ? (c < 71680
                ? (c < 71352
                  ? (c < 71296
                    ? c == 71236
                    : c <= 71338)
                  : (c <= 71352 || (c < 71488
                    ? (c >= 71424 && c <= 71450)
                    : c <= 71494)))
                : (c <= 71723 || (c < 71945
                  ? (c < 71935
                    ? (c >= 71840 && c <= 71903)
                    : c <= 71942)
                  : (c <= 71945 || (c >= 71948 && c <= 71955)))))
              : (c <= 71958 || (c < 72106
                ? (c < 72001
                  ? (c < 71999
                    ? (c >= 71960 && c <= 71983)
                    : c <= 71999)
                  : (c <= 72001 || (c >= 72096 && c <= 72103)))
                : (c <= 72144 || (c < 72192
                  ? (c < 72163
                    ? c == 72161
                    : c <= 72163)
                  : (c <= 72192 || (c >= 72203 && c <= 72242)))))))
            : (c <= 72250 || (c < 72971
              ? (c < 72714
                ? (c < 72349
                  ? (c < 72284
                    ? c == 72272
                    : c <= 72329)
                  : (c <= 72349 || (c < 72704
                    ? (c >= 72368 && c <= 72440)
                    : c <= 72712)))
                : (c <= 72750 || (c < 72960
                  ? (c < 72818
                    ? c == 72768
                    : c <= 72847)
                  : (c <= 72966 || (c >= 72968 && c <= 72969)))))
              : (c <= 73008 || (c < 73112
                ? (c < 73063
                  ? (c < 73056
                    ? c == 73030
                    : c <= 73061)
                  : (c <= 73064 || (c >= 73066 && c <= 73097)))
                : (c <= 73112 || (c < 73476
                  ? (c < 73474
                    ? (c >= 73440 && c <= 73458)
                    : c <= 73474)
                  : (c <= 73488 || (c >= 73490 && c <= 73523)))))))))
          : (c <= 73648 || (c < 94179
            ? (c < 92880
              ? (c < 78913
                ? (c < 74880
                  ? (c < 74752
                    ? (c >= 73728 && c <= 74649)
                    : c <= 74862)
                  : (c <= 75075 || (c < 77824
                    ? (c >= 77712 && c <= 77808)
                    : c <= 78895)))
                : (c <= 78918 || (c < 92736
                  ? (c < 92160
                    ? (c >= 82944 && c <= 83526)
                    : c <= 92728)
                  : (c <= 92766 || (c >= 92784 && c <= 92862)))))
              : (c <= 92909 || (c < 93760
                ? (c < 93027
                  ? (c < 92992
                    ? (c >= 92928 && c <= 92975)
                    : c <= 92995)
                  : (c <= 93047 || (c >= 93053 && c <= 93071)))
                : (c <= 93823 || (c < 94099
                  ? (c < 94032
                    ? (c >= 93952 && c <= 94026)
                    : c <= 94032)
                  : (c <= 94111 || (c >= 94176 && c <= 94177)))))))
            : (c <= 94179 || (c < 110948
              ? (c < 110589
                ? (c < 101632
                  ? (c < 100352
                    ? (c >= 94208 && c <= 100343)
                    : c <= 101589)
                  : (c <= 101640 || (c < 110581
                    ? (c >= 110576 && c <= 110579)
                    : c <= 110587)))
                : (c <= 110590 || (c < 110928
                  ? (c < 110898
                    ? (c >= 110592 && c <= 110882)
                    : c <= 110898)
                  : (c <= 110930 || c == 110933))))
              : (c <= 110951 || (c < 113808
                ? (c < 113776
                  ? (c < 113664
                    ? (c >= 110960 && c <= 111355)
                    : c <= 113770)
                  : (c <= 113788 || (c >= 113792 && c <= 113800)))
                : (c <= 113817 || (c < 119966
                  ? (c < 119894
                    ? (c >= 119808 && c <= 119892)
                    : c <= 119964)
                  : (c <= 119967 || c == 119970))))))))))
        : (c <= 119974 || (c < 126464
          ? (c < 120656
            ? (c < 120128
              ? (c < 120071
                ? (c < 119995
                  ? (c < 119982
                    ? (c >= 119977 && c <= 119980)
                    : c <= 119993)
                  : (c <= 119995 || (c < 120005
                    ? (c >= 119997 && c <= 120003)
                    : c <= 120069)))
                : (c <= 120074 || (c < 120094
                  ? (c < 120086
                    ? (c >= 120077 && c <= 120084)
                    : c <= 120092)
                  : (c <= 120121 || (c >= 120123 && c <= 120126)))))
              : (c <= 120132 || (c < 120514
                ? (c < 120146
                  ? (c < 120138
                    ? c == 120134
                    : c <= 120144)
                  : (c <= 120485 || (c >= 120488 && c <= 120512)))
                : (c <= 120538 || (c < 120598
                  ? (c < 120572
                    ? (c >= 120540 && c <= 120570)
                    : c <= 120596)
                  : (c <= 120628 || (c >= 120630 && c <= 120654)))))))
            : (c <= 120686 || (c < 123536
              ? (c < 122661
                ? (c < 120746
                  ? (c < 120714
                    ? (c >= 120688 && c <= 120712)
                    : c <= 120744)
                  : (c <= 120770 || (c < 122624
                    ? (c >= 120772 && c <= 120779)
                    : c <= 122654)))
                : (c <= 122666 || (c < 123191
                  ? (c < 123136
                    ? (c >= 122928 && c <= 122989)
                    : c <= 123180)
                  : (c <= 123197 || c == 123214))))
              : (c <= 123565 || (c < 124909
                ? (c < 124896
                  ? (c < 124112
                    ? (c >= 123584 && c <= 123627)
                    : c <= 124139)
                  : (c <= 124902 || (c >= 124904 && c <= 124907)))
                : (c <= 124910 || (c < 125184
                  ? (c < 124928
                    ? (c >= 124912 && c <= 124926)
                    : c <= 125124)
                  : (c <= 125251 || c == 125259))))))))
          : (c <= 126467 || (c < 126561
            ? (c < 126537
              ? (c < 126516
                ? (c < 126500
                  ? (c < 126497
                    ? (c >= 126469 && c <= 126495)
                    : c <= 126498)
                  : (c <= 126500 || (c < 126505
                    ? c == 126503
                    : c <= 126514)))
                : (c <= 126519 || (c < 126530
                  ? (c < 126523
                    ? c == 126521
                    : c <= 126523)
                  : (c <= 126530 || c == 126535))))
              : (c <= 126537 || (c < 126551
                ? (c < 126545
                  ? (c < 126541
                    ? c == 126539
                    : c <= 126543)
                  : (c <= 126546 || c == 126548))
                : (c <= 126551 || (c < 126557
                  ? (c < 126555
                    ? c == 126553
                    : c <= 126555)
                  : (c <= 126557 || c == 126559))))))
            : (c <= 126562 || (c < 126629
              ? (c < 126585
                ? (c < 126572
                  ? (c < 126567
                    ? c == 126564
                    : c <= 126570)
                  : (c <= 126578 || (c >= 126580 && c <= 126583)))
                : (c <= 126588 || (c < 126603
                  ? (c < 126592
                    ? c == 126590
                    : c <= 126601)
                  : (c <= 126619 || (c >= 126625 && c <= 126627)))))
              : (c <= 126633 || (c < 178208
                ? (c < 173824
                  ? (c < 131072
                    ? (c >= 126635 && c <= 126651)
                    : c <= 173791)
                  : (c <= 177977 || (c >= 177984 && c <= 178205)))
                : (c <= 183969 || (c < 196608
                  ? (c < 194560
                    ? (c >= 183984 && c <= 191456)
                    : c <= 195101)
                  : (c <= 201546 || (c >= 201552 && c <= 205743)))))))))))))))));
}

/* Whether c may continue an identifier: the ASCII letters and '_' of set 1 plus '0' to '9', and
   its own list of ranges above ASCII, reaching higher code points than set 1. Lex states 65 and 68
   to 73 use it after their own letter tests, so the letter test wins whenever both match. */
static inline bool sym_identifier_character_set_2(int32_t c) {
  /* Trace for '7' (55): below 43785, 3804, 2759, 2048, 1155, 736, 183, 'a' and 'A', so the leaf
     '0' to '9' answers true. For '@' (64) the same leaf answers false. */
  return (c < 43785
    ? (c < 3804
      ? (c < 2759
        ? (c < 2048
          ? (c < 1155
            ? (c < 736
              ? (c < 183
                ? (c < 'a'
                  ? (c < 'A'
                    ? (c >= '0' && c <= '9')
                    : (c <= 'Z' || c == '_'))
                  : (c <= 'z' || (c < 181
                    ? c == 170
                    : c <= 181)))
                : (c <= 183 || (c < 216
                  ? (c < 192
                    ? c == 186
                    : c <= 214)
                  : (c <= 246 || (c < 710
                    ? (c >= 248 && c <= 705)
                    : c <= 721)))))
              : (c <= 740 || (c < 895
                ? (c < 768
                  ? (c < 750
                    ? c == 748
                    : c <= 750)
                  : (c <= 884 || (c < 891
                    ? (c >= 886 && c <= 887)
                    : c <= 893)))
                : (c <= 895 || (c < 910
                  ? (c < 908
                    ? (c >= 902 && c <= 906)
                    : c <= 908)
                  : (c <= 929 || (c < 1015
                    ? (c >= 931 && c <= 1013)
                    : c <= 1153)))))))
            : (c <= 1159 || (c < 1552
              ? (c < 1471
                ? (c < 1369
                  ? (c < 1329
                    ? (c >= 1162 && c <= 1327)
                    : c <= 1366)
                  : (c <= 1369 || (c < 1425
                    ? (c >= 1376 && c <= 1416)
                    : c <= 1469)))
                : (c <= 1471 || (c < 1479
                  ? (c < 1476
                    ? (c >= 1473 && c <= 1474)
                    : c <= 1477)
                  : (c <= 1479 || (c < 1519
                    ? (c >= 1488 && c <= 1514)
                    : c <= 1522)))))
              : (c <= 1562 || (c < 1791
                ? (c < 1749
                  ? (c < 1646
                    ? (c >= 1568 && c <= 1641)
                    : c <= 1747)
                  : (c <= 1756 || (c < 1770
                    ? (c >= 1759 && c <= 1768)
                    : c <= 1788)))
                : (c <= 1791 || (c < 1984
                  ? (c < 1869
                    ? (c >= 1808 && c <= 1866)
                    : c <= 1969)
                  : (c <= 2037 || (c < 2045
                    ? c == 2042
                    : c <= 2045)))))))))
          : (c <= 2093 || (c < 2561
            ? (c < 2474
              ? (c < 2275
                ? (c < 2160
                  ? (c < 2144
                    ? (c >= 2112 && c <= 2139)
                    : c <= 2154)
                  : (c <= 2183 || (c < 2200
                    ? (c >= 2185 && c <= 2190)
                    : c <= 2273)))
                : (c <= 2403 || (c < 2437
                  ? (c < 2417
                    ? (c >= 2406 && c <= 2415)
                    : c <= 2435)
                  : (c <= 2444 || (c < 2451
                    ? (c >= 2447 && c <= 2448)
                    : c <= 2472)))))
              : (c <= 2480 || (c < 2519
                ? (c < 2492
                  ? (c < 2486
                    ? c == 2482
                    : c <= 2489)
                  : (c <= 2500 || (c < 2507
                    ? (c >= 2503 && c <= 2504)
                    : c <= 2510)))
                : (c <= 2519 || (c < 2534
                  ? (c < 2527
                    ? (c >= 2524 && c <= 2525)
                    : c <= 2531)
                  : (c <= 2545 || (c < 2558
                    ? c == 2556
                    : c <= 2558)))))))
            : (c <= 2563 || (c < 2641
              ? (c < 2613
                ? (c < 2579
                  ? (c < 2575
                    ? (c >= 2565 && c <= 2570)
                    : c <= 2576)
                  : (c <= 2600 || (c < 2610
                    ? (c >= 2602 && c <= 2608)
                    : c <= 2611)))
                : (c <= 2614 || (c < 2622
                  ? (c < 2620
                    ? (c >= 2616 && c <= 2617)
                    : c <= 2620)
                  : (c <= 2626 || (c < 2635
                    ? (c >= 2631 && c <= 2632)
                    : c <= 2637)))))
              : (c <= 2641 || (c < 2703
                ? (c < 2662
                  ? (c < 2654
                    ? (c >= 2649 && c <= 2652)
                    : c <= 2654)
                  : (c <= 2677 || (c < 2693
                    ? (c >= 2689 && c <= 2691)
                    : c <= 2701)))
                : (c <= 2705 || (c < 2738
                  ? (c < 2730
                    ? (c >= 2707 && c <= 2728)
                    : c <= 2736)
                  : (c <= 2739 || (c < 2748
                    ? (c >= 2741 && c <= 2745)
                    : c <= 2757)))))))))))
        : (c <= 2761 || (c < 3200
          ? (c < 2969
            ? (c < 2876
              ? (c < 2821
                ? (c < 2790
                  ? (c < 2768
                    ? (c >= 2763 && c <= 2765)
                    : (c <= 2768 || (c >= 2784 && c <= 2787)))
                  : (c <= 2799 || (c < 2817
                    ? (c >= 2809 && c <= 2815)
                    : c <= 2819)))
                : (c <= 2828 || (c < 2858
                  ? (c < 2835
                    ? (c >= 2831 && c <= 2832)
                    : c <= 2856)
                  : (c <= 2864 || (c < 2869
                    ? (c >= 2866 && c <= 2867)
                    : c <= 2873)))))
              : (c <= 2884 || (c < 2918
                ? (c < 2901
                  ? (c < 2891
                    ? (c >= 2887 && c <= 2888)
                    : c <= 2893)
                  : (c <= 2903 || (c < 2911
                    ? (c >= 2908 && c <= 2909)
                    : c <= 2915)))
                : (c <= 2927 || (c < 2949
                  ? (c < 2946
                    ? c == 2929
                    : c <= 2947)
                  : (c <= 2954 || (c < 2962
                    ? (c >= 2958 && c <= 2960)
                    : c <= 2965)))))))
            : (c <= 2970 || (c < 3072
              ? (c < 3006
                ? (c < 2979
                  ? (c < 2974
                    ? c == 2972
                    : c <= 2975)
                  : (c <= 2980 || (c < 2990
                    ? (c >= 2984 && c <= 2986)
                    : c <= 3001)))
                : (c <= 3010 || (c < 3024
                  ? (c < 3018
                    ? (c >= 3014 && c <= 3016)
                    : c <= 3021)
                  : (c <= 3024 || (c < 3046
                    ? c == 3031
                    : c <= 3055)))))
              : (c <= 3084 || (c < 3146
                ? (c < 3114
                  ? (c < 3090
                    ? (c >= 3086 && c <= 3088)
                    : c <= 3112)
                  : (c <= 3129 || (c < 3142
                    ? (c >= 3132 && c <= 3140)
                    : c <= 3144)))
                : (c <= 3149 || (c < 3165
                  ? (c < 3160
                    ? (c >= 3157 && c <= 3158)
                    : c <= 3162)
                  : (c <= 3165 || (c < 3174
                    ? (c >= 3168 && c <= 3171)
                    : c <= 3183)))))))))
          : (c <= 3203 || (c < 3461
            ? (c < 3302
              ? (c < 3260
                ? (c < 3218
                  ? (c < 3214
                    ? (c >= 3205 && c <= 3212)
                    : c <= 3216)
                  : (c <= 3240 || (c < 3253
                    ? (c >= 3242 && c <= 3251)
                    : c <= 3257)))
                : (c <= 3268 || (c < 3285
                  ? (c < 3274
                    ? (c >= 3270 && c <= 3272)
                    : c <= 3277)
                  : (c <= 3286 || (c < 3296
                    ? (c >= 3293 && c <= 3294)
                    : c <= 3299)))))
              : (c <= 3311 || (c < 3402
                ? (c < 3342
                  ? (c < 3328
                    ? (c >= 3313 && c <= 3315)
                    : c <= 3340)
                  : (c <= 3344 || (c < 3398
                    ? (c >= 3346 && c <= 3396)
                    : c <= 3400)))
                : (c <= 3406 || (c < 3430
                  ? (c < 3423
                    ? (c >= 3412 && c <= 3415)
                    : c <= 3427)
                  : (c <= 3439 || (c < 3457
                    ? (c >= 3450 && c <= 3455)
                    : c <= 3459)))))))
            : (c <= 3478 || (c < 3648
              ? (c < 3535
                ? (c < 3517
                  ? (c < 3507
                    ? (c >= 3482 && c <= 3505)
                    : c <= 3515)
                  : (c <= 3517 || (c < 3530
                    ? (c >= 3520 && c <= 3526)
                    : c <= 3530)))
                : (c <= 3540 || (c < 3558
                  ? (c < 3544
                    ? c == 3542
                    : c <= 3551)
                  : (c <= 3567 || (c < 3585
                    ? (c >= 3570 && c <= 3571)
                    : c <= 3642)))))
              : (c <= 3662 || (c < 3749
                ? (c < 3716
                  ? (c < 3713
                    ? (c >= 3664 && c <= 3673)
                    : c <= 3714)
                  : (c <= 3716 || (c < 3724
                    ? (c >= 3718 && c <= 3722)
                    : c <= 3747)))
                : (c <= 3749 || (c < 3782
                  ? (c < 3776
                    ? (c >= 3751 && c <= 3773)
                    : c <= 3780)
                  : (c <= 3782 || (c < 3792
                    ? (c >= 3784 && c <= 3790)
                    : c <= 3801)))))))))))))
      : (c <= 3807 || (c < 8064
        ? (c < 5998
          ? (c < 4746
            ? (c < 4096
              ? (c < 3902
                ? (c < 3893
                  ? (c < 3864
                    ? c == 3840
                    : (c <= 3865 || (c >= 3872 && c <= 3881)))
                  : (c <= 3893 || (c < 3897
                    ? c == 3895
                    : c <= 3897)))
                : (c <= 3911 || (c < 3974
                  ? (c < 3953
                    ? (c >= 3913 && c <= 3948)
                    : c <= 3972)
                  : (c <= 3991 || (c < 4038
                    ? (c >= 3993 && c <= 4028)
                    : c <= 4038)))))
              : (c <= 4169 || (c < 4348
                ? (c < 4295
                  ? (c < 4256
                    ? (c >= 4176 && c <= 4253)
                    : c <= 4293)
                  : (c <= 4295 || (c < 4304
                    ? c == 4301
                    : c <= 4346)))
                : (c <= 4680 || (c < 4696
                  ? (c < 4688
                    ? (c >= 4682 && c <= 4685)
                    : c <= 4694)
                  : (c <= 4696 || (c < 4704
                    ? (c >= 4698 && c <= 4701)
                    : c <= 4744)))))))
            : (c <= 4749 || (c < 4992
              ? (c < 4808
                ? (c < 4792
                  ? (c < 4786
                    ? (c >= 4752 && c <= 4784)
                    : c <= 4789)
                  : (c <= 4798 || (c < 4802
                    ? c == 4800
                    : c <= 4805)))
                : (c <= 4822 || (c < 4888
                  ? (c < 4882
                    ? (c >= 4824 && c <= 4880)
                    : c <= 4885)
                  : (c <= 4954 || (c < 4969
                    ? (c >= 4957 && c <= 4959)
                    : c <= 4977)))))
              : (c <= 5007 || (c < 5792
                ? (c < 5121
                  ? (c < 5112
                    ? (c >= 5024 && c <= 5109)
                    : c <= 5117)
                  : (c <= 5740 || (c < 5761
                    ? (c >= 5743 && c <= 5759)
                    : c <= 5786)))
                : (c <= 5866 || (c < 5919
                  ? (c < 5888
                    ? (c >= 5870 && c <= 5880)
                    : c <= 5909)
                  : (c <= 5940 || (c < 5984
                    ? (c >= 5952 && c <= 5971)
                    : c <= 5996)))))))))
          : (c <= 6000 || (c < 6823
            ? (c < 6432
              ? (c < 6155
                ? (c < 6103
                  ? (c < 6016
                    ? (c >= 6002 && c <= 6003)
                    : c <= 6099)
                  : (c <= 6103 || (c < 6112
                    ? (c >= 6108 && c <= 6109)
                    : c <= 6121)))
                : (c <= 6157 || (c < 6272
                  ? (c < 6176
                    ? (c >= 6159 && c <= 6169)
                    : c <= 6264)
                  : (c <= 6314 || (c < 6400
                    ? (c >= 6320 && c <= 6389)
                    : c <= 6430)))))
              : (c <= 6443 || (c < 6608
                ? (c < 6512
                  ? (c < 6470
                    ? (c >= 6448 && c <= 6459)
                    : c <= 6509)
                  : (c <= 6516 || (c < 6576
                    ? (c >= 6528 && c <= 6571)
                    : c <= 6601)))
                : (c <= 6618 || (c < 6752
                  ? (c < 6688
                    ? (c >= 6656 && c <= 6683)
                    : c <= 6750)
                  : (c <= 6780 || (c < 6800
                    ? (c >= 6783 && c <= 6793)
                    : c <= 6809)))))))
            : (c <= 6823 || (c < 7357
              ? (c < 7040
                ? (c < 6912
                  ? (c < 6847
                    ? (c >= 6832 && c <= 6845)
                    : c <= 6862)
                  : (c <= 6988 || (c < 7019
                    ? (c >= 6992 && c <= 7001)
                    : c <= 7027)))
                : (c <= 7155 || (c < 7245
                  ? (c < 7232
                    ? (c >= 7168 && c <= 7223)
                    : c <= 7241)
                  : (c <= 7293 || (c < 7312
                    ? (c >= 7296 && c <= 7304)
                    : c <= 7354)))))
              : (c <= 7359 || (c < 8008
                ? (c < 7424
                  ? (c < 7380
                    ? (c >= 7376 && c <= 7378)
                    : c <= 7418)
                  : (c <= 7957 || (c < 7968
                    ? (c >= 7960 && c <= 7965)
                    : c <= 8005)))
                : (c <= 8013 || (c < 8027
                  ? (c < 8025
                    ? (c >= 8016 && c <= 8023)
                    : c <= 8025)
                  : (c <= 8027 || (c < 8031
                    ? c == 8029
                    : c <= 8061)))))))))))
        : (c <= 8116 || (c < 12321
          ? (c < 8488
            ? (c < 8319
              ? (c < 8160
                ? (c < 8134
                  ? (c < 8126
                    ? (c >= 8118 && c <= 8124)
                    : (c <= 8126 || (c >= 8130 && c <= 8132)))
                  : (c <= 8140 || (c < 8150
                    ? (c >= 8144 && c <= 8147)
                    : c <= 8155)))
                : (c <= 8172 || (c < 8255
                  ? (c < 8182
                    ? (c >= 8178 && c <= 8180)
                    : c <= 8188)
                  : (c <= 8256 || (c < 8305
                    ? c == 8276
                    : c <= 8305)))))
              : (c <= 8319 || (c < 8455
                ? (c < 8417
                  ? (c < 8400
                    ? (c >= 8336 && c <= 8348)
                    : c <= 8412)
                  : (c <= 8417 || (c < 8450
                    ? (c >= 8421 && c <= 8432)
                    : c <= 8450)))
                : (c <= 8455 || (c < 8472
                  ? (c < 8469
                    ? (c >= 8458 && c <= 8467)
                    : c <= 8469)
                  : (c <= 8477 || (c < 8486
                    ? c == 8484
                    : c <= 8486)))))))
            : (c <= 8488 || (c < 11631
              ? (c < 11264
                ? (c < 8517
                  ? (c < 8508
                    ? (c >= 8490 && c <= 8505)
                    : c <= 8511)
                  : (c <= 8521 || (c < 8544
                    ? c == 8526
                    : c <= 8584)))
                : (c <= 11492 || (c < 11559
                  ? (c < 11520
                    ? (c >= 11499 && c <= 11507)
                    : c <= 11557)
                  : (c <= 11559 || (c < 11568
                    ? c == 11565
                    : c <= 11623)))))
              : (c <= 11631 || (c < 11712
                ? (c < 11688
                  ? (c < 11680
                    ? (c >= 11647 && c <= 11670)
                    : c <= 11686)
                  : (c <= 11694 || (c < 11704
                    ? (c >= 11696 && c <= 11702)
                    : c <= 11710)))
                : (c <= 11718 || (c < 11736
                  ? (c < 11728
                    ? (c >= 11720 && c <= 11726)
                    : c <= 11734)
                  : (c <= 11742 || (c < 12293
                    ? (c >= 11744 && c <= 11775)
                    : c <= 12295)))))))))
          : (c <= 12335 || (c < 42963
            ? (c < 13312
              ? (c < 12449
                ? (c < 12353
                  ? (c < 12344
                    ? (c >= 12337 && c <= 12341)
                    : c <= 12348)
                  : (c <= 12438 || (c < 12445
                    ? (c >= 12441 && c <= 12442)
                    : c <= 12447)))
                : (c <= 12538 || (c < 12593
                  ? (c < 12549
                    ? (c >= 12540 && c <= 12543)
                    : c <= 12591)
                  : (c <= 12686 || (c < 12784
                    ? (c >= 12704 && c <= 12735)
                    : c <= 12799)))))
              : (c <= 19903 || (c < 42612
                ? (c < 42240
                  ? (c < 42192
                    ? (c >= 19968 && c <= 42124)
                    : c <= 42237)
                  : (c <= 42508 || (c < 42560
                    ? (c >= 42512 && c <= 42539)
                    : c <= 42607)))
                : (c <= 42621 || (c < 42786
                  ? (c < 42775
                    ? (c >= 42623 && c <= 42737)
                    : c <= 42783)
                  : (c <= 42888 || (c < 42960
                    ? (c >= 42891 && c <= 42954)
                    : c <= 42961)))))))
            : (c <= 42963 || (c < 43392
              ? (c < 43216
                ? (c < 43052
                  ? (c < 42994
                    ? (c >= 42965 && c <= 42969)
                    : c <= 43047)
                  : (c <= 43052 || (c < 43136
                    ? (c >= 43072 && c <= 43123)
                    : c <= 43205)))
                : (c <= 43225 || (c < 43261
                  ? (c < 43259
                    ? (c >= 43232 && c <= 43255)
                    : c <= 43259)
                  : (c <= 43309 || (c < 43360
                    ? (c >= 43312 && c <= 43347)
                    : c <= 43388)))))
              : (c <= 43456 || (c < 43616
                ? (c < 43520
                  ? (c < 43488
                    ? (c >= 43471 && c <= 43481)
                    : c <= 43518)
                  : (c <= 43574 || (c < 43600
                    ? (c >= 43584 && c <= 43597)
                    : c <= 43609)))
                : (c <= 43638 || (c < 43744
                  ? (c < 43739
                    ? (c >= 43642 && c <= 43714)
                    : c <= 43741)
                  : (c <= 43759 || (c < 43777
                    ? (c >= 43762 && c <= 43766)
                    : c <= 43782)))))))))))))))
    : (c <= 43790 || (c < 71960
      ? (c < 67840
        ? (c < 65549
          ? (c < 64848
            ? (c < 64112
              ? (c < 44012
                ? (c < 43824
                  ? (c < 43808
                    ? (c >= 43793 && c <= 43798)
                    : (c <= 43814 || (c >= 43816 && c <= 43822)))
                  : (c <= 43866 || (c < 43888
                    ? (c >= 43868 && c <= 43881)
                    : c <= 44010)))
                : (c <= 44013 || (c < 55216
                  ? (c < 44032
                    ? (c >= 44016 && c <= 44025)
                    : c <= 55203)
                  : (c <= 55238 || (c < 63744
                    ? (c >= 55243 && c <= 55291)
                    : c <= 64109)))))
              : (c <= 64217 || (c < 64318
                ? (c < 64285
                  ? (c < 64275
                    ? (c >= 64256 && c <= 64262)
                    : c <= 64279)
                  : (c <= 64296 || (c < 64312
                    ? (c >= 64298 && c <= 64310)
                    : c <= 64316)))
                : (c <= 64318 || (c < 64326
                  ? (c < 64323
                    ? (c >= 64320 && c <= 64321)
                    : c <= 64324)
                  : (c <= 64433 || (c < 64612
                    ? (c >= 64467 && c <= 64605)
                    : c <= 64829)))))))
            : (c <= 64911 || (c < 65149
              ? (c < 65101
                ? (c < 65024
                  ? (c < 65008
                    ? (c >= 64914 && c <= 64967)
                    : c <= 65017)
                  : (c <= 65039 || (c < 65075
                    ? (c >= 65056 && c <= 65071)
                    : c <= 65076)))
                : (c <= 65103 || (c < 65143
                  ? (c < 65139
                    ? c == 65137
                    : c <= 65139)
                  : (c <= 65143 || (c < 65147
                    ? c == 65145
                    : c <= 65147)))))
              : (c <= 65149 || (c < 65382
                ? (c < 65313
                  ? (c < 65296
                    ? (c >= 65151 && c <= 65276)
                    : c <= 65305)
                  : (c <= 65338 || (c < 65345
                    ? c == 65343
                    : c <= 65370)))
                : (c <= 65470 || (c < 65490
                  ? (c < 65482
                    ? (c >= 65474 && c <= 65479)
                    : c <= 65487)
                  : (c <= 65495 || (c < 65536
                    ? (c >= 65498 && c <= 65500)
                    : c <= 65547)))))))))
          : (c <= 65574 || (c < 66928
            ? (c < 66349
              ? (c < 65856
                ? (c < 65599
                  ? (c < 65596
                    ? (c >= 65576 && c <= 65594)
                    : c <= 65597)
                  : (c <= 65613 || (c < 65664
                    ? (c >= 65616 && c <= 65629)
                    : c <= 65786)))
                : (c <= 65908 || (c < 66208
                  ? (c < 66176
                    ? c == 66045
                    : c <= 66204)
                  : (c <= 66256 || (c < 66304
                    ? c == 66272
                    : c <= 66335)))))
              : (c <= 66378 || (c < 66560
                ? (c < 66464
                  ? (c < 66432
                    ? (c >= 66384 && c <= 66426)
                    : c <= 66461)
                  : (c <= 66499 || (c < 66513
                    ? (c >= 66504 && c <= 66511)
                    : c <= 66517)))
                : (c <= 66717 || (c < 66776
                  ? (c < 66736
                    ? (c >= 66720 && c <= 66729)
                    : c <= 66771)
                  : (c <= 66811 || (c < 66864
                    ? (c >= 66816 && c <= 66855)
                    : c <= 66915)))))))
            : (c <= 66938 || (c < 67463
              ? (c < 66995
                ? (c < 66964
                  ? (c < 66956
                    ? (c >= 66940 && c <= 66954)
                    : c <= 66962)
                  : (c <= 66965 || (c < 66979
                    ? (c >= 66967 && c <= 66977)
                    : c <= 66993)))
                : (c <= 67001 || (c < 67392
                  ? (c < 67072
                    ? (c >= 67003 && c <= 67004)
                    : c <= 67382)
                  : (c <= 67413 || (c < 67456
                    ? (c >= 67424 && c <= 67431)
                    : c <= 67461)))))
              : (c <= 67504 || (c < 67644
                ? (c < 67592
                  ? (c < 67584
                    ? (c >= 67506 && c <= 67514)
                    : c <= 67589)
                  : (c <= 67592 || (c < 67639
                    ? (c >= 67594 && c <= 67637)
                    : c <= 67640)))
                : (c <= 67644 || (c < 67712
                  ? (c < 67680
                    ? (c >= 67647 && c <= 67669)
                    : c <= 67702)
                  : (c <= 67742 || (c < 67828
                    ? (c >= 67808 && c <= 67826)
                    : c <= 67829)))))))))))
        : (c <= 67861 || (c < 70163
          ? (c < 69291
            ? (c < 68288
              ? (c < 68117
                ? (c < 68096
                  ? (c < 67968
                    ? (c >= 67872 && c <= 67897)
                    : (c <= 68023 || (c >= 68030 && c <= 68031)))
                  : (c <= 68099 || (c < 68108
                    ? (c >= 68101 && c <= 68102)
                    : c <= 68115)))
                : (c <= 68119 || (c < 68159
                  ? (c < 68152
                    ? (c >= 68121 && c <= 68149)
                    : c <= 68154)
                  : (c <= 68159 || (c < 68224
                    ? (c >= 68192 && c <= 68220)
                    : c <= 68252)))))
              : (c <= 68295 || (c < 68608
                ? (c < 68416
                  ? (c < 68352
                    ? (c >= 68297 && c <= 68326)
                    : c <= 68405)
                  : (c <= 68437 || (c < 68480
                    ? (c >= 68448 && c <= 68466)
                    : c <= 68497)))
                : (c <= 68680 || (c < 68864
                  ? (c < 68800
                    ? (c >= 68736 && c <= 68786)
                    : c <= 68850)
                  : (c <= 68903 || (c < 69248
                    ? (c >= 68912 && c <= 68921)
                    : c <= 69289)))))))
            : (c <= 69292 || (c < 69840
              ? (c < 69552
                ? (c < 69415
                  ? (c < 69373
                    ? (c >= 69296 && c <= 69297)
                    : c <= 69404)
                  : (c <= 69415 || (c < 69488
                    ? (c >= 69424 && c <= 69456)
                    : c <= 69509)))
                : (c <= 69572 || (c < 69734
                  ? (c < 69632
                    ? (c >= 69600 && c <= 69622)
                    : c <= 69702)
                  : (c <= 69749 || (c < 69826
                    ? (c >= 69759 && c <= 69818)
                    : c <= 69826)))))
              : (c <= 69864 || (c < 70006
                ? (c < 69942
                  ? (c < 69888
                    ? (c >= 69872 && c <= 69881)
                    : c <= 69940)
                  : (c <= 69951 || (c < 69968
                    ? (c >= 69956 && c <= 69959)
                    : c <= 70003)))
                : (c <= 70006 || (c < 70094
                  ? (c < 70089
                    ? (c >= 70016 && c <= 70084)
                    : c <= 70092)
                  : (c <= 70106 || (c < 70144
                    ? c == 70108
                    : c <= 70161)))))))))
          : (c <= 70199 || (c < 70656
            ? (c < 70419
              ? (c < 70303
                ? (c < 70280
                  ? (c < 70272
                    ? (c >= 70206 && c <= 70209)
                    : c <= 70278)
                  : (c <= 70280 || (c < 70287
                    ? (c >= 70282 && c <= 70285)
                    : c <= 70301)))
                : (c <= 70312 || (c < 70400
                  ? (c < 70384
                    ? (c >= 70320 && c <= 70378)
                    : c <= 70393)
                  : (c <= 70403 || (c < 70415
                    ? (c >= 70405 && c <= 70412)
                    : c <= 70416)))))
              : (c <= 70440 || (c < 70475
                ? (c < 70453
                  ? (c < 70450
                    ? (c >= 70442 && c <= 70448)
                    : c <= 70451)
                  : (c <= 70457 || (c < 70471
                    ? (c >= 70459 && c <= 70468)
                    : c <= 70472)))
                : (c <= 70477 || (c < 70493
                  ? (c < 70487
                    ? c == 70480
                    : c <= 70487)
                  : (c <= 70499 || (c < 70512
                    ? (c >= 70502 && c <= 70508)
                    : c <= 70516)))))))
            : (c <= 70730 || (c < 71296
              ? (c < 71040
                ? (c < 70784
                  ? (c < 70750
                    ? (c >= 70736 && c <= 70745)
                    : c <= 70753)
                  : (c <= 70853 || (c < 70864
                    ? c == 70855
                    : c <= 70873)))
                : (c <= 71093 || (c < 71168
                  ? (c < 71128
                    ? (c >= 71096 && c <= 71104)
                    : c <= 71133)
                  : (c <= 71232 || (c < 71248
                    ? c == 71236
                    : c <= 71257)))))
              : (c <= 71352 || (c < 71680
                ? (c < 71453
                  ? (c < 71424
                    ? (c >= 71360 && c <= 71369)
                    : c <= 71450)
                  : (c <= 71467 || (c < 71488
                    ? (c >= 71472 && c <= 71481)
                    : c <= 71494)))
                : (c <= 71738 || (c < 71945
                  ? (c < 71935
                    ? (c >= 71840 && c <= 71913)
                    : c <= 71942)
                  : (c <= 71945 || (c < 71957
                    ? (c >= 71948 && c <= 71955)
                    : c <= 71958)))))))))))))
      : (c <= 71989 || (c < 119995
        ? (c < 92784
          ? (c < 73023
            ? (c < 72704
              ? (c < 72163
                ? (c < 72096
                  ? (c < 71995
                    ? (c >= 71991 && c <= 71992)
                    : (c <= 72003 || (c >= 72016 && c <= 72025)))
                  : (c <= 72103 || (c < 72154
                    ? (c >= 72106 && c <= 72151)
                    : c <= 72161)))
                : (c <= 72164 || (c < 72272
                  ? (c < 72263
                    ? (c >= 72192 && c <= 72254)
                    : c <= 72263)
                  : (c <= 72345 || (c < 72368
                    ? c == 72349
                    : c <= 72440)))))
              : (c <= 72712 || (c < 72873
                ? (c < 72784
                  ? (c < 72760
                    ? (c >= 72714 && c <= 72758)
                    : c <= 72768)
                  : (c <= 72793 || (c < 72850
                    ? (c >= 72818 && c <= 72847)
                    : c <= 72871)))
                : (c <= 72886 || (c < 72971
                  ? (c < 72968
                    ? (c >= 72960 && c <= 72966)
                    : c <= 72969)
                  : (c <= 73014 || (c < 73020
                    ? c == 73018
                    : c <= 73021)))))))
            : (c <= 73031 || (c < 73552
              ? (c < 73107
                ? (c < 73063
                  ? (c < 73056
                    ? (c >= 73040 && c <= 73049)
                    : c <= 73061)
                  : (c <= 73064 || (c < 73104
                    ? (c >= 73066 && c <= 73102)
                    : c <= 73105)))
                : (c <= 73112 || (c < 73472
                  ? (c < 73440
                    ? (c >= 73120 && c <= 73129)
                    : c <= 73462)
                  : (c <= 73488 || (c < 73534
                    ? (c >= 73490 && c <= 73530)
                    : c <= 73538)))))
              : (c <= 73561 || (c < 77824
                ? (c < 74752
                  ? (c < 73728
                    ? c == 73648
                    : c <= 74649)
                  : (c <= 74862 || (c < 77712
                    ? (c >= 74880 && c <= 75075)
                    : c <= 77808)))
                : (c <= 78895 || (c < 92160
                  ? (c < 82944
                    ? (c >= 78912 && c <= 78933)
                    : c <= 83526)
                  : (c <= 92728 || (c < 92768
                    ? (c >= 92736 && c <= 92766)
                    : c <= 92777)))))))))
          : (c <= 92862 || (c < 110928
            ? (c < 94095
              ? (c < 93008
                ? (c < 92912
                  ? (c < 92880
                    ? (c >= 92864 && c <= 92873)
                    : c <= 92909)
                  : (c <= 92916 || (c < 92992
                    ? (c >= 92928 && c <= 92982)
                    : c <= 92995)))
                : (c <= 93017 || (c < 93760
                  ? (c < 93053
                    ? (c >= 93027 && c <= 93047)
                    : c <= 93071)
                  : (c <= 93823 || (c < 94031
                    ? (c >= 93952 && c <= 94026)
                    : c <= 94087)))))
              : (c <= 94111 || (c < 101632
                ? (c < 94192
                  ? (c < 94179
                    ? (c >= 94176 && c <= 94177)
                    : c <= 94180)
                  : (c <= 94193 || (c < 100352
                    ? (c >= 94208 && c <= 100343)
                    : c <= 101589)))
                : (c <= 101640 || (c < 110589
                  ? (c < 110581
                    ? (c >= 110576 && c <= 110579)
                    : c <= 110587)
                  : (c <= 110590 || (c < 110898
                    ? (c >= 110592 && c <= 110882)
                    : c <= 110898)))))))
            : (c <= 110930 || (c < 119149
              ? (c < 113792
                ? (c < 110960
                  ? (c < 110948
                    ? c == 110933
                    : c <= 110951)
                  : (c <= 111355 || (c < 113776
                    ? (c >= 113664 && c <= 113770)
                    : c <= 113788)))
                : (c <= 113800 || (c < 118528
                  ? (c < 113821
                    ? (c >= 113808 && c <= 113817)
                    : c <= 113822)
                  : (c <= 118573 || (c < 119141
                    ? (c >= 118576 && c <= 118598)
                    : c <= 119145)))))
              : (c <= 119154 || (c < 119894
                ? (c < 119210
                  ? (c < 119173
                    ? (c >= 119163 && c <= 119170)
                    : c <= 119179)
                  : (c <= 119213 || (c < 119808
                    ? (c >= 119362 && c <= 119364)
                    : c <= 119892)))
                : (c <= 119964 || (c < 119973
                  ? (c < 119970
                    ? (c >= 119966 && c <= 119967)
                    : c <= 119970)
                  : (c <= 119974 || (c < 119982
                    ? (c >= 119977 && c <= 119980)
                    : c <= 119993)))))))))))
        : (c <= 119995 || (c < 124912
          ? (c < 121403
            ? (c < 120514
              ? (c < 120123
                ? (c < 120077
                  ? (c < 120005
                    ? (c >= 119997 && c <= 120003)
                    : (c <= 120069 || (c >= 120071 && c <= 120074)))
                  : (c <= 120084 || (c < 120094
                    ? (c >= 120086 && c <= 120092)
                    : c <= 120121)))
                : (c <= 120126 || (c < 120138
                  ? (c < 120134
                    ? (c >= 120128 && c <= 120132)
                    : c <= 120134)
                  : (c <= 120144 || (c < 120488
                    ? (c >= 120146 && c <= 120485)
                    : c <= 120512)))))
              : (c <= 120538 || (c < 120688
                ? (c < 120598
                  ? (c < 120572
                    ? (c >= 120540 && c <= 120570)
                    : c <= 120596)
                  : (c <= 120628 || (c < 120656
                    ? (c >= 120630 && c <= 120654)
                    : c <= 120686)))
                : (c <= 120712 || (c < 120772
                  ? (c < 120746
                    ? (c >= 120714 && c <= 120744)
                    : c <= 120770)
                  : (c <= 120779 || (c < 121344
                    ? (c >= 120782 && c <= 120831)
                    : c <= 121398)))))))
            : (c <= 121452 || (c < 122928
              ? (c < 122661
                ? (c < 121499
                  ? (c < 121476
                    ? c == 121461
                    : c <= 121476)
                  : (c <= 121503 || (c < 122624
                    ? (c >= 121505 && c <= 121519)
                    : c <= 122654)))
                : (c <= 122666 || (c < 122907
                  ? (c < 122888
                    ? (c >= 122880 && c <= 122886)
                    : c <= 122904)
                  : (c <= 122913 || (c < 122918
                    ? (c >= 122915 && c <= 122916)
                    : c <= 122922)))))
              : (c <= 122989 || (c < 123536
                ? (c < 123184
                  ? (c < 123136
                    ? c == 123023
                    : c <= 123180)
                  : (c <= 123197 || (c < 123214
                    ? (c >= 123200 && c <= 123209)
                    : c <= 123214)))
                : (c <= 123566 || (c < 124896
                  ? (c < 124112
                    ? (c >= 123584 && c <= 123641)
                    : c <= 124153)
                  : (c <= 124902 || (c < 124909
                    ? (c >= 124904 && c <= 124907)
                    : c <= 124910)))))))))
          : (c <= 124926 || (c < 126557
            ? (c < 126521
              ? (c < 126469
                ? (c < 125184
                  ? (c < 125136
                    ? (c >= 124928 && c <= 125124)
                    : c <= 125142)
                  : (c <= 125259 || (c < 126464
                    ? (c >= 125264 && c <= 125273)
                    : c <= 126467)))
                : (c <= 126495 || (c < 126503
                  ? (c < 126500
                    ? (c >= 126497 && c <= 126498)
                    : c <= 126500)
                  : (c <= 126503 || (c < 126516
                    ? (c >= 126505 && c <= 126514)
                    : c <= 126519)))))
              : (c <= 126521 || (c < 126541
                ? (c < 126535
                  ? (c < 126530
                    ? c == 126523
                    : c <= 126530)
                  : (c <= 126535 || (c < 126539
                    ? c == 126537
                    : c <= 126539)))
                : (c <= 126543 || (c < 126551
                  ? (c < 126548
                    ? (c >= 126545 && c <= 126546)
                    : c <= 126548)
                  : (c <= 126551 || (c < 126555
                    ? c == 126553
                    : c <= 126555)))))))
            : (c <= 126557 || (c < 126629
              ? (c < 126580
                ? (c < 126564
                  ? (c < 126561
                    ? c == 126559
                    : c <= 126562)
                  : (c <= 126564 || (c < 126572
                    ? (c >= 126567 && c <= 126570)
                    : c <= 126578)))
                : (c <= 126583 || (c < 126592
                  ? (c < 126590
                    ? (c >= 126585 && c <= 126588)
                    : c <= 126590)
                  : (c <= 126601 || (c < 126625
                    ? (c >= 126603 && c <= 126619)
                    : c <= 126627)))))
              : (c <= 126633 || (c < 178208
                ? (c < 131072
                  ? (c < 130032
                    ? (c >= 126635 && c <= 126651)
                    : c <= 130041)
                  : (c <= 173791 || (c < 177984
                    ? (c >= 173824 && c <= 177977)
                    : c <= 178205)))
                : (c <= 183969 || (c < 196608
                  ? (c < 194560
                    ? (c >= 183984 && c <= 191456)
                    : c <= 195101)
                  : (c <= 201546 || (c < 917760
                    ? (c >= 201552 && c <= 205743)
                    : c <= 917999)))))))))))))))));
}

/* Set 2 with 'A' and 'a' left out: the lowest splits are at 'B' and 'b' instead of 'A' and 'a'.
   States 66 and 67 use it after an explicit 'A'/'a' test of their own. */
static inline bool sym_identifier_character_set_3(int32_t c) {
  /* Trace for 'a' (97): below 'b' but not below 'B', so only c <= 'Z' or c == '_' could admit it,
     and both fail. For 'B' (66) the same leaf admits it, as it does every letter from 'B' to 'Z'. */
  return (c < 43785
    ? (c < 3804
      ? (c < 2759
        ? (c < 2048
          ? (c < 1155
            ? (c < 736
              ? (c < 183
                ? (c < 'b'
                  ? (c < 'B'
                    ? (c >= '0' && c <= '9')
                    : (c <= 'Z' || c == '_'))
                  : (c <= 'z' || (c < 181
                    ? c == 170
                    : c <= 181)))
                : (c <= 183 || (c < 216
                  ? (c < 192
                    ? c == 186
                    : c <= 214)
                  : (c <= 246 || (c < 710
                    ? (c >= 248 && c <= 705)
                    : c <= 721)))))
              : (c <= 740 || (c < 895
                ? (c < 768
                  ? (c < 750
                    ? c == 748
                    : c <= 750)
                  : (c <= 884 || (c < 891
                    ? (c >= 886 && c <= 887)
                    : c <= 893)))
                : (c <= 895 || (c < 910
                  ? (c < 908
                    ? (c >= 902 && c <= 906)
                    : c <= 908)
                  : (c <= 929 || (c < 1015
                    ? (c >= 931 && c <= 1013)
                    : c <= 1153)))))))
            : (c <= 1159 || (c < 1552
              ? (c < 1471
                ? (c < 1369
                  ? (c < 1329
                    ? (c >= 1162 && c <= 1327)
                    : c <= 1366)
                  : (c <= 1369 || (c < 1425
                    ? (c >= 1376 && c <= 1416)
                    : c <= 1469)))
                : (c <= 1471 || (c < 1479
                  ? (c < 1476
                    ? (c >= 1473 && c <= 1474)
                    : c <= 1477)
                  : (c <= 1479 || (c < 1519
                    ? (c >= 1488 && c <= 1514)
                    : c <= 1522)))))
              : (c <= 1562 || (c < 1791
                ? (c < 1749
                  ? (c < 1646
                    ? (c >= 1568 && c <= 1641)
                    : c <= 1747)
                  : (c <= 1756 || (c < 1770
                    ? (c >= 1759 && c <= 1768)
                    : c <= 1788)))
                : (c <= 1791 || (c < 1984
                  ? (c < 1869
                    ? (c >= 1808 && c <= 1866)
                    : c <= 1969)
                  : (c <= 2037 || (c < 2045
                    ? c == 2042
                    : c <= 2045)))))))))
          : (c <= 2093 || (c < 2561
            ? (c < 2474
              ? (c < 2275
                ? (c < 2160
                  ? (c < 2144
                    ? (c >= 2112 && c <= 2139)
                    : c <= 2154)
                  : (c <= 2183 || (c < 2200
                    ? (c >= 2185 && c <= 2190)
                    : c <= 2273)))
                : (c <= 2403 || (c < 2437
                  ? (c < 2417
                    ? (c >= 2406 && c <= 2415)
                    : c <= 2435)
                  : (c <= 2444 || (c < 2451
                    ? (c >= 2447 && c <= 2448)
                    : c <= 2472)))))
              : (c <= 2480 || (c < 2519
                ? (c < 2492
                  ? (c < 2486
                    ? c == 2482
                    : c <= 2489)
                  : (c <= 2500 || (c < 2507
                    ? (c >= 2503 && c <= 2504)
                    : c <= 2510)))
                : (c <= 2519 || (c < 2534
                  ? (c < 2527
                    ? (c >= 2524 && c <= 2525)
                    : c <= 2531)
                  : (c <= 2545 || (c < 2558
                    ? c == 2556
                    : c <= 2558)))))))
            : (c <= 2563 || (c < 2641
              ? (c < 2613
                ? (c < 2579
                  ? (c < 2575
                    ? (c >= 2565 && c <= 2570)
                    : c <= 2576)
                  : (c <= 2600 || (c < 2610
                    ? (c >= 2602 && c <= 2608)
                    : c <= 2611)))
                : (c <= 2614 || (c < 2622
                  ? (c < 2620
                    ? (c >= 2616 && c <= 2617)
                    : c <= 2620)
                  : (c <= 2626 || (c < 2635
                    ? (c >= 2631 && c <= 2632)
                    : c <= 2637)))))
              : (c <= 2641 || (c < 2703
                ? (c < 2662
                  ? (c < 2654
                    ? (c >= 2649 && c <= 2652)
                    : c <= 2654)
                  : (c <= 2677 || (c < 2693
                    ? (c >= 2689 && c <= 2691)
                    : c <= 2701)))
                : (c <= 2705 || (c < 2738
                  ? (c < 2730
                    ? (c >= 2707 && c <= 2728)
                    : c <= 2736)
                  : (c <= 2739 || (c < 2748
                    ? (c >= 2741 && c <= 2745)
                    : c <= 2757)))))))))))
        : (c <= 2761 || (c < 3200
          ? (c < 2969
            ? (c < 2876
              ? (c < 2821
                ? (c < 2790
                  ? (c < 2768
                    ? (c >= 2763 && c <= 2765)
                    : (c <= 2768 || (c >= 2784 && c <= 2787)))
                  : (c <= 2799 || (c < 2817
                    ? (c >= 2809 && c <= 2815)
                    : c <= 2819)))
                : (c <= 2828 || (c < 2858
                  ? (c < 2835
                    ? (c >= 2831 && c <= 2832)
                    : c <= 2856)
                  : (c <= 2864 || (c < 2869
                    ? (c >= 2866 && c <= 2867)
                    : c <= 2873)))))
              : (c <= 2884 || (c < 2918
                ? (c < 2901
                  ? (c < 2891
                    ? (c >= 2887 && c <= 2888)
                    : c <= 2893)
                  : (c <= 2903 || (c < 2911
                    ? (c >= 2908 && c <= 2909)
                    : c <= 2915)))
                : (c <= 2927 || (c < 2949
                  ? (c < 2946
                    ? c == 2929
                    : c <= 2947)
                  : (c <= 2954 || (c < 2962
                    ? (c >= 2958 && c <= 2960)
                    : c <= 2965)))))))
            : (c <= 2970 || (c < 3072
              ? (c < 3006
                ? (c < 2979
                  ? (c < 2974
                    ? c == 2972
                    : c <= 2975)
                  : (c <= 2980 || (c < 2990
                    ? (c >= 2984 && c <= 2986)
                    : c <= 3001)))
                : (c <= 3010 || (c < 3024
                  ? (c < 3018
                    ? (c >= 3014 && c <= 3016)
                    : c <= 3021)
                  : (c <= 3024 || (c < 3046
                    ? c == 3031
                    : c <= 3055)))))
              : (c <= 3084 || (c < 3146
                ? (c < 3114
                  ? (c < 3090
                    ? (c >= 3086 && c <= 3088)
                    : c <= 3112)
                  : (c <= 3129 || (c < 3142
                    ? (c >= 3132 && c <= 3140)
                    : c <= 3144)))
                : (c <= 3149 || (c < 3165
                  ? (c < 3160
                    ? (c >= 3157 && c <= 3158)
                    : c <= 3162)
                  : (c <= 3165 || (c < 3174
                    ? (c >= 3168 && c <= 3171)
                    : c <= 3183)))))))))
          : (c <= 3203 || (c < 3461
            ? (c < 3302
              ? (c < 3260
                ? (c < 3218
                  ? (c < 3214
                    ? (c >= 3205 && c <= 3212)
                    : c <= 3216)
                  : (c <= 3240 || (c < 3253
                    ? (c >= 3242 && c <= 3251)
                    : c <= 3257)))
                : (c <= 3268 || (c < 3285
                  ? (c < 3274
                    ? (c >= 3270 && c <= 3272)
                    : c <= 3277)
                  : (c <= 3286 || (c < 3296
                    ? (c >= 3293 && c <= 3294)
                    : c <= 3299)))))
              : (c <= 3311 || (c < 3402
                ? (c < 3342
                  ? (c < 3328
                    ? (c >= 3313 && c <= 3315)
                    : c <= 3340)
                  : (c <= 3344 || (c < 3398
                    ? (c >= 3346 && c <= 3396)
                    : c <= 3400)))
                : (c <= 3406 || (c < 3430
                  ? (c < 3423
                    ? (c >= 3412 && c <= 3415)
                    : c <= 3427)
                  : (c <= 3439 || (c < 3457
                    ? (c >= 3450 && c <= 3455)
                    : c <= 3459)))))))
            : (c <= 3478 || (c < 3648
              ? (c < 3535
                ? (c < 3517
                  ? (c < 3507
                    ? (c >= 3482 && c <= 3505)
                    : c <= 3515)
                  : (c <= 3517 || (c < 3530
                    ? (c >= 3520 && c <= 3526)
                    : c <= 3530)))
                : (c <= 3540 || (c < 3558
                  ? (c < 3544
                    ? c == 3542
                    : c <= 3551)
                  : (c <= 3567 || (c < 3585
                    ? (c >= 3570 && c <= 3571)
                    : c <= 3642)))))
              : (c <= 3662 || (c < 3749
                ? (c < 3716
                  ? (c < 3713
                    ? (c >= 3664 && c <= 3673)
                    : c <= 3714)
                  : (c <= 3716 || (c < 3724
                    ? (c >= 3718 && c <= 3722)
                    : c <= 3747)))
                : (c <= 3749 || (c < 3782
                  ? (c < 3776
                    ? (c >= 3751 && c <= 3773)
                    : c <= 3780)
                  : (c <= 3782 || (c < 3792
                    ? (c >= 3784 && c <= 3790)
                    : c <= 3801)))))))))))))
      : (c <= 3807 || (c < 8064
        ? (c < 5998
          ? (c < 4746
            ? (c < 4096
              ? (c < 3902
                ? (c < 3893
                  ? (c < 3864
                    ? c == 3840
                    : (c <= 3865 || (c >= 3872 && c <= 3881)))
                  : (c <= 3893 || (c < 3897
                    ? c == 3895
                    : c <= 3897)))
                : (c <= 3911 || (c < 3974
                  ? (c < 3953
                    ? (c >= 3913 && c <= 3948)
                    : c <= 3972)
                  : (c <= 3991 || (c < 4038
                    ? (c >= 3993 && c <= 4028)
                    : c <= 4038)))))
              : (c <= 4169 || (c < 4348
                ? (c < 4295
                  ? (c < 4256
                    ? (c >= 4176 && c <= 4253)
                    : c <= 4293)
                  : (c <= 4295 || (c < 4304
                    ? c == 4301
                    : c <= 4346)))
                : (c <= 4680 || (c < 4696
                  ? (c < 4688
                    ? (c >= 4682 && c <= 4685)
                    : c <= 4694)
                  : (c <= 4696 || (c < 4704
                    ? (c >= 4698 && c <= 4701)
                    : c <= 4744)))))))
            : (c <= 4749 || (c < 4992
              ? (c < 4808
                ? (c < 4792
                  ? (c < 4786
                    ? (c >= 4752 && c <= 4784)
                    : c <= 4789)
                  : (c <= 4798 || (c < 4802
                    ? c == 4800
                    : c <= 4805)))
                : (c <= 4822 || (c < 4888
                  ? (c < 4882
                    ? (c >= 4824 && c <= 4880)
                    : c <= 4885)
                  : (c <= 4954 || (c < 4969
                    ? (c >= 4957 && c <= 4959)
                    : c <= 4977)))))
              : (c <= 5007 || (c < 5792
                ? (c < 5121
                  ? (c < 5112
                    ? (c >= 5024 && c <= 5109)
                    : c <= 5117)
                  : (c <= 5740 || (c < 5761
                    ? (c >= 5743 && c <= 5759)
                    : c <= 5786)))
                : (c <= 5866 || (c < 5919
                  ? (c < 5888
                    ? (c >= 5870 && c <= 5880)
                    : c <= 5909)
                  : (c <= 5940 || (c < 5984
                    ? (c >= 5952 && c <= 5971)
                    : c <= 5996)))))))))
          : (c <= 6000 || (c < 6823
            ? (c < 6432
              ? (c < 6155
                ? (c < 6103
                  ? (c < 6016
                    ? (c >= 6002 && c <= 6003)
                    : c <= 6099)
                  : (c <= 6103 || (c < 6112
                    ? (c >= 6108 && c <= 6109)
                    : c <= 6121)))
                : (c <= 6157 || (c < 6272
                  ? (c < 6176
                    ? (c >= 6159 && c <= 6169)
                    : c <= 6264)
                  : (c <= 6314 || (c < 6400
                    ? (c >= 6320 && c <= 6389)
                    : c <= 6430)))))
              : (c <= 6443 || (c < 6608
                ? (c < 6512
                  ? (c < 6470
                    ? (c >= 6448 && c <= 6459)
                    : c <= 6509)
                  : (c <= 6516 || (c < 6576
                    ? (c >= 6528 && c <= 6571)
                    : c <= 6601)))
                : (c <= 6618 || (c < 6752
                  ? (c < 6688
                    ? (c >= 6656 && c <= 6683)
                    : c <= 6750)
                  : (c <= 6780 || (c < 6800
                    ? (c >= 6783 && c <= 6793)
                    : c <= 6809)))))))
            : (c <= 6823 || (c < 7357
              ? (c < 7040
                ? (c < 6912
                  ? (c < 6847
                    ? (c >= 6832 && c <= 6845)
                    : c <= 6862)
                  : (c <= 6988 || (c < 7019
                    ? (c >= 6992 && c <= 7001)
                    : c <= 7027)))
                : (c <= 7155 || (c < 7245
                  ? (c < 7232
                    ? (c >= 7168 && c <= 7223)
                    : c <= 7241)
                  : (c <= 7293 || (c < 7312
                    ? (c >= 7296 && c <= 7304)
                    : c <= 7354)))))
              : (c <= 7359 || (c < 8008
                ? (c < 7424
                  ? (c < 7380
                    ? (c >= 7376 && c <= 7378)
                    : c <= 7418)
                  : (c <= 7957 || (c < 7968
                    ? (c >= 7960 && c <= 7965)
                    : c <= 8005)))
                : (c <= 8013 || (c < 8027
                  ? (c < 8025
                    ? (c >= 8016 && c <= 8023)
                    : c <= 8025)
                  : (c <= 8027 || (c < 8031
                    ? c == 8029
                    : c <= 8061)))))))))))
        : (c <= 8116 || (c < 12321
          ? (c < 8488
            ? (c < 8319
              ? (c < 8160
                ? (c < 8134
                  ? (c < 8126
                    ? (c >= 8118 && c <= 8124)
                    : (c <= 8126 || (c >= 8130 && c <= 8132)))
                  : (c <= 8140 || (c < 8150
                    ? (c >= 8144 && c <= 8147)
                    : c <= 8155)))
                : (c <= 8172 || (c < 8255
                  ? (c < 8182
                    ? (c >= 8178 && c <= 8180)
                    : c <= 8188)
                  : (c <= 8256 || (c < 8305
                    ? c == 8276
                    : c <= 8305)))))
              : (c <= 8319 || (c < 8455
                ? (c < 8417
                  ? (c < 8400
                    ? (c >= 8336 && c <= 8348)
                    : c <= 8412)
                  : (c <= 8417 || (c < 8450
                    ? (c >= 8421 && c <= 8432)
                    : c <= 8450)))
                : (c <= 8455 || (c < 8472
                  ? (c < 8469
                    ? (c >= 8458 && c <= 8467)
                    : c <= 8469)
                  : (c <= 8477 || (c < 8486
                    ? c == 8484
                    : c <= 8486)))))))
            : (c <= 8488 || (c < 11631
              ? (c < 11264
                ? (c < 8517
                  ? (c < 8508
                    ? (c >= 8490 && c <= 8505)
                    : c <= 8511)
                  : (c <= 8521 || (c < 8544
                    ? c == 8526
                    : c <= 8584)))
                : (c <= 11492 || (c < 11559
                  ? (c < 11520
                    ? (c >= 11499 && c <= 11507)
                    : c <= 11557)
                  : (c <= 11559 || (c < 11568
                    ? c == 11565
                    : c <= 11623)))))
              : (c <= 11631 || (c < 11712
                ? (c < 11688
                  ? (c < 11680
                    ? (c >= 11647 && c <= 11670)
                    : c <= 11686)
                  : (c <= 11694 || (c < 11704
                    ? (c >= 11696 && c <= 11702)
                    : c <= 11710)))
                : (c <= 11718 || (c < 11736
                  ? (c < 11728
                    ? (c >= 11720 && c <= 11726)
                    : c <= 11734)
                  : (c <= 11742 || (c < 12293
                    ? (c >= 11744 && c <= 11775)
                    : c <= 12295)))))))))
          : (c <= 12335 || (c < 42963
            ? (c < 13312
              ? (c < 12449
                ? (c < 12353
                  ? (c < 12344
                    ? (c >= 12337 && c <= 12341)
                    : c <= 12348)
                  : (c <= 12438 || (c < 12445
                    ? (c >= 12441 && c <= 12442)
                    : c <= 12447)))
                : (c <= 12538 || (c < 12593
                  ? (c < 12549
                    ? (c >= 12540 && c <= 12543)
                    : c <= 12591)
                  : (c <= 12686 || (c < 12784
                    ? (c >= 12704 && c <= 12735)
                    : c <= 12799)))))
              : (c <= 19903 || (c < 42612
                ? (c < 42240
                  ? (c < 42192
                    ? (c >= 19968 && c <= 42124)
                    : c <= 42237)
                  : (c <= 42508 || (c < 42560
                    ? (c >= 42512 && c <= 42539)
                    : c <= 42607)))
                : (c <= 42621 || (c < 42786
                  ? (c < 42775
                    ? (c >= 42623 && c <= 42737)
                    : c <= 42783)
                  : (c <= 42888 || (c < 42960
                    ? (c >= 42891 && c <= 42954)
                    : c <= 42961)))))))
            : (c <= 42963 || (c < 43392
              ? (c < 43216
                ? (c < 43052
                  ? (c < 42994
                    ? (c >= 42965 && c <= 42969)
                    : c <= 43047)
                  : (c <= 43052 || (c < 43136
                    ? (c >= 43072 && c <= 43123)
                    : c <= 43205)))
                : (c <= 43225 || (c < 43261
                  ? (c < 43259
                    ? (c >= 43232 && c <= 43255)
                    : c <= 43259)
                  : (c <= 43309 || (c < 43360
                    ? (c >= 43312 && c <= 43347)
                    : c <= 43388)))))
              : (c <= 43456 || (c < 43616
                ? (c < 43520
                  ? (c < 43488
                    ? (c >= 43471 && c <= 43481)
                    : c <= 43518)
                  : (c <= 43574 || (c < 43600
                    ? (c >= 43584 && c <= 43597)
                    : c <= 43609)))
                : (c <= 43638 || (c < 43744
                  ? (c < 43739
                    ? (c >= 43642 && c <= 43714)
                    : c <= 43741)
                  : (c <= 43759 || (c < 43777
                    ? (c >= 43762 && c <= 43766)
                    : c <= 43782)))))))))))))))
    : (c <= 43790 || (c < 71960
      ? (c < 67840
        ? (c < 65549
          ? (c < 64848
            ? (c < 64112
              ? (c < 44012
                ? (c < 43824
                  ? (c < 43808
                    ? (c >= 43793 && c <= 43798)
                    : (c <= 43814 || (c >= 43816 && c <= 43822)))
                  : (c <= 43866 || (c < 43888
                    ? (c >= 43868 && c <= 43881)
                    : c <= 44010)))
                : (c <= 44013 || (c < 55216
                  ? (c < 44032
                    ? (c >= 44016 && c <= 44025)
                    : c <= 55203)
                  : (c <= 55238 || (c < 63744
                    ? (c >= 55243 && c <= 55291)
                    : c <= 64109)))))
              : (c <= 64217 || (c < 64318
                ? (c < 64285
                  ? (c < 64275
                    ? (c >= 64256 && c <= 64262)
                    : c <= 64279)
                  : (c <= 64296 || (c < 64312
                    ? (c >= 64298 && c <= 64310)
                    : c <= 64316)))
                : (c <= 64318 || (c < 64326
                  ? (c < 64323
                    ? (c >= 64320 && c <= 64321)
                    : c <= 64324)
                  : (c <= 64433 || (c < 64612
                    ? (c >= 64467 && c <= 64605)
                    : c <= 64829)))))))
            : (c <= 64911 || (c < 65149
              ? (c < 65101
                ? (c < 65024
                  ? (c < 65008
                    ? (c >= 64914 && c <= 64967)
                    : c <= 65017)
                  : (c <= 65039 || (c < 65075
                    ? (c >= 65056 && c <= 65071)
                    : c <= 65076)))
                : (c <= 65103 || (c < 65143
                  ? (c < 65139
                    ? c == 65137
                    : c <= 65139)
                  : (c <= 65143 || (c < 65147
                    ? c == 65145
                    : c <= 65147)))))
              : (c <= 65149 || (c < 65382
                ? (c < 65313
                  ? (c < 65296
                    ? (c >= 65151 && c <= 65276)
                    : c <= 65305)
                  : (c <= 65338 || (c < 65345
                    ? c == 65343
                    : c <= 65370)))
                : (c <= 65470 || (c < 65490
                  ? (c < 65482
                    ? (c >= 65474 && c <= 65479)
                    : c <= 65487)
                  : (c <= 65495 || (c < 65536
                    ? (c >= 65498 && c <= 65500)
                    : c <= 65547)))))))))
          : (c <= 65574 || (c < 66928
            ? (c < 66349
              ? (c < 65856
                ? (c < 65599
                  ? (c < 65596
                    ? (c >= 65576 && c <= 65594)
                    : c <= 65597)
                  : (c <= 65613 || (c < 65664
                    ? (c >= 65616 && c <= 65629)
                    : c <= 65786)))
                : (c <= 65908 || (c < 66208
                  ? (c < 66176
                    ? c == 66045
                    : c <= 66204)
                  : (c <= 66256 || (c < 66304
                    ? c == 66272
                    : c <= 66335)))))
              : (c <= 66378 || (c < 66560
                ? (c < 66464
                  ? (c < 66432
                    ? (c >= 66384 && c <= 66426)
                    : c <= 66461)
                  : (c <= 66499 || (c < 66513
                    ? (c >= 66504 && c <= 66511)
                    : c <= 66517)))
                : (c <= 66717 || (c < 66776
                  ? (c < 66736
                    ? (c >= 66720 && c <= 66729)
                    : c <= 66771)
                  : (c <= 66811 || (c < 66864
                    ? (c >= 66816 && c <= 66855)
                    : c <= 66915)))))))
            : (c <= 66938 || (c < 67463
              ? (c < 66995
                ? (c < 66964
                  ? (c < 66956
                    ? (c >= 66940 && c <= 66954)
                    : c <= 66962)
                  : (c <= 66965 || (c < 66979
                    ? (c >= 66967 && c <= 66977)
                    : c <= 66993)))
                : (c <= 67001 || (c < 67392
                  ? (c < 67072
                    ? (c >= 67003 && c <= 67004)
                    : c <= 67382)
                  : (c <= 67413 || (c < 67456
                    ? (c >= 67424 && c <= 67431)
                    : c <= 67461)))))
              : (c <= 67504 || (c < 67644
                ? (c < 67592
                  ? (c < 67584
                    ? (c >= 67506 && c <= 67514)
                    : c <= 67589)
                  : (c <= 67592 || (c < 67639
                    ? (c >= 67594 && c <= 67637)
                    : c <= 67640)))
                : (c <= 67644 || (c < 67712
                  ? (c < 67680
                    ? (c >= 67647 && c <= 67669)
                    : c <= 67702)
                  : (c <= 67742 || (c < 67828
                    ? (c >= 67808 && c <= 67826)
                    : c <= 67829)))))))))))
        : (c <= 67861 || (c < 70163
          ? (c < 69291
            ? (c < 68288
              ? (c < 68117
                ? (c < 68096
                  ? (c < 67968
                    ? (c >= 67872 && c <= 67897)
                    : (c <= 68023 || (c >= 68030 && c <= 68031)))
                  : (c <= 68099 || (c < 68108
                    ? (c >= 68101 && c <= 68102)
                    : c <= 68115)))
                : (c <= 68119 || (c < 68159
                  ? (c < 68152
                    ? (c >= 68121 && c <= 68149)
                    : c <= 68154)
                  : (c <= 68159 || (c < 68224
                    ? (c >= 68192 && c <= 68220)
                    : c <= 68252)))))
              : (c <= 68295 || (c < 68608
                ? (c < 68416
                  ? (c < 68352
                    ? (c >= 68297 && c <= 68326)
                    : c <= 68405)
                  : (c <= 68437 || (c < 68480
                    ? (c >= 68448 && c <= 68466)
                    : c <= 68497)))
                : (c <= 68680 || (c < 68864
                  ? (c < 68800
                    ? (c >= 68736 && c <= 68786)
                    : c <= 68850)
                  : (c <= 68903 || (c < 69248
                    ? (c >= 68912 && c <= 68921)
                    : c <= 69289)))))))
            : (c <= 69292 || (c < 69840
              ? (c < 69552
                ? (c < 69415
                  ? (c < 69373
                    ? (c >= 69296 && c <= 69297)
                    : c <= 69404)
                  : (c <= 69415 || (c < 69488
                    ? (c >= 69424 && c <= 69456)
                    : c <= 69509)))
                : (c <= 69572 || (c < 69734
                  ? (c < 69632
                    ? (c >= 69600 && c <= 69622)
                    : c <= 69702)
                  : (c <= 69749 || (c < 69826
                    ? (c >= 69759 && c <= 69818)
                    : c <= 69826)))))
              : (c <= 69864 || (c < 70006
                ? (c < 69942
                  ? (c < 69888
                    ? (c >= 69872 && c <= 69881)
                    : c <= 69940)
                  : (c <= 69951 || (c < 69968
                    ? (c >= 69956 && c <= 69959)
                    : c <= 70003)))
                : (c <= 70006 || (c < 70094
                  ? (c < 70089
                    ? (c >= 70016 && c <= 70084)
                    : c <= 70092)
                  : (c <= 70106 || (c < 70144
                    ? c == 70108
                    : c <= 70161)))))))))
          : (c <= 70199 || (c < 70656
            ? (c < 70419
              ? (c < 70303
                ? (c < 70280
                  ? (c < 70272
                    ? (c >= 70206 && c <= 70209)
                    : c <= 70278)
                  : (c <= 70280 || (c < 70287
                    ? (c >= 70282 && c <= 70285)
                    : c <= 70301)))
                : (c <= 70312 || (c < 70400
                  ? (c < 70384
                    ? (c >= 70320 && c <= 70378)
                    : c <= 70393)
                  : (c <= 70403 || (c < 70415
                    ? (c >= 70405 && c <= 70412)
                    : c <= 70416)))))
              : (c <= 70440 || (c < 70475
                ? (c < 70453
                  ? (c < 70450
                    ? (c >= 70442 && c <= 70448)
                    : c <= 70451)
                  : (c <= 70457 || (c < 70471
                    ? (c >= 70459 && c <= 70468)
                    : c <= 70472)))
                : (c <= 70477 || (c < 70493
                  ? (c < 70487
                    ? c == 70480
                    : c <= 70487)
                  : (c <= 70499 || (c < 70512
                    ? (c >= 70502 && c <= 70508)
                    : c <= 70516)))))))
            : (c <= 70730 || (c < 71296
              ? (c < 71040
                ? (c < 70784
                  ? (c < 70750
                    ? (c >= 70736 && c <= 70745)
                    : c <= 70753)
                  : (c <= 70853 || (c < 70864
                    ? c == 70855
                    : c <= 70873)))
                : (c <= 71093 || (c < 71168
                  ? (c < 71128
                    ? (c >= 71096 && c <= 71104)
                    : c <= 71133)
                  : (c <= 71232 || (c < 71248
                    ? c == 71236
                    : c <= 71257)))))
              : (c <= 71352 || (c < 71680
                ? (c < 71453
                  ? (c < 71424
                    ? (c >= 71360 && c <= 71369)
                    : c <= 71450)
                  : (c <= 71467 || (c < 71488
                    ? (c >= 71472 && c <= 71481)
                    : c <= 71494)))
                : (c <= 71738 || (c < 71945
                  ? (c < 71935
                    ? (c >= 71840 && c <= 71913)
                    : c <= 71942)
                  : (c <= 71945 || (c < 71957
                    ? (c >= 71948 && c <= 71955)
                    : c <= 71958)))))))))))))
      : (c <= 71989 || (c < 119995
        ? (c < 92784
          ? (c < 73023
            ? (c < 72704
              ? (c < 72163
                ? (c < 72096
                  ? (c < 71995
                    ? (c >= 71991 && c <= 71992)
                    : (c <= 72003 || (c >= 72016 && c <= 72025)))
                  : (c <= 72103 || (c < 72154
                    ? (c >= 72106 && c <= 72151)
                    : c <= 72161)))
                : (c <= 72164 || (c < 72272
                  ? (c < 72263
                    ? (c >= 72192 && c <= 72254)
                    : c <= 72263)
                  : (c <= 72345 || (c < 72368
                    ? c == 72349
                    : c <= 72440)))))
              : (c <= 72712 || (c < 72873
                ? (c < 72784
                  ? (c < 72760
                    ? (c >= 72714 && c <= 72758)
                    : c <= 72768)
                  : (c <= 72793 || (c < 72850
                    ? (c >= 72818 && c <= 72847)
                    : c <= 72871)))
                : (c <= 72886 || (c < 72971
                  ? (c < 72968
                    ? (c >= 72960 && c <= 72966)
                    : c <= 72969)
                  : (c <= 73014 || (c < 73020
                    ? c == 73018
                    : c <= 73021)))))))
            : (c <= 73031 || (c < 73552
              ? (c < 73107
                ? (c < 73063
                  ? (c < 73056
                    ? (c >= 73040 && c <= 73049)
                    : c <= 73061)
                  : (c <= 73064 || (c < 73104
                    ? (c >= 73066 && c <= 73102)
                    : c <= 73105)))
                : (c <= 73112 || (c < 73472
                  ? (c < 73440
                    ? (c >= 73120 && c <= 73129)
                    : c <= 73462)
                  : (c <= 73488 || (c < 73534
                    ? (c >= 73490 && c <= 73530)
                    : c <= 73538)))))
              : (c <= 73561 || (c < 77824
                ? (c < 74752
                  ? (c < 73728
                    ? c == 73648
                    : c <= 74649)
                  : (c <= 74862 || (c < 77712
                    ? (c >= 74880 && c <= 75075)
                    : c <= 77808)))
                : (c <= 78895 || (c < 92160
                  ? (c < 82944
                    ? (c >= 78912 && c <= 78933)
                    : c <= 83526)
                  : (c <= 92728 || (c < 92768
                    ? (c >= 92736 && c <= 92766)
                    : c <= 92777)))))))))
          : (c <= 92862 || (c < 110928
            ? (c < 94095
              ? (c < 93008
                ? (c < 92912
                  ? (c < 92880
                    ? (c >= 92864 && c <= 92873)
                    : c <= 92909)
                  : (c <= 92916 || (c < 92992
                    ? (c >= 92928 && c <= 92982)
                    : c <= 92995)))
                : (c <= 93017 || (c < 93760
                  ? (c < 93053
                    ? (c >= 93027 && c <= 93047)
                    : c <= 93071)
                  : (c <= 93823 || (c < 94031
                    ? (c >= 93952 && c <= 94026)
                    : c <= 94087)))))
              : (c <= 94111 || (c < 101632
                ? (c < 94192
                  ? (c < 94179
                    ? (c >= 94176 && c <= 94177)
                    : c <= 94180)
                  : (c <= 94193 || (c < 100352
                    ? (c >= 94208 && c <= 100343)
                    : c <= 101589)))
                : (c <= 101640 || (c < 110589
                  ? (c < 110581
                    ? (c >= 110576 && c <= 110579)
                    : c <= 110587)
                  : (c <= 110590 || (c < 110898
                    ? (c >= 110592 && c <= 110882)
                    : c <= 110898)))))))
            : (c <= 110930 || (c < 119149
              ? (c < 113792
                ? (c < 110960
                  ? (c < 110948
                    ? c == 110933
                    : c <= 110951)
                  : (c <= 111355 || (c < 113776
                    ? (c >= 113664 && c <= 113770)
                    : c <= 113788)))
                : (c <= 113800 || (c < 118528
                  ? (c < 113821
                    ? (c >= 113808 && c <= 113817)
                    : c <= 113822)
                  : (c <= 118573 || (c < 119141
                    ? (c >= 118576 && c <= 118598)
                    : c <= 119145)))))
              : (c <= 119154 || (c < 119894
                ? (c < 119210
                  ? (c < 119173
                    ? (c >= 119163 && c <= 119170)
                    : c <= 119179)
                  : (c <= 119213 || (c < 119808
                    ? (c >= 119362 && c <= 119364)
                    : c <= 119892)))
                : (c <= 119964 || (c < 119973
                  ? (c < 119970
                    ? (c >= 119966 && c <= 119967)
                    : c <= 119970)
                  : (c <= 119974 || (c < 119982
                    ? (c >= 119977 && c <= 119980)
                    : c <= 119993)))))))))))
        : (c <= 119995 || (c < 124912
          ? (c < 121403
            ? (c < 120514
              ? (c < 120123
                ? (c < 120077
                  ? (c < 120005
                    ? (c >= 119997 && c <= 120003)
                    : (c <= 120069 || (c >= 120071 && c <= 120074)))
                  : (c <= 120084 || (c < 120094
                    ? (c >= 120086 && c <= 120092)
                    : c <= 120121)))
                : (c <= 120126 || (c < 120138
                  ? (c < 120134
                    ? (c >= 120128 && c <= 120132)
                    : c <= 120134)
                  : (c <= 120144 || (c < 120488
                    ? (c >= 120146 && c <= 120485)
                    : c <= 120512)))))
              : (c <= 120538 || (c < 120688
                ? (c < 120598
                  ? (c < 120572
                    ? (c >= 120540 && c <= 120570)
                    : c <= 120596)
                  : (c <= 120628 || (c < 120656
                    ? (c >= 120630 && c <= 120654)
                    : c <= 120686)))
                : (c <= 120712 || (c < 120772
                  ? (c < 120746
                    ? (c >= 120714 && c <= 120744)
                    : c <= 120770)
                  : (c <= 120779 || (c < 121344
                    ? (c >= 120782 && c <= 120831)
                    : c <= 121398)))))))
            : (c <= 121452 || (c < 122928
              ? (c < 122661
                ? (c < 121499
                  ? (c < 121476
                    ? c == 121461
                    : c <= 121476)
                  : (c <= 121503 || (c < 122624
                    ? (c >= 121505 && c <= 121519)
                    : c <= 122654)))
                : (c <= 122666 || (c < 122907
                  ? (c < 122888
                    ? (c >= 122880 && c <= 122886)
                    : c <= 122904)
                  : (c <= 122913 || (c < 122918
                    ? (c >= 122915 && c <= 122916)
                    : c <= 122922)))))
              : (c <= 122989 || (c < 123536
                ? (c < 123184
                  ? (c < 123136
                    ? c == 123023
                    : c <= 123180)
                  : (c <= 123197 || (c < 123214
                    ? (c >= 123200 && c <= 123209)
                    : c <= 123214)))
                : (c <= 123566 || (c < 124896
                  ? (c < 124112
                    ? (c >= 123584 && c <= 123641)
                    : c <= 124153)
                  : (c <= 124902 || (c < 124909
                    ? (c >= 124904 && c <= 124907)
                    : c <= 124910)))))))))
          : (c <= 124926 || (c < 126557
            ? (c < 126521
              ? (c < 126469
                ? (c < 125184
                  ? (c < 125136
                    ? (c >= 124928 && c <= 125124)
                    : c <= 125142)
                  : (c <= 125259 || (c < 126464
                    ? (c >= 125264 && c <= 125273)
                    : c <= 126467)))
                : (c <= 126495 || (c < 126503
                  ? (c < 126500
                    ? (c >= 126497 && c <= 126498)
                    : c <= 126500)
                  : (c <= 126503 || (c < 126516
                    ? (c >= 126505 && c <= 126514)
                    : c <= 126519)))))
              : (c <= 126521 || (c < 126541
                ? (c < 126535
                  ? (c < 126530
                    ? c == 126523
                    : c <= 126530)
                  : (c <= 126535 || (c < 126539
                    ? c == 126537
                    : c <= 126539)))
                : (c <= 126543 || (c < 126551
                  ? (c < 126548
                    ? (c >= 126545 && c <= 126546)
                    : c <= 126548)
                  : (c <= 126551 || (c < 126555
                    ? c == 126553
                    : c <= 126555)))))))
            : (c <= 126557 || (c < 126629
              ? (c < 126580
                ? (c < 126564
                  ? (c < 126561
                    ? c == 126559
                    : c <= 126562)
                  : (c <= 126564 || (c < 126572
                    ? (c >= 126567 && c <= 126570)
                    : c <= 126578)))
                : (c <= 126583 || (c < 126592
                  ? (c < 126590
                    ? (c >= 126585 && c <= 126588)
                    : c <= 126590)
                  : (c <= 126601 || (c < 126625
                    ? (c >= 126603 && c <= 126619)
                    : c <= 126627)))))
              : (c <= 126633 || (c < 178208
                ? (c < 131072
                  ? (c < 130032
                    ? (c >= 126635 && c <= 126651)
                    : c <= 130041)
                  : (c <= 173791 || (c < 177984
                    ? (c >= 173824 && c <= 177977)
                    : c <= 178205)))
                : (c <= 183969 || (c < 196608
                  ? (c < 194560
                    ? (c >= 183984 && c <= 191456)
                    : c <= 195101)
                  : (c <= 201546 || (c < 917760
                    ? (c >= 201552 && c <= 205743)
                    : c <= 917999)))))))))))))))));
}

/* Runs the lexer state machine for one token from the given lex state. Each case tests the
   lookahead and either consumes it and moves on (ADVANCE), consumes it as whitespace before the
   token (SKIP), or marks a token of some symbol ending at the current position (ACCEPT_TOKEN).
   Lexing continues past an accept while a transition matches, so the longest match wins; when
   nothing matches, the last accepted token is returned, or false if there was none. Only states 0,
   1, 3 and 29 are entry modes. */
static bool ts_lex(TSLexer *lexer, TSStateId state) {
  /* START_LEXER sets up the result, skip, eof and lookahead variables the cases use, and the loop
     that comes back to the switch after each ADVANCE or SKIP. */
  START_LEXER();
  /* Read again on every pass, since each ADVANCE re-enters here. Only modes 0 and 29 test it, so
     only they can produce the end token; at end of input the lookahead is 0, which none of the
     character tests accepts. */
  eof = lexer->eof(lexer);
  /* Dispatches on the current lex state, which changes with each ADVANCE and starts from the mode
     ts_lex_modes gives. */
  switch (state) {
    /* Mode 0: used by most parse states that follow a complete operand or name, and by error
       recovery (parse state 0); it offers operators, separators, terminators and keywords. It has
       no identifier branch, so a letter that cannot start AND, AS, OR or VARIABLE: produces no
       token here. */
    case 0:
      /* Tested first because at end of input the lookahead is 0 and no other branch would match
         it; state 30 returns the end symbol. */
      if (eof) ADVANCE(30);
      /* '#' goes to state 38, which accepts the import '#' at once and may go on through 28, 23,
         22, 26 and 27 to accept #EXPORT in state 42. */
      if (lookahead == '#') ADVANCE(38);
      /* '&' alone is no token; state 2 accepts only when a second '&' follows. */
      if (lookahead == '&') ADVANCE(2);
      /* A quote opens a string literal, read in state 4 up to the closing quote. */
      if (lookahead == '\'') ADVANCE(4);
      /* Both parentheses are single-character tokens with no longer forms, so their states accept
         and stop. */
      if (lookahead == '(') ADVANCE(45);
      if (lookahead == ')') ADVANCE(46);
      /* '*' is always multiplication here; a comment needs '/' first. */
      if (lookahead == '*') ADVANCE(55);
      if (lookahead == '+') ADVANCE(54);
      /* ',' is complete on its own and state 36 has no further transitions. */
      if (lookahead == ',') ADVANCE(36);
      /* '-' is one token whether it is meant as unary or binary minus; the parse state decides
         which. */
      if (lookahead == '-') ADVANCE(47);
      /* State 44 accepts '.' as the selector dot and moves on to state 34 for '..' when a second
         '.' follows at once. */
      if (lookahead == '.') ADVANCE(44);
      if (lookahead == '/') ADVANCE(56);
      /* A leading zero goes to state 61, which allows only a fractional part after it: '0.25' is
         one number, '012' three tokens. */
      if (lookahead == '0') ADVANCE(61);
      /* State 33 accepts ':' and moves on to ':=' in state 32 when '=' follows directly. */
      if (lookahead == ':') ADVANCE(33);
      /* ';' is complete on its own, state 31. */
      if (lookahead == ';') ADVANCE(31);
      /* State 50 accepts '<' and moves on to '<=' (state 51) or '<>' (state 49). */
      if (lookahead == '<') ADVANCE(50);
      /* '=' alone is the equality test; there is no '==' token, so '==' lexes as two equality
         tokens. */
      if (lookahead == '=') ADVANCE(48);
      /* State 52 accepts '>' and moves on to '>=' in state 53. */
      if (lookahead == '>') ADVANCE(52);
      /* The brackets only serve import argument lists. */
      if (lookahead == '[') ADVANCE(39);
      if (lookahead == ']') ADVANCE(40);
      /* '^' alone is no token; state 9 needs a second '^'. */
      if (lookahead == '^') ADVANCE(9);
      /* '|' alone is no token; state 10 needs a second '|'. */
      if (lookahead == '|') ADVANCE(10);
      /* State 20 accepts nothing by itself and branches to AND (through state 14) or AS (state
         41), so here an 'a' that starts neither word gives no token. */
      if (lookahead == 'A' ||
          lookahead == 'a') ADVANCE(20);
      /* State 24 accepts nothing by itself; only 'R' completes OR in state 59. */
      if (lookahead == 'O' ||
          lookahead == 'o') ADVANCE(24);
      /* Starts VARIABLE: through states 12, 25, 18, 11, 13, 19, 16 and 8 to the accept in 37. None
         of those states accepts before the colon, so a shorter word gives no token in this mode. */
      if (lookahead == 'V' ||
          lookahead == 'v') ADVANCE(12);
      /* Characters 9 to 13 (tab, line feed, vertical tab, form feed, carriage return) and space
         are skipped before a token starts, staying in mode 0. The digits 1 to 9 that follow start
         a number in state 62, where more digits may follow. */
      if (('\t' <= lookahead && lookahead <= '\r') ||
          lookahead == ' ') SKIP(0)
      if (('1' <= lookahead && lookahead <= '9')) ADVANCE(62);
      /* No branch matched: the state returns whether a token was accepted on the way here. */
      END_STATE();
    /* Mode 1: inside an export block (parse states 41, 42, 43 and 50), where an entry's name,
       VARIABLE: or #END comes next. */
    case 1:
      /* Here '#' leads only toward #END through states 17, 21 and 15; state 17 accepts nothing, so
         a '#' not followed by END is no token. */
      if (lookahead == '#') ADVANCE(17);
      if (lookahead == '/') ADVANCE(5);
      /* Names starting with V go through state 66, which accepts an identifier at every step and
         yields the VARIABLE: keyword only when the whole word and the colon are there. */
      if (lookahead == 'V' ||
          lookahead == 'v') ADVANCE(66);
      /* Whitespace is skipped in place; then any other character from set 1 starts a plain
         identifier in state 73. 'V' and 'v' never reach that test because the branch above takes
         them first. */
      if (('\t' <= lookahead && lookahead <= '\r') ||
          lookahead == ' ') SKIP(1)
      if (sym_identifier_character_set_1(lookahead)) ADVANCE(73);
      /* No branch matched: returns whether a token was accepted. */
      END_STATE();
    /* After a first '&': only '&&' is a token. */
    case 2:
      if (lookahead == '&') ADVANCE(58);
      END_STATE();
    /* Mode 3: where an operand must start (after an operator, '(', '[', ',' or an assignment
       operator) or where a name is expected. ')' and ']' are here for the empty call and the empty
       import list. There is no 'V' branch, so 'variable:' lexes as an identifier followed by ':'. */
    case 3:
      /* The quote starts a string literal as in the other modes. */
      if (lookahead == '\'') ADVANCE(4);
      if (lookahead == '(') ADVANCE(45);
      if (lookahead == ')') ADVANCE(46);
      /* Only here and in modes 0 and 29 does '-' appear, as the start of a unary minus in an
         operand. */
      if (lookahead == '-') ADVANCE(47);
      /* State 5 accepts nothing by itself, so in operand position '/' can only begin a comment. */
      if (lookahead == '/') ADVANCE(5);
      /* A leading zero allows only a fraction after it (state 61). */
      if (lookahead == '0') ADVANCE(61);
      /* ']' is accepted here so that '[' directly followed by ']' gives an empty import list. */
      if (lookahead == ']') ADVANCE(40);
      /* Whitespace is skipped in place; digits 1 to 9 then start a number in state 62. */
      if (('\t' <= lookahead && lookahead <= '\r') ||
          lookahead == ' ') SKIP(3)
      if (('1' <= lookahead && lookahead <= '9')) ADVANCE(62);
      /* Any identifier start goes to the plain identifier loop; keyword letters get no special
         branch here. */
      if (sym_identifier_character_set_1(lookahead)) ADVANCE(73);
      /* No branch matched: returns whether a token was accepted. */
      END_STATE();
    /* String body: the closing quote is tested first, so the first quote after the opening one
       ends the string; "'a''b'" lexes as two strings side by side. */
    case 4:
      if (lookahead == '\'') ADVANCE(64);
      /* Any other character except NUL stays in the body, line breaks included. At NUL or end of
         input the lookahead is 0, so an unclosed string produces no token. */
      if (lookahead != 0) ADVANCE(4);
      END_STATE();
    /* After '/' in modes 1, 3 and 29: '*' opens a block comment, '/' a line comment, and anything
       else leaves this state having accepted nothing. */
    case 5:
      if (lookahead == '*') ADVANCE(7);
      if (lookahead == '/') ADVANCE(75);
      END_STATE();
    case 6:
      if (lookahead == '*') ADVANCE(6);
      if (lookahead == '/') ADVANCE(74);
      /* Any other character except NUL returns to the body; at end of input the comment is left
         unclosed and accepts nothing. */
      if (lookahead != 0) ADVANCE(7);
      END_STATE();
    /* Block comment body: loops on everything but '*' and NUL, so the comment may span lines; an
       unclosed one reaches end of input without accepting. */
    case 7:
      if (lookahead == '*') ADVANCE(6);
      if (lookahead != 0) ADVANCE(7);
      END_STATE();
    /* The last step of VARIABLE: in mode 0: the colon must follow 'E' directly. */
    case 8:
      if (lookahead == ':') ADVANCE(37);
      END_STATE();
    /* After a first '^': only '^^' is a token. */
    case 9:
      if (lookahead == '^') ADVANCE(35);
      END_STATE();
    /* After a first '|': only '||' is a token. */
    case 10:
      if (lookahead == '|') ADVANCE(60);
      END_STATE();
    /* VARIABLE: after 'VARI': needs the second 'A', in either case. */
    case 11:
      if (lookahead == 'A' ||
          lookahead == 'a') ADVANCE(13);
      END_STATE();
    /* VARIABLE: after 'V': needs 'A'. */
    case 12:
      if (lookahead == 'A' ||
          lookahead == 'a') ADVANCE(25);
      END_STATE();
    /* VARIABLE: after 'VARIA': needs 'B'. */
    case 13:
      if (lookahead == 'B' ||
          lookahead == 'b') ADVANCE(19);
      END_STATE();
    /* After 'AN': 'D' completes AND in state 57, which has no further transitions, so the token
       ends right after the D. */
    case 14:
      if (lookahead == 'D' ||
          lookahead == 'd') ADVANCE(57);
      END_STATE();
    /* #END after '#EN': 'D' completes it in state 43. */
    case 15:
      if (lookahead == 'D' ||
          lookahead == 'd') ADVANCE(43);
      END_STATE();
    /* VARIABLE: after 'VARIABL': needs 'E', then state 8 needs ':'. */
    case 16:
      if (lookahead == 'E' ||
          lookahead == 'e') ADVANCE(8);
      END_STATE();
    /* In mode 1 after '#': 'E' begins #END; nothing else follows from here. */
    case 17:
      if (lookahead == 'E' ||
          lookahead == 'e') ADVANCE(21);
      END_STATE();
    /* VARIABLE: after 'VAR': needs 'I'. */
    case 18:
      if (lookahead == 'I' ||
          lookahead == 'i') ADVANCE(11);
      END_STATE();
    /* VARIABLE: after 'VARIAB': needs 'L'. */
    case 19:
      if (lookahead == 'L' ||
          lookahead == 'l') ADVANCE(16);
      END_STATE();
    /* After 'A' in mode 0: 'N' leads to AND through state 14, 'S' accepts AS in state 41 at once. */
    case 20:
      if (lookahead == 'N' ||
          lookahead == 'n') ADVANCE(14);
      if (lookahead == 'S' ||
          lookahead == 's') ADVANCE(41);
      END_STATE();
    /* #END after '#E': needs 'N'. */
    case 21:
      if (lookahead == 'N' ||
          lookahead == 'n') ADVANCE(15);
      END_STATE();
    /* #EXPORT after '#EXP': needs 'O'. */
    case 22:
      if (lookahead == 'O' ||
          lookahead == 'o') ADVANCE(26);
      END_STATE();
    /* #EXPORT after '#EX': needs 'P'. */
    case 23:
      if (lookahead == 'P' ||
          lookahead == 'p') ADVANCE(22);
      END_STATE();
    /* After 'O' in mode 0: 'R' accepts OR in state 59, which has no further transitions. */
    case 24:
      if (lookahead == 'R' ||
          lookahead == 'r') ADVANCE(59);
      END_STATE();
    /* VARIABLE: after 'VA': needs 'R'. */
    case 25:
      if (lookahead == 'R' ||
          lookahead == 'r') ADVANCE(18);
      END_STATE();
    /* #EXPORT after '#EXPO': needs 'R'. */
    case 26:
      if (lookahead == 'R' ||
          lookahead == 'r') ADVANCE(27);
      END_STATE();
    /* #EXPORT after '#EXPOR': 'T' accepts the whole keyword in state 42. */
    case 27:
      if (lookahead == 'T' ||
          lookahead == 't') ADVANCE(42);
      END_STATE();
    /* After '#E' from state 38: needs 'X'. If it is missing, the lexer returns the '#' already
       accepted in 38 and the next token starts again at the 'E'. */
    case 28:
      if (lookahead == 'X' ||
          lookahead == 'x') ADVANCE(23);
      END_STATE();
    /* Mode 29: where a statement may start (parse states 1, 2, 3 and 35 to 40). It offers end of
       input, '#' for imports and #EXPORT, the starts of an operand, and identifiers, with
       VARIABLE: reached through the identifier path of state 66. It has no operator or closing
       bracket. */
    case 29:
      /* Only here and in mode 0 is end of input a token, so the input may end only between
         statements. */
      if (eof) ADVANCE(30);
      /* '#' goes to state 38 as in mode 0: the import '#' or #EXPORT. */
      if (lookahead == '#') ADVANCE(38);
      if (lookahead == '\'') ADVANCE(4);
      if (lookahead == '(') ADVANCE(45);
      if (lookahead == '-') ADVANCE(47);
      /* State 5 accepts nothing alone; a statement cannot start with '/'. */
      if (lookahead == '/') ADVANCE(5);
      if (lookahead == '0') ADVANCE(61);
      /* Names starting with V go through state 66, so 'value' stays an identifier while
         'VARIABLE:' becomes the keyword. */
      if (lookahead == 'V' ||
          lookahead == 'v') ADVANCE(66);
      /* Whitespace is skipped in place; digits 1 to 9 then start a number in state 62. */
      if (('\t' <= lookahead && lookahead <= '\r') ||
          lookahead == ' ') SKIP(29)
      if (('1' <= lookahead && lookahead <= '9')) ADVANCE(62);
      /* Every other identifier start goes to the plain identifier loop in state 73. */
      if (sym_identifier_character_set_1(lookahead)) ADVANCE(73);
      /* No branch matched: returns whether a token was accepted. */
      END_STATE();
    /* End of input; parse states 2, 3 and 58 act on it. */
    case 30:
      ACCEPT_TOKEN(ts_builtin_sym_end);
      END_STATE();
    case 31:
      ACCEPT_TOKEN(anon_sym_SEMI);
      END_STATE();
    case 32:
      ACCEPT_TOKEN(anon_sym_COLON_EQ);
      END_STATE();
    /* Accepts ':' as an assignment operator but still looks for '=' to make ':='. */
    case 33:
      ACCEPT_TOKEN(anon_sym_COLON);
      if (lookahead == '=') ADVANCE(32);
      END_STATE();
    /* '..' has no longer form; a third '.' starts a new token. */
    case 34:
      ACCEPT_TOKEN(anon_sym_DOT_DOT);
      END_STATE();
    case 35:
      ACCEPT_TOKEN(anon_sym_CARET_CARET);
      END_STATE();
    case 36:
      ACCEPT_TOKEN(anon_sym_COMMA);
      END_STATE();
    /* Reached either from mode 0 (state 8) or through the identifier path (state 65); both give
       the same keyword symbol. */
    case 37:
      ACCEPT_TOKEN(aux_sym_global_variable_token1);
      END_STATE();
    /* Accepts the import '#' at once and goes on only for 'E', toward #EXPORT. Since the accept is
       already marked, '#eval' still gives '#' followed by the identifier 'eval'. */
    case 38:
      ACCEPT_TOKEN(anon_sym_POUND);
      if (lookahead == 'E' ||
          lookahead == 'e') ADVANCE(28);
      END_STATE();
    case 39:
      ACCEPT_TOKEN(anon_sym_LBRACK);
      END_STATE();
    case 40:
      ACCEPT_TOKEN(anon_sym_RBRACK);
      END_STATE();
    /* AS has no further transitions, so the token ends right after the S. */
    case 41:
      ACCEPT_TOKEN(aux_sym_import_statement_token1);
      END_STATE();
    /* #EXPORT has no further transitions; '#EXPORTX' lexes as #EXPORT followed by X. */
    case 42:
      ACCEPT_TOKEN(aux_sym_export_statement_token1);
      END_STATE();
    /* #END has no further transitions; the token ends right after the D. */
    case 43:
      ACCEPT_TOKEN(aux_sym_export_statement_token2);
      END_STATE();
    /* Accepts the selector dot, and goes on to '..' when a second '.' follows at once. */
    case 44:
      ACCEPT_TOKEN(anon_sym_DOT);
      if (lookahead == '.') ADVANCE(34);
      END_STATE();
    case 45:
      ACCEPT_TOKEN(anon_sym_LPAREN);
      END_STATE();
    case 46:
      ACCEPT_TOKEN(anon_sym_RPAREN);
      END_STATE();
    case 47:
      ACCEPT_TOKEN(anon_sym_DASH);
      END_STATE();
    case 48:
      ACCEPT_TOKEN(anon_sym_EQ);
      END_STATE();
    case 49:
      ACCEPT_TOKEN(anon_sym_LT_GT);
      END_STATE();
    /* Accepts '<' and looks one character further for '<=' or '<>'. */
    case 50:
      ACCEPT_TOKEN(anon_sym_LT);
      if (lookahead == '=') ADVANCE(51);
      if (lookahead == '>') ADVANCE(49);
      END_STATE();
    case 51:
      ACCEPT_TOKEN(anon_sym_LT_EQ);
      END_STATE();
    /* Accepts '>' and looks one character further for '>='. */
    case 52:
      ACCEPT_TOKEN(anon_sym_GT);
      if (lookahead == '=') ADVANCE(53);
      END_STATE();
    case 53:
      ACCEPT_TOKEN(anon_sym_GT_EQ);
      END_STATE();
    case 54:
      ACCEPT_TOKEN(anon_sym_PLUS);
      END_STATE();
    case 55:
      ACCEPT_TOKEN(anon_sym_STAR);
      END_STATE();
    /* Division in mode 0, or the start of a comment when '*' or '/' follows directly. */
    case 56:
      ACCEPT_TOKEN(anon_sym_SLASH);
      if (lookahead == '*') ADVANCE(7);
      if (lookahead == '/') ADVANCE(75);
      END_STATE();
    case 57:
      ACCEPT_TOKEN(aux_sym_and_token1);
      END_STATE();
    case 58:
      ACCEPT_TOKEN(anon_sym_AMP_AMP);
      END_STATE();
    case 59:
      ACCEPT_TOKEN(aux_sym_or_token1);
      END_STATE();
    case 60:
      ACCEPT_TOKEN(anon_sym_PIPE_PIPE);
      END_STATE();
    /* '0' is a complete number here; only '.' may follow as part of it, so digits after a leading
       zero start a new token. */
    case 61:
      ACCEPT_TOKEN(sym_number_literal);
      if (lookahead == '.') ADVANCE(63);
      END_STATE();
    /* Integer part: loops on digits and moves to the fraction on '.'. */
    case 62:
      ACCEPT_TOKEN(sym_number_literal);
      if (lookahead == '.') ADVANCE(63);
      if (('0' <= lookahead && lookahead <= '9')) ADVANCE(62);
      END_STATE();
    /* Fraction: accepted even with no digit after the '.', so '3.' is a number; a second '.' ends
       it, so '1.2.3' gives '1.2' and then '.3' as other tokens. */
    case 63:
      ACCEPT_TOKEN(sym_number_literal);
      if (('0' <= lookahead && lookahead <= '9')) ADVANCE(63);
      END_STATE();
    /* The closing quote has been consumed and is part of the token. */
    case 64:
      ACCEPT_TOKEN(sym_string_literal);
      END_STATE();
    /* 'VARIABLE' in any case is an identifier here; a ':' written right after it makes the whole
       the VARIABLE: keyword, while any other identifier character continues a longer name such as
       'variables'. */
    case 65:
      ACCEPT_TOKEN(sym_identifier);
      if (lookahead == ':') ADVANCE(37);
      if (sym_identifier_character_set_2(lookahead)) ADVANCE(73);
      END_STATE();
    /* An identifier starting with V: 'A' or 'a' continues toward VARIABLE: through state 72, and
       any other identifier character goes to the plain loop 73 through set 3. */
    case 66:
      ACCEPT_TOKEN(sym_identifier);
      if (lookahead == 'A' ||
          lookahead == 'a') ADVANCE(72);
      if (sym_identifier_character_set_3(lookahead)) ADVANCE(73);
      END_STATE();
    /* 'VARI' so far: 'A' or 'a' continues through state 68, other identifier characters go to the
       plain loop 73 through set 3. */
    case 67:
      ACCEPT_TOKEN(sym_identifier);
      if (lookahead == 'A' ||
          lookahead == 'a') ADVANCE(68);
      if (sym_identifier_character_set_3(lookahead)) ADVANCE(73);
      END_STATE();
    /* 'VARIA' so far: 'B' continues through state 71. The letter test runs first, so set 2's 'B'
       never applies here. */
    case 68:
      ACCEPT_TOKEN(sym_identifier);
      if (lookahead == 'B' ||
          lookahead == 'b') ADVANCE(71);
      if (sym_identifier_character_set_2(lookahead)) ADVANCE(73);
      END_STATE();
    /* 'VARIABL' so far: 'E' leads to state 65, where a colon can follow. */
    case 69:
      ACCEPT_TOKEN(sym_identifier);
      if (lookahead == 'E' ||
          lookahead == 'e') ADVANCE(65);
      if (sym_identifier_character_set_2(lookahead)) ADVANCE(73);
      END_STATE();
    /* 'VAR' so far: 'I' leads to state 67; this and each step before it also accept a plain
       identifier such as 'var'. */
    case 70:
      ACCEPT_TOKEN(sym_identifier);
      if (lookahead == 'I' ||
          lookahead == 'i') ADVANCE(67);
      if (sym_identifier_character_set_2(lookahead)) ADVANCE(73);
      END_STATE();
    /* 'VARIAB' so far: 'L' leads to state 69. */
    case 71:
      ACCEPT_TOKEN(sym_identifier);
      if (lookahead == 'L' ||
          lookahead == 'l') ADVANCE(69);
      if (sym_identifier_character_set_2(lookahead)) ADVANCE(73);
      END_STATE();
    /* 'VA' so far: 'R' leads to state 70. */
    case 72:
      ACCEPT_TOKEN(sym_identifier);
      if (lookahead == 'R' ||
          lookahead == 'r') ADVANCE(70);
      if (sym_identifier_character_set_2(lookahead)) ADVANCE(73);
      END_STATE();
    /* Plain identifier loop: accepted after every character and continued through set 2, so the
       identifier takes every following character the set admits. */
    case 73:
      ACCEPT_TOKEN(sym_identifier);
      if (sym_identifier_character_set_2(lookahead)) ADVANCE(73);
      END_STATE();
    case 74:
      ACCEPT_TOKEN(sym_comment);
      END_STATE();
    /* Line comment: accepted from the second '/' on and continued up to, but not including, the
       line feed, which is then skipped as whitespace before the next token. NUL or end of input
       also ends it. */
    case 75:
      ACCEPT_TOKEN(sym_comment);
      if (lookahead != 0 &&
          lookahead != '\n') ADVANCE(75);
      END_STATE();
    /* No other lex state exists; false reports that no token was lexed. */
    default:
      return false;
  }
}

/* Lex mode for each parse state: 29 where a statement may begin (1 to 3, 35 to 40), 3 where an
   operand or a name must come (24 to 34, 44, 45, 53, 55, 61, 64, 65, 67, 68, 70, 71), 1 inside
   export blocks (41 to 43, 50), and 0 everywhere else, including recovery state 0. */
static const TSLexMode ts_lex_modes[STATE_COUNT] = {
  [0] = {.lex_state = 0},
  [1] = {.lex_state = 29},
  [2] = {.lex_state = 29},
  [3] = {.lex_state = 29},
  [4] = {.lex_state = 0},
  [5] = {.lex_state = 0},
  [6] = {.lex_state = 0},
  [7] = {.lex_state = 0},
  [8] = {.lex_state = 0},
  [9] = {.lex_state = 0},
  [10] = {.lex_state = 0},
  [11] = {.lex_state = 0},
  [12] = {.lex_state = 0},
  [13] = {.lex_state = 0},
  [14] = {.lex_state = 0},
  [15] = {.lex_state = 0},
  [16] = {.lex_state = 0},
  [17] = {.lex_state = 0},
  [18] = {.lex_state = 0},
  [19] = {.lex_state = 0},
  [20] = {.lex_state = 0},
  [21] = {.lex_state = 0},
  [22] = {.lex_state = 0},
  [23] = {.lex_state = 0},
  [24] = {.lex_state = 3},
  [25] = {.lex_state = 3},
  [26] = {.lex_state = 3},
  [27] = {.lex_state = 3},
  [28] = {.lex_state = 3},
  [29] = {.lex_state = 3},
  [30] = {.lex_state = 3},
  [31] = {.lex_state = 3},
  [32] = {.lex_state = 3},
  [33] = {.lex_state = 3},
  [34] = {.lex_state = 3},
  [35] = {.lex_state = 29},
  [36] = {.lex_state = 29},
  [37] = {.lex_state = 29},
  [38] = {.lex_state = 29},
  [39] = {.lex_state = 29},
  [40] = {.lex_state = 29},
  [41] = {.lex_state = 1},
  [42] = {.lex_state = 1},
  [43] = {.lex_state = 1},
  [44] = {.lex_state = 3},
  [45] = {.lex_state = 3},
  [46] = {.lex_state = 0},
  [47] = {.lex_state = 0},
  [48] = {.lex_state = 0},
  [49] = {.lex_state = 0},
  [50] = {.lex_state = 1},
  [51] = {.lex_state = 0},
  [52] = {.lex_state = 0},
  [53] = {.lex_state = 3},
  [54] = {.lex_state = 0},
  [55] = {.lex_state = 3},
  [56] = {.lex_state = 0},
  [57] = {.lex_state = 0},
  [58] = {.lex_state = 0},
  [59] = {.lex_state = 0},
  [60] = {.lex_state = 0},
  [61] = {.lex_state = 3},
  [62] = {.lex_state = 0},
  [63] = {.lex_state = 0},
  [64] = {.lex_state = 3},
  [65] = {.lex_state = 3},
  [66] = {.lex_state = 0},
  [67] = {.lex_state = 3},
  [68] = {.lex_state = 3},
  [69] = {.lex_state = 0},
  [70] = {.lex_state = 3},
  [71] = {.lex_state = 3},
  [72] = {.lex_state = 0},
};

/* Dense rows for states 0 and 1, indexed by symbol: a terminal's cell is an index into
   ts_parse_actions, a rule's cell the state to enter after reducing it, and an absent cell is 0,
   meaning nothing is allowed. In row 0 the listed tokens map to the RECOVER entry 1. In row 1, end
   of input reduces an empty root (entry 5), each statement-starting token shifts, and comments
   shift as extras (entry 3). */
static const uint16_t ts_parse_table[LARGE_STATE_COUNT][SYMBOL_COUNT] = {
  [0] = {
    [ts_builtin_sym_end] = ACTIONS(1),
    [anon_sym_SEMI] = ACTIONS(1),
    [anon_sym_COLON_EQ] = ACTIONS(1),
    [anon_sym_COLON] = ACTIONS(1),
    [anon_sym_DOT_DOT] = ACTIONS(1),
    [anon_sym_CARET_CARET] = ACTIONS(1),
    [anon_sym_COMMA] = ACTIONS(1),
    [aux_sym_global_variable_token1] = ACTIONS(1),
    [anon_sym_POUND] = ACTIONS(1),
    [anon_sym_LBRACK] = ACTIONS(1),
    [anon_sym_RBRACK] = ACTIONS(1),
    [aux_sym_import_statement_token1] = ACTIONS(1),
    [aux_sym_export_statement_token1] = ACTIONS(1),
    [anon_sym_DOT] = ACTIONS(1),
    [anon_sym_LPAREN] = ACTIONS(1),
    [anon_sym_RPAREN] = ACTIONS(1),
    [anon_sym_DASH] = ACTIONS(1),
    [anon_sym_EQ] = ACTIONS(1),
    [anon_sym_LT_GT] = ACTIONS(1),
    [anon_sym_LT] = ACTIONS(1),
    [anon_sym_LT_EQ] = ACTIONS(1),
    [anon_sym_GT] = ACTIONS(1),
    [anon_sym_GT_EQ] = ACTIONS(1),
    [anon_sym_PLUS] = ACTIONS(1),
    [anon_sym_STAR] = ACTIONS(1),
    [anon_sym_SLASH] = ACTIONS(1),
    [aux_sym_and_token1] = ACTIONS(1),
    [anon_sym_AMP_AMP] = ACTIONS(1),
    [aux_sym_or_token1] = ACTIONS(1),
    [anon_sym_PIPE_PIPE] = ACTIONS(1),
    [sym_number_literal] = ACTIONS(1),
    [sym_string_literal] = ACTIONS(1),
    [sym_comment] = ACTIONS(3),
  },
  [1] = {
    [sym_root] = STATE(58),
    [sym__statement] = STATE(2),
    [sym__simple_statement] = STATE(59),
    [sym_assignment] = STATE(59),
    [sym_execution] = STATE(59),
    [sym_global_variable] = STATE(48),
    [sym_import_statement] = STATE(2),
    [sym_export_statement] = STATE(2),
    [sym__expression] = STATE(21),
    [sym_selector_expression] = STATE(21),
    [sym_function_call] = STATE(23),
    [sym_parenthesized_expression] = STATE(21),
    [sym_unary_expression] = STATE(21),
    [sym_binary_expression] = STATE(21),
    [aux_sym_root_repeat1] = STATE(2),
    [ts_builtin_sym_end] = ACTIONS(5),
    [aux_sym_global_variable_token1] = ACTIONS(7),
    [anon_sym_POUND] = ACTIONS(9),
    [aux_sym_export_statement_token1] = ACTIONS(11),
    [anon_sym_LPAREN] = ACTIONS(13),
    [anon_sym_DASH] = ACTIONS(15),
    [sym_number_literal] = ACTIONS(17),
    [sym_string_literal] = ACTIONS(17),
    [sym_identifier] = ACTIONS(19),
    [sym_comment] = ACTIONS(3),
  },
};

/* Compressed rows for states 2 to 72. Each row starts with its number of groups; each group is a
   value (an ACTIONS index or a STATE goto), how many symbols share it, and those symbols. State
   2's row, at offset 0, has 14 groups covering 24 symbols: 1 + 28 + 24 = 53 values, so state 3's
   row starts at 53. A symbol missing from a row has no action in that state. */
static const uint16_t ts_small_parse_table[] = {
  [0] = 14,
    ACTIONS(3), 1,
      sym_comment,
    ACTIONS(7), 1,
      aux_sym_global_variable_token1,
    ACTIONS(9), 1,
      anon_sym_POUND,
    ACTIONS(11), 1,
      aux_sym_export_statement_token1,
    ACTIONS(13), 1,
      anon_sym_LPAREN,
    ACTIONS(15), 1,
      anon_sym_DASH,
    ACTIONS(19), 1,
      sym_identifier,
    ACTIONS(21), 1,
      ts_builtin_sym_end,
    STATE(23), 1,
      sym_function_call,
    STATE(48), 1,
      sym_global_variable,
    ACTIONS(17), 2,
      sym_number_literal,
      sym_string_literal,
    STATE(59), 3,
      sym__simple_statement,
      sym_assignment,
      sym_execution,
    STATE(3), 4,
      sym__statement,
      sym_import_statement,
      sym_export_statement,
      aux_sym_root_repeat1,
    STATE(21), 5,
      sym__expression,
      sym_selector_expression,
      sym_parenthesized_expression,
      sym_unary_expression,
      sym_binary_expression,
  [53] = 14,
    ACTIONS(3), 1,
      sym_comment,
    ACTIONS(23), 1,
      ts_builtin_sym_end,
    ACTIONS(25), 1,
      aux_sym_global_variable_token1,
    ACTIONS(28), 1,
      anon_sym_POUND,
    ACTIONS(31), 1,
      aux_sym_export_statement_token1,
    ACTIONS(34), 1,
      anon_sym_LPAREN,
    ACTIONS(37), 1,
      anon_sym_DASH,
    ACTIONS(43), 1,
      sym_identifier,
    STATE(23), 1,
      sym_function_call,
    STATE(48), 1,
      sym_global_variable,
    ACTIONS(40), 2,
      sym_number_literal,
      sym_string_literal,
    STATE(59), 3,
      sym__simple_statement,
      sym_assignment,
      sym_execution,
    STATE(3), 4,
      sym__statement,
      sym_import_statement,
      sym_export_statement,
      aux_sym_root_repeat1,
    STATE(21), 5,
      sym__expression,
      sym_selector_expression,
      sym_parenthesized_expression,
      sym_unary_expression,
      sym_binary_expression,
  [106] = 8,
    ACTIONS(3), 1,
      sym_comment,
    ACTIONS(46), 1,
      anon_sym_SEMI,
    ACTIONS(50), 1,
      anon_sym_COLON,
    ACTIONS(54), 1,
      anon_sym_DOT,
    ACTIONS(56), 1,
      anon_sym_LPAREN,
    ACTIONS(48), 3,
      anon_sym_COLON_EQ,
      anon_sym_DOT_DOT,
      anon_sym_CARET_CARET,
    ACTIONS(58), 3,
      anon_sym_LT,
      anon_sym_GT,
      anon_sym_SLASH,
    ACTIONS(52), 12,
      anon_sym_COMMA,
      anon_sym_DASH,
      anon_sym_EQ,
      anon_sym_LT_GT,
      anon_sym_LT_EQ,
      anon_sym_GT_EQ,
      anon_sym_PLUS,
      anon_sym_STAR,
      aux_sym_and_token1,
      anon_sym_AMP_AMP,
      aux_sym_or_token1,
      anon_sym_PIPE_PIPE,
  [146] = 10,
    ACTIONS(3), 1,
      sym_comment,
    ACTIONS(68), 1,
      anon_sym_STAR,
    ACTIONS(70), 1,
      anon_sym_SLASH,
    STATE(29), 1,
      sym_and,
    STATE(30), 1,
      sym_or,
    ACTIONS(62), 2,
      anon_sym_DASH,
      anon_sym_PLUS,
    ACTIONS(66), 2,
      anon_sym_LT,
      anon_sym_GT,
    ACTIONS(72), 2,
      aux_sym_and_token1,
      anon_sym_AMP_AMP,
    ACTIONS(64), 4,
      anon_sym_EQ,
      anon_sym_LT_GT,
      anon_sym_LT_EQ,
      anon_sym_GT_EQ,
    ACTIONS(60), 6,
      anon_sym_SEMI,
      anon_sym_COMMA,
      anon_sym_RBRACK,
      anon_sym_RPAREN,
      aux_sym_or_token1,
      anon_sym_PIPE_PIPE,
  [188] = 5,
    ACTIONS(3), 1,
      sym_comment,
    ACTIONS(56), 1,
      anon_sym_LPAREN,
    ACTIONS(74), 1,
      anon_sym_DOT,
    ACTIONS(58), 3,
      anon_sym_LT,
      anon_sym_GT,
      anon_sym_SLASH,
    ACTIONS(52), 15,
      anon_sym_SEMI,
      anon_sym_COMMA,
      anon_sym_RBRACK,
      anon_sym_RPAREN,
      anon_sym_DASH,
      anon_sym_EQ,
      anon_sym_LT_GT,
      anon_sym_LT_EQ,
      anon_sym_GT_EQ,
      anon_sym_PLUS,
      anon_sym_STAR,
      aux_sym_and_token1,
      anon_sym_AMP_AMP,
      aux_sym_or_token1,
      anon_sym_PIPE_PIPE,
  [220] = 5,
    ACTIONS(3), 1,
      sym_comment,
    STATE(29), 1,
      sym_and,
    STATE(30), 1,
      sym_or,
    ACTIONS(78), 3,
      anon_sym_LT,
      anon_sym_GT,
      anon_sym_SLASH,
    ACTIONS(76), 15,
      anon_sym_SEMI,
      anon_sym_COMMA,
      anon_sym_RBRACK,
      anon_sym_RPAREN,
      anon_sym_DASH,
      anon_sym_EQ,
      anon_sym_LT_GT,
      anon_sym_LT_EQ,
      anon_sym_GT_EQ,
      anon_sym_PLUS,
      anon_sym_STAR,
      aux_sym_and_token1,
      anon_sym_AMP_AMP,
      aux_sym_or_token1,
      anon_sym_PIPE_PIPE,
  [252] = 7,
    ACTIONS(3), 1,
      sym_comment,
    ACTIONS(68), 1,
      anon_sym_STAR,
    ACTIONS(70), 1,
      anon_sym_SLASH,
    STATE(29), 1,
      sym_and,
    STATE(30), 1,
      sym_or,
    ACTIONS(80), 2,
      anon_sym_LT,
      anon_sym_GT,
    ACTIONS(60), 14,
      anon_sym_SEMI,
      anon_sym_COMMA,
      anon_sym_RBRACK,
      anon_sym_RPAREN,
      anon_sym_DASH,
      anon_sym_EQ,
      anon_sym_LT_GT,
      anon_sym_LT_EQ,
      anon_sym_GT_EQ,
      anon_sym_PLUS,
      aux_sym_and_token1,
      anon_sym_AMP_AMP,
      aux_sym_or_token1,
      anon_sym_PIPE_PIPE,
  [288] = 5,
    ACTIONS(3), 1,
      sym_comment,
    STATE(29), 1,
      sym_and,
    STATE(30), 1,
      sym_or,
    ACTIONS(80), 3,
      anon_sym_LT,
      anon_sym_GT,
      anon_sym_SLASH,
    ACTIONS(60), 15,
      anon_sym_SEMI,
      anon_sym_COMMA,
      anon_sym_RBRACK,
      anon_sym_RPAREN,
      anon_sym_DASH,
      anon_sym_EQ,
      anon_sym_LT_GT,
      anon_sym_LT_EQ,
      anon_sym_GT_EQ,
      anon_sym_PLUS,
      anon_sym_STAR,
      aux_sym_and_token1,
      anon_sym_AMP_AMP,
      aux_sym_or_token1,
      anon_sym_PIPE_PIPE,
  [320] = 9,
    ACTIONS(3), 1,
      sym_comment,
    ACTIONS(68), 1,
      anon_sym_STAR,
    ACTIONS(70), 1,
      anon_sym_SLASH,
    STATE(29), 1,
      sym_and,
    STATE(30), 1,
      sym_or,
    ACTIONS(62), 2,
      anon_sym_DASH,
      anon_sym_PLUS,
    ACTIONS(66), 2,
      anon_sym_LT,
      anon_sym_GT,
    ACTIONS(64), 4,
      anon_sym_EQ,
      anon_sym_LT_GT,
      anon_sym_LT_EQ,
      anon_sym_GT_EQ,
    ACTIONS(60), 8,
      anon_sym_SEMI,
      anon_sym_COMMA,
      anon_sym_RBRACK,
      anon_sym_RPAREN,
      aux_sym_and_token1,
      anon_sym_AMP_AMP,
      aux_sym_or_token1,
      anon_sym_PIPE_PIPE,
  [360] = 8,
    ACTIONS(3), 1,
      sym_comment,
    ACTIONS(68), 1,
      anon_sym_STAR,
    ACTIONS(70), 1,
      anon_sym_SLASH,
    STATE(29), 1,
      sym_and,
    STATE(30), 1,
      sym_or,
    ACTIONS(62), 2,
      anon_sym_DASH,
      anon_sym_PLUS,
    ACTIONS(80), 2,
      anon_sym_LT,
      anon_sym_GT,
    ACTIONS(60), 12,
      anon_sym_SEMI,
      anon_sym_COMMA,
      anon_sym_RBRACK,
      anon_sym_RPAREN,
      anon_sym_EQ,
      anon_sym_LT_GT,
      anon_sym_LT_EQ,
      anon_sym_GT_EQ,
      aux_sym_and_token1,
      anon_sym_AMP_AMP,
      aux_sym_or_token1,
      anon_sym_PIPE_PIPE,
  [398] = 13,
    ACTIONS(3), 1,
      sym_comment,
    ACTIONS(68), 1,
      anon_sym_STAR,
    ACTIONS(70), 1,
      anon_sym_SLASH,
    ACTIONS(82), 1,
      anon_sym_COMMA,
    ACTIONS(84), 1,
      anon_sym_RBRACK,
    STATE(29), 1,
      sym_and,
    STATE(30), 1,
      sym_or,
    STATE(52), 1,
      aux_sym_import_statement_repeat1,
    ACTIONS(62), 2,
      anon_sym_DASH,
      anon_sym_PLUS,
    ACTIONS(66), 2,
      anon_sym_LT,
      anon_sym_GT,
    ACTIONS(72), 2,
      aux_sym_and_token1,
      anon_sym_AMP_AMP,
    ACTIONS(86), 2,
      aux_sym_or_token1,
      anon_sym_PIPE_PIPE,
    ACTIONS(64), 4,
      anon_sym_EQ,
      anon_sym_LT_GT,
      anon_sym_LT_EQ,
      anon_sym_GT_EQ,
  [445] = 11,
    ACTIONS(3), 1,
      sym_comment,
    ACTIONS(68), 1,
      anon_sym_STAR,
    ACTIONS(70), 1,
      anon_sym_SLASH,
    STATE(29), 1,
      sym_and,
    STATE(30), 1,
      sym_or,
    ACTIONS(62), 2,
      anon_sym_DASH,
      anon_sym_PLUS,
    ACTIONS(66), 2,
      anon_sym_LT,
      anon_sym_GT,
    ACTIONS(72), 2,
      aux_sym_and_token1,
      anon_sym_AMP_AMP,
    ACTIONS(86), 2,
      aux_sym_or_token1,
      anon_sym_PIPE_PIPE,
    ACTIONS(88), 3,
      anon_sym_COMMA,
      anon_sym_RBRACK,
      anon_sym_RPAREN,
    ACTIONS(64), 4,
      anon_sym_EQ,
      anon_sym_LT_GT,
      anon_sym_LT_EQ,
      anon_sym_GT_EQ,
  [488] = 13,
    ACTIONS(3), 1,
      sym_comment,
    ACTIONS(68), 1,
      anon_sym_STAR,
    ACTIONS(70), 1,
      anon_sym_SLASH,
    ACTIONS(82), 1,
      anon_sym_COMMA,
    ACTIONS(90), 1,
      anon_sym_RPAREN,
    STATE(29), 1,
      sym_and,
    STATE(30), 1,
      sym_or,
    STATE(51), 1,
      aux_sym_import_statement_repeat1,
    ACTIONS(62), 2,
      anon_sym_DASH,
      anon_sym_PLUS,
    ACTIONS(66), 2,
      anon_sym_LT,
      anon_sym_GT,
    ACTIONS(72), 2,
      aux_sym_and_token1,
      anon_sym_AMP_AMP,
    ACTIONS(86), 2,
      aux_sym_or_token1,
      anon_sym_PIPE_PIPE,
    ACTIONS(64), 4,
      anon_sym_EQ,
      anon_sym_LT_GT,
      anon_sym_LT_EQ,
      anon_sym_GT_EQ,
  [535] = 3,
    ACTIONS(3), 1,
      sym_comment,
    ACTIONS(94), 3,
      anon_sym_LT,
      anon_sym_GT,
      anon_sym_SLASH,
    ACTIONS(92), 15,
      anon_sym_SEMI,
      anon_sym_COMMA,
      anon_sym_RBRACK,
      anon_sym_RPAREN,
      anon_sym_DASH,
      anon_sym_EQ,
      anon_sym_LT_GT,
      anon_sym_LT_EQ,
      anon_sym_GT_EQ,
      anon_sym_PLUS,
      anon_sym_STAR,
      aux_sym_and_token1,
      anon_sym_AMP_AMP,
      aux_sym_or_token1,
      anon_sym_PIPE_PIPE,
  [561] = 3,
    ACTIONS(3), 1,
      sym_comment,
    ACTIONS(98), 3,
      anon_sym_LT,
      anon_sym_GT,
      anon_sym_SLASH,
    ACTIONS(96), 15,
      anon_sym_SEMI,
      anon_sym_COMMA,
      anon_sym_RBRACK,
      anon_sym_RPAREN,
      anon_sym_DASH,
      anon_sym_EQ,
      anon_sym_LT_GT,
      anon_sym_LT_EQ,
      anon_sym_GT_EQ,
      anon_sym_PLUS,
      anon_sym_STAR,
      aux_sym_and_token1,
      anon_sym_AMP_AMP,
      aux_sym_or_token1,
      anon_sym_PIPE_PIPE,
  [587] = 3,
    ACTIONS(3), 1,
      sym_comment,
    ACTIONS(102), 3,
      anon_sym_LT,
      anon_sym_GT,
      anon_sym_SLASH,
    ACTIONS(100), 15,
      anon_sym_SEMI,
      anon_sym_COMMA,
      anon_sym_RBRACK,
      anon_sym_RPAREN,
      anon_sym_DASH,
      anon_sym_EQ,
      anon_sym_LT_GT,
      anon_sym_LT_EQ,
      anon_sym_GT_EQ,
      anon_sym_PLUS,
      anon_sym_STAR,
      aux_sym_and_token1,
      anon_sym_AMP_AMP,
      aux_sym_or_token1,
      anon_sym_PIPE_PIPE,
  [613] = 3,
    ACTIONS(3), 1,
      sym_comment,
    ACTIONS(106), 3,
      anon_sym_LT,
      anon_sym_GT,
      anon_sym_SLASH,
    ACTIONS(104), 15,
      anon_sym_SEMI,
      anon_sym_COMMA,
      anon_sym_RBRACK,
      anon_sym_RPAREN,
      anon_sym_DASH,
      anon_sym_EQ,
      anon_sym_LT_GT,
      anon_sym_LT_EQ,
      anon_sym_GT_EQ,
      anon_sym_PLUS,
      anon_sym_STAR,
      aux_sym_and_token1,
      anon_sym_AMP_AMP,
      aux_sym_or_token1,
      anon_sym_PIPE_PIPE,
  [639] = 12,
    ACTIONS(3), 1,
      sym_comment,
    ACTIONS(68), 1,
      anon_sym_STAR,
    ACTIONS(70), 1,
      anon_sym_SLASH,
    ACTIONS(108), 1,
      anon_sym_SEMI,
    ACTIONS(110), 1,
      anon_sym_COMMA,
    STATE(29), 1,
      sym_and,
    STATE(30), 1,
      sym_or,
    ACTIONS(62), 2,
      anon_sym_DASH,
      anon_sym_PLUS,
    ACTIONS(66), 2,
      anon_sym_LT,
      anon_sym_GT,
    ACTIONS(72), 2,
      aux_sym_and_token1,
      anon_sym_AMP_AMP,
    ACTIONS(86), 2,
      aux_sym_or_token1,
      anon_sym_PIPE_PIPE,
    ACTIONS(64), 4,
      anon_sym_EQ,
      anon_sym_LT_GT,
      anon_sym_LT_EQ,
      anon_sym_GT_EQ,
  [683] = 3,
    ACTIONS(3), 1,
      sym_comment,
    ACTIONS(114), 3,
      anon_sym_LT,
      anon_sym_GT,
      anon_sym_SLASH,
    ACTIONS(112), 15,
      anon_sym_SEMI,
      anon_sym_COMMA,
      anon_sym_RBRACK,
      anon_sym_RPAREN,
      anon_sym_DASH,
      anon_sym_EQ,
      anon_sym_LT_GT,
      anon_sym_LT_EQ,
      anon_sym_GT_EQ,
      anon_sym_PLUS,
      anon_sym_STAR,
      aux_sym_and_token1,
      anon_sym_AMP_AMP,
      aux_sym_or_token1,
      anon_sym_PIPE_PIPE,
  [709] = 11,
    ACTIONS(3), 1,
      sym_comment,
    ACTIONS(68), 1,
      anon_sym_STAR,
    ACTIONS(70), 1,
      anon_sym_SLASH,
    ACTIONS(116), 1,
      anon_sym_COMMA,
    STATE(29), 1,
      sym_and,
    STATE(30), 1,
      sym_or,
    ACTIONS(62), 2,
      anon_sym_DASH,
      anon_sym_PLUS,
    ACTIONS(66), 2,
      anon_sym_LT,
      anon_sym_GT,
    ACTIONS(72), 2,
      aux_sym_and_token1,
      anon_sym_AMP_AMP,
    ACTIONS(86), 2,
      aux_sym_or_token1,
      anon_sym_PIPE_PIPE,
    ACTIONS(64), 4,
      anon_sym_EQ,
      anon_sym_LT_GT,
      anon_sym_LT_EQ,
      anon_sym_GT_EQ,
  [750] = 11,
    ACTIONS(3), 1,
      sym_comment,
    ACTIONS(68), 1,
      anon_sym_STAR,
    ACTIONS(70), 1,
      anon_sym_SLASH,
    ACTIONS(118), 1,
      anon_sym_RPAREN,
    STATE(29), 1,
      sym_and,
    STATE(30), 1,
      sym_or,
    ACTIONS(62), 2,
      anon_sym_DASH,
      anon_sym_PLUS,
    ACTIONS(66), 2,
      anon_sym_LT,
      anon_sym_GT,
    ACTIONS(72), 2,
      aux_sym_and_token1,
      anon_sym_AMP_AMP,
    ACTIONS(86), 2,
      aux_sym_or_token1,
      anon_sym_PIPE_PIPE,
    ACTIONS(64), 4,
      anon_sym_EQ,
      anon_sym_LT_GT,
      anon_sym_LT_EQ,
      anon_sym_GT_EQ,
  [791] = 4,
    ACTIONS(3), 1,
      sym_comment,
    ACTIONS(46), 1,
      anon_sym_SEMI,
    ACTIONS(58), 3,
      anon_sym_LT,
      anon_sym_GT,
      anon_sym_SLASH,
    ACTIONS(52), 12,
      anon_sym_COMMA,
      anon_sym_DASH,
      anon_sym_EQ,
      anon_sym_LT_GT,
      anon_sym_LT_EQ,
      anon_sym_GT_EQ,
      anon_sym_PLUS,
      anon_sym_STAR,
      aux_sym_and_token1,
      anon_sym_AMP_AMP,
      aux_sym_or_token1,
      anon_sym_PIPE_PIPE,
  [817] = 7,
    ACTIONS(3), 1,
      sym_comment,
    ACTIONS(13), 1,
      anon_sym_LPAREN,
    ACTIONS(15), 1,
      anon_sym_DASH,
    ACTIONS(120), 1,
      anon_sym_RPAREN,
    ACTIONS(124), 1,
      sym_identifier,
    ACTIONS(122), 2,
      sym_number_literal,
      sym_string_literal,
    STATE(14), 6,
      sym__expression,
      sym_selector_expression,
      sym_function_call,
      sym_parenthesized_expression,
      sym_unary_expression,
      sym_binary_expression,
  [845] = 7,
    ACTIONS(3), 1,
      sym_comment,
    ACTIONS(13), 1,
      anon_sym_LPAREN,
    ACTIONS(15), 1,
      anon_sym_DASH,
    ACTIONS(124), 1,
      sym_identifier,
    ACTIONS(126), 1,
      anon_sym_RBRACK,
    ACTIONS(128), 2,
      sym_number_literal,
      sym_string_literal,
    STATE(12), 6,
      sym__expression,
      sym_selector_expression,
      sym_function_call,
      sym_parenthesized_expression,
      sym_unary_expression,
      sym_binary_expression,
  [873] = 6,
    ACTIONS(3), 1,
      sym_comment,
    ACTIONS(13), 1,
      anon_sym_LPAREN,
    ACTIONS(15), 1,
      anon_sym_DASH,
    ACTIONS(124), 1,
      sym_identifier,
    ACTIONS(130), 2,
      sym_number_literal,
      sym_string_literal,
    STATE(8), 6,
      sym__expression,
      sym_selector_expression,
      sym_function_call,
      sym_parenthesized_expression,
      sym_unary_expression,
      sym_binary_expression,
  [898] = 6,
    ACTIONS(3), 1,
      sym_comment,
    ACTIONS(13), 1,
      anon_sym_LPAREN,
    ACTIONS(15), 1,
      anon_sym_DASH,
    ACTIONS(124), 1,
      sym_identifier,
    ACTIONS(132), 2,
      sym_number_literal,
      sym_string_literal,
    STATE(11), 6,
      sym__expression,
      sym_selector_expression,
      sym_function_call,
      sym_parenthesized_expression,
      sym_unary_expression,
      sym_binary_expression,
  [923] = 6,
    ACTIONS(3), 1,
      sym_comment,
    ACTIONS(13), 1,
      anon_sym_LPAREN,
    ACTIONS(15), 1,
      anon_sym_DASH,
    ACTIONS(124), 1,
      sym_identifier,
    ACTIONS(134), 2,
      sym_number_literal,
      sym_string_literal,
    STATE(9), 6,
      sym__expression,
      sym_selector_expression,
      sym_function_call,
      sym_parenthesized_expression,
      sym_unary_expression,
      sym_binary_expression,
  [948] = 6,
    ACTIONS(3), 1,
      sym_comment,
    ACTIONS(13), 1,
      anon_sym_LPAREN,
    ACTIONS(15), 1,
      anon_sym_DASH,
    ACTIONS(124), 1,
      sym_identifier,
    ACTIONS(136), 2,
      sym_number_literal,
      sym_string_literal,
    STATE(10), 6,
      sym__expression,
      sym_selector_expression,
      sym_function_call,
      sym_parenthesized_expression,
      sym_unary_expression,
      sym_binary_expression,
  [973] = 6,
    ACTIONS(3), 1,
      sym_comment,
    ACTIONS(13), 1,
      anon_sym_LPAREN,
    ACTIONS(15), 1,
      anon_sym_DASH,
    ACTIONS(124), 1,
      sym_identifier,
    ACTIONS(138), 2,
      sym_number_literal,
      sym_string_literal,
    STATE(5), 6,
      sym__expression,
      sym_selector_expression,
      sym_function_call,
      sym_parenthesized_expression,
      sym_unary_expression,
      sym_binary_expression,
  [998] = 6,
    ACTIONS(3), 1,
      sym_comment,
    ACTIONS(13), 1,
      anon_sym_LPAREN,
    ACTIONS(15), 1,
      anon_sym_DASH,
    ACTIONS(124), 1,
      sym_identifier,
    ACTIONS(140), 2,
      sym_number_literal,
      sym_string_literal,
    STATE(19), 6,
      sym__expression,
      sym_selector_expression,
      sym_function_call,
      sym_parenthesized_expression,
      sym_unary_expression,
      sym_binary_expression,
  [1023] = 6,
    ACTIONS(3), 1,
      sym_comment,
    ACTIONS(13), 1,
      anon_sym_LPAREN,
    ACTIONS(15), 1,
      anon_sym_DASH,
    ACTIONS(124), 1,
      sym_identifier,
    ACTIONS(142), 2,
      sym_number_literal,
      sym_string_literal,
    STATE(22), 6,
      sym__expression,
      sym_selector_expression,
      sym_function_call,
      sym_parenthesized_expression,
      sym_unary_expression,
      sym_binary_expression,
  [1048] = 6,
    ACTIONS(3), 1,
      sym_comment,
    ACTIONS(13), 1,
      anon_sym_LPAREN,
    ACTIONS(15), 1,
      anon_sym_DASH,
    ACTIONS(124), 1,
      sym_identifier,
    ACTIONS(144), 2,
      sym_number_literal,
      sym_string_literal,
    STATE(13), 6,
      sym__expression,
      sym_selector_expression,
      sym_function_call,
      sym_parenthesized_expression,
      sym_unary_expression,
      sym_binary_expression,
  [1073] = 6,
    ACTIONS(3), 1,
      sym_comment,
    ACTIONS(13), 1,
      anon_sym_LPAREN,
    ACTIONS(15), 1,
      anon_sym_DASH,
    ACTIONS(124), 1,
      sym_identifier,
    ACTIONS(146), 2,
      sym_number_literal,
      sym_string_literal,
    STATE(7), 6,
      sym__expression,
      sym_selector_expression,
      sym_function_call,
      sym_parenthesized_expression,
      sym_unary_expression,
      sym_binary_expression,
  [1098] = 3,
    ACTIONS(3), 1,
      sym_comment,
    ACTIONS(150), 2,
      anon_sym_POUND,
      sym_identifier,
    ACTIONS(148), 7,
      ts_builtin_sym_end,
      aux_sym_global_variable_token1,
      aux_sym_export_statement_token1,
      anon_sym_LPAREN,
      anon_sym_DASH,
      sym_number_literal,
      sym_string_literal,
  [1115] = 3,
    ACTIONS(3), 1,
      sym_comment,
    ACTIONS(154), 2,
      anon_sym_POUND,
      sym_identifier,
    ACTIONS(152), 7,
      ts_builtin_sym_end,
      aux_sym_global_variable_token1,
      aux_sym_export_statement_token1,
      anon_sym_LPAREN,
      anon_sym_DASH,
      sym_number_literal,
      sym_string_literal,
  [1132] = 3,
    ACTIONS(3), 1,
      sym_comment,
    ACTIONS(158), 2,
      anon_sym_POUND,
      sym_identifier,
    ACTIONS(156), 7,
      ts_builtin_sym_end,
      aux_sym_global_variable_token1,
      aux_sym_export_statement_token1,
      anon_sym_LPAREN,
      anon_sym_DASH,
      sym_number_literal,
      sym_string_literal,
  [1149] = 3,
    ACTIONS(3), 1,
      sym_comment,
    ACTIONS(162), 2,
      anon_sym_POUND,
      sym_identifier,
    ACTIONS(160), 7,
      ts_builtin_sym_end,
      aux_sym_global_variable_token1,
      aux_sym_export_statement_token1,
      anon_sym_LPAREN,
      anon_sym_DASH,
      sym_number_literal,
      sym_string_literal,
  [1166] = 3,
    ACTIONS(3), 1,
      sym_comment,
    ACTIONS(166), 2,
      anon_sym_POUND,
      sym_identifier,
    ACTIONS(164), 7,
      ts_builtin_sym_end,
      aux_sym_global_variable_token1,
      aux_sym_export_statement_token1,
      anon_sym_LPAREN,
      anon_sym_DASH,
      sym_number_literal,
      sym_string_literal,
  [1183] = 3,
    ACTIONS(3), 1,
      sym_comment,
    ACTIONS(170), 2,
      anon_sym_POUND,
      sym_identifier,
    ACTIONS(168), 7,
      ts_builtin_sym_end,
      aux_sym_global_variable_token1,
      aux_sym_export_statement_token1,
      anon_sym_LPAREN,
      anon_sym_DASH,
      sym_number_literal,
      sym_string_literal,
  [1200] = 7,
    ACTIONS(3), 1,
      sym_comment,
    ACTIONS(172), 1,
      aux_sym_global_variable_token1,
    ACTIONS(175), 1,
      aux_sym_export_statement_token2,
    ACTIONS(177), 1,
      sym_identifier,
    STATE(41), 1,
      aux_sym_export_statement_repeat1,
    STATE(48), 1,
      sym_global_variable,
    STATE(60), 1,
      sym_assignment,
  [1222] = 7,
    ACTIONS(3), 1,
      sym_comment,
    ACTIONS(7), 1,
      aux_sym_global_variable_token1,
    ACTIONS(180), 1,
      aux_sym_export_statement_token2,
    ACTIONS(182), 1,
      sym_identifier,
    STATE(43), 1,
      aux_sym_export_statement_repeat1,
    STATE(48), 1,
      sym_global_variable,
    STATE(60), 1,
      sym_assignment,
  [1244] = 7,
    ACTIONS(3), 1,
      sym_comment,
    ACTIONS(7), 1,
      aux_sym_global_variable_token1,
    ACTIONS(182), 1,
      sym_identifier,
    ACTIONS(184), 1,
      aux_sym_export_statement_token2,
    STATE(41), 1,
      aux_sym_export_statement_repeat1,
    STATE(48), 1,
      sym_global_variable,
    STATE(60), 1,
      sym_assignment,
  [1266] = 2,
    ACTIONS(3), 1,
      sym_comment,
    ACTIONS(186), 5,
      anon_sym_LPAREN,
      anon_sym_DASH,
      sym_number_literal,
      sym_string_literal,
      sym_identifier,
  [1277] = 2,
    ACTIONS(3), 1,
      sym_comment,
    ACTIONS(188), 5,
      anon_sym_LPAREN,
      anon_sym_DASH,
      sym_number_literal,
      sym_string_literal,
      sym_identifier,
  [1288] = 4,
    ACTIONS(3), 1,
      sym_comment,
    ACTIONS(50), 1,
      anon_sym_COLON,
    ACTIONS(190), 1,
      anon_sym_SEMI,
    ACTIONS(48), 3,
      anon_sym_COLON_EQ,
      anon_sym_DOT_DOT,
      anon_sym_CARET_CARET,
  [1303] = 3,
    ACTIONS(3), 1,
      sym_comment,
    ACTIONS(194), 1,
      anon_sym_COLON,
    ACTIONS(192), 3,
      anon_sym_COLON_EQ,
      anon_sym_DOT_DOT,
      anon_sym_CARET_CARET,
  [1315] = 3,
    ACTIONS(3), 1,
      sym_comment,
    ACTIONS(50), 1,
      anon_sym_COLON,
    ACTIONS(48), 3,
      anon_sym_COLON_EQ,
      anon_sym_DOT_DOT,
      anon_sym_CARET_CARET,
  [1327] = 4,
    ACTIONS(3), 1,
      sym_comment,
    ACTIONS(196), 1,
      anon_sym_COMMA,
    STATE(49), 1,
      aux_sym_import_statement_repeat1,
    ACTIONS(88), 2,
      anon_sym_RBRACK,
      anon_sym_RPAREN,
  [1341] = 3,
    ACTIONS(3), 1,
      sym_comment,
    ACTIONS(199), 1,
      sym_identifier,
    ACTIONS(175), 2,
      aux_sym_global_variable_token1,
      aux_sym_export_statement_token2,
  [1352] = 4,
    ACTIONS(3), 1,
      sym_comment,
    ACTIONS(82), 1,
      anon_sym_COMMA,
    ACTIONS(201), 1,
      anon_sym_RPAREN,
    STATE(49), 1,
      aux_sym_import_statement_repeat1,
  [1365] = 4,
    ACTIONS(3), 1,
      sym_comment,
    ACTIONS(82), 1,
      anon_sym_COMMA,
    ACTIONS(203), 1,
      anon_sym_RBRACK,
    STATE(49), 1,
      aux_sym_import_statement_repeat1,
  [1378] = 3,
    ACTIONS(3), 1,
      sym_comment,
    ACTIONS(205), 1,
      sym_identifier,
    STATE(57), 1,
      sym_function_call,
  [1388] = 3,
    ACTIONS(3), 1,
      sym_comment,
    ACTIONS(56), 1,
      anon_sym_LPAREN,
    ACTIONS(207), 1,
      anon_sym_SEMI,
  [1398] = 3,
    ACTIONS(3), 1,
      sym_comment,
    ACTIONS(209), 1,
      sym_identifier,
    STATE(63), 1,
      sym_function_call,
  [1408] = 3,
    ACTIONS(3), 1,
      sym_comment,
    ACTIONS(56), 1,
      anon_sym_LPAREN,
    ACTIONS(211), 1,
      anon_sym_SEMI,
  [1418] = 2,
    ACTIONS(3), 1,
      sym_comment,
    ACTIONS(207), 1,
      anon_sym_SEMI,
  [1425] = 2,
    ACTIONS(3), 1,
      sym_comment,
    ACTIONS(213), 1,
      ts_builtin_sym_end,
  [1432] = 2,
    ACTIONS(3), 1,
      sym_comment,
    ACTIONS(215), 1,
      anon_sym_SEMI,
  [1439] = 2,
    ACTIONS(3), 1,
      sym_comment,
    ACTIONS(190), 1,
      anon_sym_SEMI,
  [1446] = 2,
    ACTIONS(3), 1,
      sym_comment,
    ACTIONS(217), 1,
      sym_identifier,
  [1453] = 2,
    ACTIONS(3), 1,
      sym_comment,
    ACTIONS(219), 1,
      aux_sym_import_statement_token1,
  [1460] = 2,
    ACTIONS(3), 1,
      sym_comment,
    ACTIONS(211), 1,
      anon_sym_SEMI,
  [1467] = 2,
    ACTIONS(3), 1,
      sym_comment,
    ACTIONS(221), 1,
      sym_identifier,
  [1474] = 2,
    ACTIONS(3), 1,
      sym_comment,
    ACTIONS(223), 1,
      sym_identifier,
  [1481] = 2,
    ACTIONS(3), 1,
      sym_comment,
    ACTIONS(225), 1,
      anon_sym_LBRACK,
  [1488] = 2,
    ACTIONS(3), 1,
      sym_comment,
    ACTIONS(227), 1,
      sym_identifier,
  [1495] = 2,
    ACTIONS(3), 1,
      sym_comment,
    ACTIONS(229), 1,
      sym_identifier,
  [1502] = 2,
    ACTIONS(3), 1,
      sym_comment,
    ACTIONS(231), 1,
      aux_sym_import_statement_token1,
  [1509] = 2,
    ACTIONS(3), 1,
      sym_comment,
    ACTIONS(233), 1,
      sym_identifier,
  [1516] = 2,
    ACTIONS(3), 1,
      sym_comment,
    ACTIONS(235), 1,
      sym_identifier,
  [1523] = 2,
    ACTIONS(3), 1,
      sym_comment,
    ACTIONS(237), 1,
      aux_sym_import_statement_token1,
};

/* Offset of each small state's row in ts_small_parse_table, keyed by SMALL_STATE(n), that is n
   minus LARGE_STATE_COUNT. Offsets grow by each row's length: state 4's row at 106 has 8 groups
   and 40 values, so state 5's begins at 146. */
static const uint32_t ts_small_parse_table_map[] = {
  [SMALL_STATE(2)] = 0,
  [SMALL_STATE(3)] = 53,
  [SMALL_STATE(4)] = 106,
  [SMALL_STATE(5)] = 146,
  [SMALL_STATE(6)] = 188,
  [SMALL_STATE(7)] = 220,
  [SMALL_STATE(8)] = 252,
  [SMALL_STATE(9)] = 288,
  [SMALL_STATE(10)] = 320,
  [SMALL_STATE(11)] = 360,
  [SMALL_STATE(12)] = 398,
  [SMALL_STATE(13)] = 445,
  [SMALL_STATE(14)] = 488,
  [SMALL_STATE(15)] = 535,
  [SMALL_STATE(16)] = 561,
  [SMALL_STATE(17)] = 587,
  [SMALL_STATE(18)] = 613,
  [SMALL_STATE(19)] = 639,
  [SMALL_STATE(20)] = 683,
  [SMALL_STATE(21)] = 709,
  [SMALL_STATE(22)] = 750,
  [SMALL_STATE(23)] = 791,
  [SMALL_STATE(24)] = 817,
  [SMALL_STATE(25)] = 845,
  [SMALL_STATE(26)] = 873,
  [SMALL_STATE(27)] = 898,
  [SMALL_STATE(28)] = 923,
  [SMALL_STATE(29)] = 948,
  [SMALL_STATE(30)] = 973,
  [SMALL_STATE(31)] = 998,
  [SMALL_STATE(32)] = 1023,
  [SMALL_STATE(33)] = 1048,
  [SMALL_STATE(34)] = 1073,
  [SMALL_STATE(35)] = 1098,
  [SMALL_STATE(36)] = 1115,
  [SMALL_STATE(37)] = 1132,
  [SMALL_STATE(38)] = 1149,
  [SMALL_STATE(39)] = 1166,
  [SMALL_STATE(40)] = 1183,
  [SMALL_STATE(41)] = 1200,
  [SMALL_STATE(42)] = 1222,
  [SMALL_STATE(43)] = 1244,
  [SMALL_STATE(44)] = 1266,
  [SMALL_STATE(45)] = 1277,
  [SMALL_STATE(46)] = 1288,
  [SMALL_STATE(47)] = 1303,
  [SMALL_STATE(48)] = 1315,
  [SMALL_STATE(49)] = 1327,
  [SMALL_STATE(50)] = 1341,
  [SMALL_STATE(51)] = 1352,
  [SMALL_STATE(52)] = 1365,
  [SMALL_STATE(53)] = 1378,
  [SMALL_STATE(54)] = 1388,
  [SMALL_STATE(55)] = 1398,
  [SMALL_STATE(56)] = 1408,
  [SMALL_STATE(57)] = 1418,
  [SMALL_STATE(58)] = 1425,
  [SMALL_STATE(59)] = 1432,
  [SMALL_STATE(60)] = 1439,
  [SMALL_STATE(61)] = 1446,
  [SMALL_STATE(62)] = 1453,
  [SMALL_STATE(63)] = 1460,
  [SMALL_STATE(64)] = 1467,
  [SMALL_STATE(65)] = 1474,
  [SMALL_STATE(66)] = 1481,
  [SMALL_STATE(67)] = 1488,
  [SMALL_STATE(68)] = 1495,
  [SMALL_STATE(69)] = 1502,
  [SMALL_STATE(70)] = 1509,
  [SMALL_STATE(71)] = 1516,
  [SMALL_STATE(72)] = 1523,
};

/* Action lists named by ACTIONS(n): a header giving the number of actions that follow and a
   reusable flag, then the actions themselves, so the next list starts count + 1 entries later
   (entry 25 holds two actions, the next list is 28). A REDUCE names the symbol, its child count
   and, where fields apply, the production id. A repeat grows by a REDUCE followed by SHIFT_REPEAT,
   and entry 213 accepts the input. */
static const TSParseActionEntry ts_parse_actions[] = {
  [0] = {.entry = {.count = 0, .reusable = false}},
  [1] = {.entry = {.count = 1, .reusable = false}}, RECOVER(),
  [3] = {.entry = {.count = 1, .reusable = true}}, SHIFT_EXTRA(),
  [5] = {.entry = {.count = 1, .reusable = true}}, REDUCE(sym_root, 0),
  [7] = {.entry = {.count = 1, .reusable = true}}, SHIFT(70),
  [9] = {.entry = {.count = 1, .reusable = false}}, SHIFT(67),
  [11] = {.entry = {.count = 1, .reusable = true}}, SHIFT(64),
  [13] = {.entry = {.count = 1, .reusable = true}}, SHIFT(32),
  [15] = {.entry = {.count = 1, .reusable = true}}, SHIFT(34),
  [17] = {.entry = {.count = 1, .reusable = true}}, SHIFT(21),
  [19] = {.entry = {.count = 1, .reusable = false}}, SHIFT(4),
  [21] = {.entry = {.count = 1, .reusable = true}}, REDUCE(sym_root, 1),
  [23] = {.entry = {.count = 1, .reusable = true}}, REDUCE(aux_sym_root_repeat1, 2),
  [25] = {.entry = {.count = 2, .reusable = true}}, REDUCE(aux_sym_root_repeat1, 2), SHIFT_REPEAT(70),
  [28] = {.entry = {.count = 2, .reusable = false}}, REDUCE(aux_sym_root_repeat1, 2), SHIFT_REPEAT(67),
  [31] = {.entry = {.count = 2, .reusable = true}}, REDUCE(aux_sym_root_repeat1, 2), SHIFT_REPEAT(64),
  [34] = {.entry = {.count = 2, .reusable = true}}, REDUCE(aux_sym_root_repeat1, 2), SHIFT_REPEAT(32),
  [37] = {.entry = {.count = 2, .reusable = true}}, REDUCE(aux_sym_root_repeat1, 2), SHIFT_REPEAT(34),
  [40] = {.entry = {.count = 2, .reusable = true}}, REDUCE(aux_sym_root_repeat1, 2), SHIFT_REPEAT(21),
  [43] = {.entry = {.count = 2, .reusable = false}}, REDUCE(aux_sym_root_repeat1, 2), SHIFT_REPEAT(4),
  [46] = {.entry = {.count = 1, .reusable = true}}, REDUCE(sym__simple_statement, 1),
  [48] = {.entry = {.count = 1, .reusable = true}}, SHIFT(31),
  [50] = {.entry = {.count = 1, .reusable = false}}, SHIFT(31),
  [52] = {.entry = {.count = 1, .reusable = true}}, REDUCE(sym__expression, 1),
  [54] = {.entry = {.count = 1, .reusable = false}}, SHIFT(65),
  [56] = {.entry = {.count = 1, .reusable = true}}, SHIFT(24),
  [58] = {.entry = {.count = 1, .reusable = false}}, REDUCE(sym__expression, 1),
  [60] = {.entry = {.count = 1, .reusable = true}}, REDUCE(sym_binary_expression, 3, .production_id = 7),
  [62] = {.entry = {.count = 1, .reusable = true}}, SHIFT(26),
  [64] = {.entry = {.count = 1, .reusable = true}}, SHIFT(27),
  [66] = {.entry = {.count = 1, .reusable = false}}, SHIFT(27),
  [68] = {.entry = {.count = 1, .reusable = true}}, SHIFT(28),
  [70] = {.entry = {.count = 1, .reusable = false}}, SHIFT(28),
  [72] = {.entry = {.count = 1, .reusable = true}}, SHIFT(45),
  [74] = {.entry = {.count = 1, .reusable = true}}, SHIFT(65),
  [76] = {.entry = {.count = 1, .reusable = true}}, REDUCE(sym_unary_expression, 2, .production_id = 1),
  [78] = {.entry = {.count = 1, .reusable = false}}, REDUCE(sym_unary_expression, 2, .production_id = 1),
  [80] = {.entry = {.count = 1, .reusable = false}}, REDUCE(sym_binary_expression, 3, .production_id = 7),
  [82] = {.entry = {.count = 1, .reusable = true}}, SHIFT(33),
  [84] = {.entry = {.count = 1, .reusable = true}}, SHIFT(62),
  [86] = {.entry = {.count = 1, .reusable = true}}, SHIFT(44),
  [88] = {.entry = {.count = 1, .reusable = true}}, REDUCE(aux_sym_import_statement_repeat1, 2),
  [90] = {.entry = {.count = 1, .reusable = true}}, SHIFT(17),
  [92] = {.entry = {.count = 1, .reusable = true}}, REDUCE(sym_parenthesized_expression, 3),
  [94] = {.entry = {.count = 1, .reusable = false}}, REDUCE(sym_parenthesized_expression, 3),
  [96] = {.entry = {.count = 1, .reusable = true}}, REDUCE(sym_selector_expression, 3, .production_id = 4),
  [98] = {.entry = {.count = 1, .reusable = false}}, REDUCE(sym_selector_expression, 3, .production_id = 4),
  [100] = {.entry = {.count = 1, .reusable = true}}, REDUCE(sym_function_call, 4, .production_id = 8),
  [102] = {.entry = {.count = 1, .reusable = false}}, REDUCE(sym_function_call, 4, .production_id = 8),
  [104] = {.entry = {.count = 1, .reusable = true}}, REDUCE(sym_function_call, 3, .production_id = 5),
  [106] = {.entry = {.count = 1, .reusable = false}}, REDUCE(sym_function_call, 3, .production_id = 5),
  [108] = {.entry = {.count = 1, .reusable = true}}, REDUCE(sym_assignment, 3, .production_id = 3),
  [110] = {.entry = {.count = 1, .reusable = true}}, SHIFT(55),
  [112] = {.entry = {.count = 1, .reusable = true}}, REDUCE(sym_function_call, 5, .production_id = 9),
  [114] = {.entry = {.count = 1, .reusable = false}}, REDUCE(sym_function_call, 5, .production_id = 9),
  [116] = {.entry = {.count = 1, .reusable = true}}, SHIFT(53),
  [118] = {.entry = {.count = 1, .reusable = true}}, SHIFT(15),
  [120] = {.entry = {.count = 1, .reusable = true}}, SHIFT(18),
  [122] = {.entry = {.count = 1, .reusable = true}}, SHIFT(14),
  [124] = {.entry = {.count = 1, .reusable = true}}, SHIFT(6),
  [126] = {.entry = {.count = 1, .reusable = true}}, SHIFT(72),
  [128] = {.entry = {.count = 1, .reusable = true}}, SHIFT(12),
  [130] = {.entry = {.count = 1, .reusable = true}}, SHIFT(8),
  [132] = {.entry = {.count = 1, .reusable = true}}, SHIFT(11),
  [134] = {.entry = {.count = 1, .reusable = true}}, SHIFT(9),
  [136] = {.entry = {.count = 1, .reusable = true}}, SHIFT(10),
  [138] = {.entry = {.count = 1, .reusable = true}}, SHIFT(5),
  [140] = {.entry = {.count = 1, .reusable = true}}, SHIFT(19),
  [142] = {.entry = {.count = 1, .reusable = true}}, SHIFT(22),
  [144] = {.entry = {.count = 1, .reusable = true}}, SHIFT(13),
  [146] = {.entry = {.count = 1, .reusable = true}}, SHIFT(7),
  [148] = {.entry = {.count = 1, .reusable = true}}, REDUCE(sym_import_statement, 6, .production_id = 10),
  [150] = {.entry = {.count = 1, .reusable = false}}, REDUCE(sym_import_statement, 6, .production_id = 10),
  [152] = {.entry = {.count = 1, .reusable = true}}, REDUCE(sym_import_statement, 7, .production_id = 11),
  [154] = {.entry = {.count = 1, .reusable = false}}, REDUCE(sym_import_statement, 7, .production_id = 11),
  [156] = {.entry = {.count = 1, .reusable = true}}, REDUCE(sym__statement, 2),
  [158] = {.entry = {.count = 1, .reusable = false}}, REDUCE(sym__statement, 2),
  [160] = {.entry = {.count = 1, .reusable = true}}, REDUCE(sym_export_statement, 3, .production_id = 2),
  [162] = {.entry = {.count = 1, .reusable = false}}, REDUCE(sym_export_statement, 3, .production_id = 2),
  [164] = {.entry = {.count = 1, .reusable = true}}, REDUCE(sym_export_statement, 4, .production_id = 2),
  [166] = {.entry = {.count = 1, .reusable = false}}, REDUCE(sym_export_statement, 4, .production_id = 2),
  [168] = {.entry = {.count = 1, .reusable = true}}, REDUCE(sym_import_statement, 8, .production_id = 12),
  [170] = {.entry = {.count = 1, .reusable = false}}, REDUCE(sym_import_statement, 8, .production_id = 12),
  [172] = {.entry = {.count = 2, .reusable = true}}, REDUCE(aux_sym_export_statement_repeat1, 2), SHIFT_REPEAT(70),
  [175] = {.entry = {.count = 1, .reusable = true}}, REDUCE(aux_sym_export_statement_repeat1, 2),
  [177] = {.entry = {.count = 2, .reusable = false}}, REDUCE(aux_sym_export_statement_repeat1, 2), SHIFT_REPEAT(46),
  [180] = {.entry = {.count = 1, .reusable = true}}, SHIFT(38),
  [182] = {.entry = {.count = 1, .reusable = false}}, SHIFT(46),
  [184] = {.entry = {.count = 1, .reusable = true}}, SHIFT(39),
  [186] = {.entry = {.count = 1, .reusable = true}}, REDUCE(sym_or, 1),
  [188] = {.entry = {.count = 1, .reusable = true}}, REDUCE(sym_and, 1),
  [190] = {.entry = {.count = 1, .reusable = true}}, SHIFT(50),
  [192] = {.entry = {.count = 1, .reusable = true}}, REDUCE(sym_global_variable, 2),
  [194] = {.entry = {.count = 1, .reusable = false}}, REDUCE(sym_global_variable, 2),
  [196] = {.entry = {.count = 2, .reusable = true}}, REDUCE(aux_sym_import_statement_repeat1, 2), SHIFT_REPEAT(33),
  [199] = {.entry = {.count = 1, .reusable = false}}, REDUCE(aux_sym_export_statement_repeat1, 2),
  [201] = {.entry = {.count = 1, .reusable = true}}, SHIFT(20),
  [203] = {.entry = {.count = 1, .reusable = true}}, SHIFT(69),
  [205] = {.entry = {.count = 1, .reusable = true}}, SHIFT(54),
  [207] = {.entry = {.count = 1, .reusable = true}}, REDUCE(sym_execution, 3, .production_id = 6),
  [209] = {.entry = {.count = 1, .reusable = true}}, SHIFT(56),
  [211] = {.entry = {.count = 1, .reusable = true}}, REDUCE(sym_assignment, 5, .production_id = 3),
  [213] = {.entry = {.count = 1, .reusable = true}},  ACCEPT_INPUT(),
  [215] = {.entry = {.count = 1, .reusable = true}}, SHIFT(37),
  [217] = {.entry = {.count = 1, .reusable = true}}, SHIFT(35),
  [219] = {.entry = {.count = 1, .reusable = true}}, SHIFT(68),
  [221] = {.entry = {.count = 1, .reusable = true}}, SHIFT(42),
  [223] = {.entry = {.count = 1, .reusable = true}}, SHIFT(16),
  [225] = {.entry = {.count = 1, .reusable = true}}, SHIFT(25),
  [227] = {.entry = {.count = 1, .reusable = true}}, SHIFT(66),
  [229] = {.entry = {.count = 1, .reusable = true}}, SHIFT(36),
  [231] = {.entry = {.count = 1, .reusable = true}}, SHIFT(71),
  [233] = {.entry = {.count = 1, .reusable = true}}, SHIFT(47),
  [235] = {.entry = {.count = 1, .reusable = true}}, SHIFT(40),
  [237] = {.entry = {.count = 1, .reusable = true}}, SHIFT(61),
};

#ifdef __cplusplus
extern "C" {
#endif
#ifdef _WIN32
/* On Windows the `extern` on the definition below is replaced, so that tree_sitter_my is exported
   from the library; elsewhere it stays an ordinary external definition. */
#define extern __declspec(dllexport)
#endif

/* Returns the language record for the `my` grammar, declared in tree_sitter_my.h, tying the tables
   above and ts_lex together for the tree-sitter runtime. */
extern const TSLanguage *tree_sitter_my(void) {
  /* A function-local static built only from constant tables and counts: its address stays valid
     for the life of the program, so callers have nothing to free, and repeated calls all return
     the same record. */
  static const TSLanguage language = {
    .version = LANGUAGE_VERSION,
    .symbol_count = SYMBOL_COUNT,
    .alias_count = ALIAS_COUNT,
    .token_count = TOKEN_COUNT,
    .external_token_count = EXTERNAL_TOKEN_COUNT,
    .state_count = STATE_COUNT,
    .large_state_count = LARGE_STATE_COUNT,
    .production_id_count = PRODUCTION_ID_COUNT,
    .field_count = FIELD_COUNT,
    .max_alias_sequence_length = MAX_ALIAS_SEQUENCE_LENGTH,
    .parse_table = &ts_parse_table[0][0],
    .small_parse_table = ts_small_parse_table,
    .small_parse_table_map = ts_small_parse_table_map,
    .parse_actions = ts_parse_actions,
    .symbol_names = ts_symbol_names,
    .field_names = ts_field_names,
    .field_map_slices = ts_field_map_slices,
    .field_map_entries = ts_field_map_entries,
    .symbol_metadata = ts_symbol_metadata,
    .public_symbol_map = ts_symbol_map,
    .alias_map = ts_non_terminal_alias_map,
    .alias_sequences = &ts_alias_sequences[0][0],
    .lex_modes = ts_lex_modes,
    .lex_fn = ts_lex,
    .primary_state_ids = ts_primary_state_ids,
  };
  /* Every call returns the address of the same record. */
  return &language;
}
#ifdef __cplusplus
}
#endif
