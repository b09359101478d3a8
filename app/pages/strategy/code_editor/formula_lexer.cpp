/*
 * Styles formula text for QScintilla line by line with the shared FormulaScanner. It stores a
 * per-line state so that styling can resume in the middle of the document. A state packs the scan
 * mode at the line's end into the low two bits and the bracket depth above them: mode String (2)
 * at depth 3 is 2 | 12 = 14. styleText starts from the state of the line before the range and sets
 * styles, fold level and new state for each line. It stops past the range at the first line whose
 * state is unchanged.
 */
#include "formula_lexer.h"

#include <Qsci/qsciscintilla.h>

#include <algorithm>
#include <string_view>

#include "formula_scanner.h"

namespace velkan {
namespace {

using code::FormulaMode;
using code::FormulaScanner;
using code::FormulaTokenKind;

// A line's state: where the scan stands at its end (two bits) and the bracket depth.
int lineState(FormulaMode mode, int depth) { return static_cast<int>(mode) | (depth << 2); }

// Only words, strings and comments get their own style; brackets and everything else are drawn as
// Default.
int styleOf(FormulaTokenKind kind) {
  switch (kind) {
    case FormulaTokenKind::Keyword:
      return FormulaLexer::Keyword;
    case FormulaTokenKind::BuiltIn:
      return FormulaLexer::BuiltIn;
    case FormulaTokenKind::String:
      return FormulaLexer::String;
    case FormulaTokenKind::Comment:
      return FormulaLexer::Comment;
    default:
      return FormulaLexer::Default;
  }
}

}  // namespace

FormulaLexer::FormulaLexer(QObject* parent) : QsciLexerCustom(parent) {}

QString FormulaLexer::description(int style) const {
  switch (style) {
    case Default:
      return QStringLiteral("Default");
    case Keyword:
      return QStringLiteral("Keyword");
    case BuiltIn:
      return QStringLiteral("Built-in");
    case String:
      return QStringLiteral("String");
    case Comment:
      return QStringLiteral("Comment");
    default:
      return {};
  }
}

// Default and unknown styles give an empty class name.
QString FormulaLexer::highlightClass(int style) {
  switch (style) {
    case Keyword:
      return QStringLiteral("keyword");
    case BuiltIn:
      return QStringLiteral("built_in");
    case String:
      return QStringLiteral("string");
    case Comment:
      return QStringLiteral("comment");
    default:
      return {};
  }
}

void FormulaLexer::styleText(int start, int end) {
  QsciScintilla* ed = editor();
  if (!ed) return;
  // Reads the document's bytes directly through the character pointer; each line is then viewed in
  // place from it.
  const auto* doc = static_cast<const char*>(ed->SendScintillaPtrResult(QsciScintillaBase::SCI_GETCHARACTERPOINTER));
  const long length = ed->SendScintilla(QsciScintillaBase::SCI_GETLENGTH);
  const long lines = ed->SendScintilla(QsciScintillaBase::SCI_GETLINECOUNT);
  long line = ed->SendScintilla(QsciScintillaBase::SCI_LINEFROMPOSITION, static_cast<unsigned long>(start));
  const long lastLine = ed->SendScintilla(QsciScintillaBase::SCI_LINEFROMPOSITION, static_cast<unsigned long>(end));
  int state = line > 0 ? static_cast<int>(ed->SendScintilla(QsciScintillaBase::SCI_GETLINESTATE, line - 1)) : 0;

  // Styling goes on past the asked range while a line ends in another state than before, such as
  // when a block comment was opened above lines that were styled as code.
  for (; line < lines; ++line) {
    const long from = ed->SendScintilla(QsciScintillaBase::SCI_POSITIONFROMLINE, line);
    // The last line has no next line start, so it runs to the document's length.
    const long to = line + 1 < lines ? ed->SendScintilla(QsciScintillaBase::SCI_POSITIONFROMLINE, line + 1) : length;
    const std::string_view text(doc + from, static_cast<std::size_t>(to - from));
    const int depthBefore = state >> 2;
    int depth = depthBefore;
    // state & 3 recovers the mode and state >> 2 the depth, as lineState packed them.
    FormulaScanner scan(text, static_cast<FormulaMode>(state & 3));
    startStyling(static_cast<int>(from));
    std::size_t styled = 0;
    while (auto token = scan.next()) {
      if (token->kind == FormulaTokenKind::Open) ++depth;
      // A closing bracket without an opening never takes the depth below 0.
      if (token->kind == FormulaTokenKind::Close) depth = std::max(0, depth - 1);
      const int style = styleOf(token->kind);
      // Default tokens are not styled on their own; the Default gap is filled when the next styled
      // token or the line's end is reached.
      if (style == Default) continue;
      // setStyling goes on from where the previous call ended. The gap since the last styled token
      // is styled Default first; token offsets are relative to the line, as styled is.
      setStyling(static_cast<int>(token->begin - styled), Default);
      setStyling(static_cast<int>(token->end - token->begin), style);
      styled = token->end;
    }
    if (styled < text.size()) setStyling(static_cast<int>(text.size() - styled), Default);

    // The fold level is the base plus the depth at the line's start, with the header flag when the
    // line ends deeper. For example, "f(" at depth 0 gives base+0 with the header flag, and the
    // next line gets base+1.
    const int level = (QsciScintillaBase::SC_FOLDLEVELBASE + depthBefore) |
                      (depth > depthBefore ? QsciScintillaBase::SC_FOLDLEVELHEADERFLAG : 0);
    ed->SendScintilla(QsciScintillaBase::SCI_SETFOLDLEVEL, line, level);
    const int before = static_cast<int>(ed->SendScintilla(QsciScintillaBase::SCI_GETLINESTATE, line));
    state = lineState(scan.mode(), depth);
    ed->SendScintilla(QsciScintillaBase::SCI_SETLINESTATE, line, state);
    // Stops only once past the asked range and when this line's state equals the one stored
    // before; otherwise the change carries on to the following lines.
    if (line >= lastLine && before == state) break;
  }
}

}  // namespace velkan
