/*
 * Tests the strategy code editor. It covers font size and theme taken from stored settings through
 * CodeEditorController, gutter and line-number width, completion and colouring per language, issue
 * marks from checkers, dropping of stale check results, redraws that keep caret and undo,
 * read-only state, and keyboard focus. The fixture opens editors with analysisDelay set to zero,
 * so each check starts at once. It can also swap in ScriptedAnalyzer, which only queues each text
 * with its callback, so a test decides when and what a check answers. waitForMarks waits for
 * analysisApplied, and issue marks are read as bit 8 of markersAtLine. TearDown clears the
 * formula-parse hook that one test installs.
 */
#include <gtest/gtest.h>

#include <Qsci/qsciabstractapis.h>
#include <Qsci/qscilexerpython.h>
#include <Qsci/qsciscintilla.h>

#include <QHelpEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QToolTip>
#include <QVBoxLayout>
#include <set>

#include "PythonAnalyzer.h"
#include "code_editor.h"
#include "code_editor_controller.h"
#include "editor_themes.h"
#include "formula_analyzer.h"
#include "formula_lexer.h"
#include "framework/storage.h"
#include "qt_app.h"
#include "sandbox.h"
#include "screenshot.h"
#include "tarvine.h"
#include "user_input.h"

// Readable failure messages.
QT_BEGIN_NAMESPACE
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }
QT_END_NAMESPACE

namespace velkan {
namespace {

using goproto::quant::strategy::Strategy;
using goproto::quant::strategy::StrategyMode;
namespace sm = goproto::quant::strategy;

// markersAtLine returns a mask with bit n set for marker n on that line; the tests expect the
// editor's issue mark on marker 8.
constexpr unsigned kIssueMarkerBit = 1u << 8;

// A checker that answers only when the test says so, and counts the texts it was given.
class ScriptedAnalyzer : public code::CodeAnalyzer {
 public:
  // One pending check: the text as sent, and the callback a test must call to deliver a result.
  struct Request {
    std::string text;
    ResultCallback done;
  };
  explicit ScriptedAnalyzer(std::vector<Request>* requests) : requests_(requests) {}
  // Never answers on its own; the request waits in the queue until a test calls done.
  void analyze(std::string text, ResultCallback done) override {
    requests_->push_back({std::move(text), std::move(done)});
  }

 private:
  // Not owned; it points at the fixture's requests_, which collects checks from every
  // ScriptedAnalyzer made.
  std::vector<Request>* requests_;
};

class CodeEditorTest : public ::testing::Test {
 protected:
  // Clears the hook installed by the engine test, so later tests see no formula-parse function
  // left behind.
  void TearDown() override { code::setFormulaParse({}); }

  Strategy strategyOf(StrategyMode mode, const std::string& text) {
    Strategy s;
    s.set_strategymode(mode);
    s.set_scriptcode(text);
    return s;
  }
  // Any analysisDelay in the given options is overwritten with zero, so even scripted editors send
  // their first check at once.
  std::unique_ptr<CodeEditor> open(Strategy& s, CodeEditor::Options options = {}) {
    options.analysisDelay = std::chrono::milliseconds(0);
    auto editor = std::make_unique<CodeEditor>(s, std::move(options));
    editor->resize(640, 360);
    editor->show();
    return editor;
  }
  CodeEditor::Options scripted() {
    CodeEditor::Options o;
    // Language and strategy are ignored, so every check from every language ends up in the same
    // queue.
    o.analyzerFactory = [this](CodeLanguage, Strategy&) { return std::make_unique<ScriptedAnalyzer>(&requests_); };
    return o;
  }
  // Waits until the editor has marked a check's result.
  bool waitForMarks(CodeEditor& editor) {
    // The spy counts only emissions after it is made; this waits up to 10 s for the next applied
    // result.
    QSignalSpy applied(&editor, &CodeEditor::analysisApplied);
    return applied.count() > 0 || applied.wait(10000);
  }
  void ctrlKey(CodeEditor& editor, Qt::Key key, int times = 1) {
    // Sent to the Scintilla field itself, which is where the size keys are handled.
    for (int i = 0; i < times; ++i) QTest::keyClick(editor.field(), key, Qt::ControlModifier);
  }
  CodeEditorController& controller() { return CodeEditorController::instance(); }

  test::Sandbox sandbox_;
  std::vector<ScriptedAnalyzer::Request> requests_;
};

TEST_F(CodeEditorTest, DefaultsWithoutStoredSettings) {
  Strategy s = strategyOf(sm::Python, "x = 1\n");
  auto editor = open(s);
  // Default size 12 gives a gutter of (12 + 10) * 3 = 66.
  EXPECT_EQ(controller().fontSize(), 12);
  EXPECT_EQ(controller().theme(), "dracula");
  EXPECT_EQ(editor->gutterWidth(), 66);
  const EditorTheme& dracula = editorTheme("dracula");
  EXPECT_EQ(editor->field()->lexer()->paper(QsciLexerPython::Default), dracula.background);
  EXPECT_EQ(editor->field()->lexer()->color(QsciLexerPython::Keyword), dracula.style("keyword").color);
}

TEST_F(CodeEditorTest, ControlMinusAndEqualChangeTheStoredFontSize) {
  Strategy s = strategyOf(sm::Python, "x = 1\n");
  auto editor = open(s);
  // Four presses from 12 give 8, one point per press; a fifth press stays at 8.
  ctrlKey(*editor, Qt::Key_Minus, 4);
  EXPECT_EQ(controller().fontSize(), 8);
  ctrlKey(*editor, Qt::Key_Minus);
  EXPECT_EQ(controller().fontSize(), 8) << "8 is the smallest size the key gives";
  // (8 + 10) * 3 = 54.
  EXPECT_EQ(editor->gutterWidth(), (8 + 10) * 3);

  // The registry and stored size are reset, so the next editor starts from the default 12 again
  // and Ctrl+= gives and stores 13.
  test::Sandbox::resetRegistry();
  storage().remove(CodeEditorController::kFontSizeKey);
  auto again = open(s);
  ctrlKey(*again, Qt::Key_Equal);
  EXPECT_EQ(controller().fontSize(), 13);
  EXPECT_EQ(storage().value(CodeEditorController::kFontSizeKey).toDouble(), 13);
  EXPECT_EQ(again->gutterWidth(), (13 + 10) * 3);
  // The component's own zoom stays off, whatever the keys did.
  EXPECT_EQ(again->field()->SendScintilla(QsciScintillaBase::SCI_GETZOOM), 0);
  // The size keys type nothing.
  EXPECT_EQ(again->field()->text(), "x = 1\n");
  // The first editor's text is untouched too.
  EXPECT_EQ(editor->field()->text(), "x = 1\n");
}

// The gutter is (size + 10) * 3 wide, and wider when the line numbers need it: a five-digit line
// number shows whole ("10000", not "0000"), and the gutter narrows again with the text.
TEST_F(CodeEditorTest, LineNumbersOfALongScriptFitTheirMargin) {
  struct Case {
    double size;
    int lines;
  };
  // 99 lines fit the formula width; 10000 and 100000 need a wider margin, tried at sizes 8, 12 and
  // 20.
  const Case cases[] = {{12, 99}, {12, 9999}, {12, 10000}, {8, 10000}, {20, 10000}, {12, 100000}};
  for (const Case& c : cases) {
    test::Sandbox::resetRegistry();
    storage().setValue(CodeEditorController::kFontSizeKey, c.size);
    QString text;
    // lines - 1 newlines, and Scintilla counts the empty text after the last one as a line: 98
    // copies give 99 lines.
    for (int i = 0; i < c.lines - 1; ++i) text += QStringLiteral("x = 1\n");
    Strategy s = strategyOf(sm::Python, text.toStdString());
    auto editor = open(s, scripted());
    QsciScintilla* field = editor->field();
    ASSERT_EQ(field->lines(), c.lines);
    const QByteArray last = QByteArray::number(c.lines);
    // The component draws a number this far from the margin's right edge.
    constexpr long kNumberPadding = 3;
    // Pixel width of the last line number in the line-number style, plus the padding, is the least
    // the margin may be.
    const long needed =
        field->SendScintilla(QsciScintillaBase::SCI_TEXTWIDTH, QsciScintillaBase::STYLE_LINENUMBER, last.constData()) +
        kNumberPadding;
    EXPECT_GE(field->marginWidth(0), needed) << "size " << c.size << ", line " << last.constData();
    // Never narrower than the formula: size 20 gives (20 + 10) * 3 = 90.
    EXPECT_GE(editor->gutterWidth(), int(c.size + 10) * 3) << "size " << c.size << ", " << c.lines << " lines";

    s.set_scriptcode("x = 1\n");
    // A one-line text needs no extra room, so the gutter returns exactly to the formula width.
    editor->setStrategy(s);
    EXPECT_EQ(editor->gutterWidth(), int(c.size + 10) * 3) << "back to a short text, size " << c.size;
  }
  // Removed so later tests start from the default size.
  storage().remove(CodeEditorController::kFontSizeKey);
}

TEST_F(CodeEditorTest, HeldKeysAndPlainKeysLeaveTheSize) {
  Strategy s = strategyOf(sm::Python, "");
  auto editor = open(s);
  // An auto-repeat press, as sent while the key is held, must not change the size.
  QKeyEvent repeat(QEvent::KeyPress, Qt::Key_Equal, Qt::ControlModifier, QStringLiteral("="), /*autorep=*/true);
  QApplication::sendEvent(editor->field(), &repeat);
  EXPECT_EQ(controller().fontSize(), 12);

  // Without Ctrl, '=' is typed and written through to the strategy.
  QTest::keyClick(editor->field(), Qt::Key_Equal);
  EXPECT_EQ(controller().fontSize(), 12);
  EXPECT_EQ(editor->field()->text(), "=");
  EXPECT_EQ(s.scriptcode(), "=") << "typing writes the script";
}

TEST_F(CodeEditorTest, ControlWheelDoesNotZoom) {
  Strategy s = strategyOf(sm::Python, "x = 1\n");
  auto editor = open(s);
  // One wheel notch (angle delta 120) with Ctrl held; the test expects neither Scintilla's zoom
  // nor the stored size to change.
  QWheelEvent wheel(QPointF(100, 50), editor->field()->mapToGlobal(QPointF(100, 50)), QPoint(), QPoint(0, 120),
                    Qt::NoButton, Qt::ControlModifier, Qt::NoScrollPhase, false);
  QApplication::sendEvent(editor->field(), &wheel);
  EXPECT_EQ(editor->field()->SendScintilla(QsciScintillaBase::SCI_GETZOOM), 0);
  EXPECT_EQ(controller().fontSize(), 12);
}

TEST_F(CodeEditorTest, StoredSettingsAreUsed) {
  struct Case {
    QVariant theme;
    const char* expected;
  };
  // A known theme is used as stored; an unknown name and a missing key both fall back to dracula.
  const Case cases[] = {{QStringLiteral("monokai-sublime"), "monokai-sublime"},
                        {QStringLiteral("no-such-theme"), "dracula"},
                        {QVariant(), "dracula"}};
  for (const auto& c : cases) {
    test::Sandbox::resetRegistry();
    if (c.theme.isValid())
      storage().setValue(CodeEditorController::kThemeKey, c.theme);
    else
      storage().remove(CodeEditorController::kThemeKey);
    // Size 15 gives a gutter of (15 + 10) * 3 = 75.
    storage().setValue(CodeEditorController::kFontSizeKey, 15.0);
    Strategy s = strategyOf(sm::Python, "x = 1\n");
    auto editor = open(s);
    const EditorTheme& expected = editorTheme(QString::fromLatin1(c.expected));
    EXPECT_EQ(expected.name, c.expected);
    EXPECT_EQ(editor->field()->lexer()->paper(QsciLexerPython::Default), expected.background) << c.expected;
    EXPECT_EQ(editor->field()->lexer()->color(QsciLexerPython::Comment), expected.style("comment").color);
    EXPECT_EQ(editor->gutterWidth(), (15 + 10) * 3);
  }
  EXPECT_EQ(editorThemeNames().size(), 14);
  EXPECT_NE(editorTheme("monokai-sublime").background, editorTheme("dracula").background);
}

TEST_F(CodeEditorTest, FormulaCompletionOffersExactlyTheNineWords) {
  Strategy s = strategyOf(sm::My, "A:=1;");
  auto editor = open(s);
  QsciAbstractAPIs* apis = editor->field()->lexer()->apis();
  ASSERT_NE(apis, nullptr);
  std::set<QString> offered;
  // Every letter in upper and lower case is tried as a prefix, and the union of all answers must
  // be exactly the nine words.
  for (QChar c = 'A'; c <= 'Z'; c = QChar(c.unicode() + 1)) {
    for (const QString& prefix : {QString(c), QString(c).toLower()}) {
      QStringList list;
      apis->updateAutoCompletionList({prefix}, list);
      for (const QString& w : list) offered.insert(w);
    }
  }
  EXPECT_EQ(offered, (std::set<QString>{"AUTOFILTER", "OPEN", "HIGH", "LOW", "CLOSE", "VOL", "OPI", "REF", "UNIT"}));
  QStringList typed;
  // Only the last context word is completed: "op" matches OPEN and OPI whatever the case, and MA5
  // plays no part.
  apis->updateAutoCompletionList({QStringLiteral("MA5"), QStringLiteral("op")}, typed);
  EXPECT_EQ(typed, (QStringList{"OPEN", "OPI"})) << "the word being typed, without regard to case";

  // Python offers its keywords.
  s.set_strategymode(sm::Python);
  // Switching to Python replaces the lexer, and with it the completion list.
  editor->setStrategy(s);
  QStringList python;
  editor->field()->lexer()->apis()->updateAutoCompletionList({QStringLiteral("whi")}, python);
  EXPECT_EQ(python, QStringList{"while"});
}

TEST_F(CodeEditorTest, FormulaTextIsColouredByItsWords) {
  Strategy s = strategyOf(sm::My, "A:=CLOSE; // OPEN\nB:='REF' + AUTOFILTER;\n/* UNIT\n VOL */ C:=vol;");
  auto editor = open(s);
  QsciScintilla* f = editor->field();
  // Styles the whole text at once, so style bytes can be read right away.
  f->SendScintilla(QsciScintillaBase::SCI_COLOURISE, 0, -1);
  const std::string text = s.scriptcode();
  // Looks up the byte offset of the first match after from; the text is ASCII, so byte offsets
  // equal Scintilla positions.
  auto styleAt = [&](const std::string& needle, std::size_t from = 0) {
    return static_cast<int>(f->SendScintilla(QsciScintillaBase::SCI_GETSTYLEAT, text.find(needle, from)));
  };
  EXPECT_EQ(styleAt("CLOSE"), FormulaLexer::BuiltIn);
  EXPECT_EQ(styleAt("OPEN"), FormulaLexer::Comment);
  EXPECT_EQ(styleAt("REF"), FormulaLexer::String);
  EXPECT_EQ(styleAt("AUTOFILTER"), FormulaLexer::Keyword);
  EXPECT_EQ(styleAt("VOL"), FormulaLexer::Comment) << "inside a block comment over two lines";
  EXPECT_EQ(styleAt("vol"), FormulaLexer::BuiltIn) << "words are matched without case";
  EXPECT_EQ(styleAt("A:="), FormulaLexer::Default);

  // Opening a block comment above restyles the lines below it.
  f->setCursorPosition(0, 0);
  f->insert(QStringLiteral("/*"));
  f->SendScintilla(QsciScintillaBase::SCI_COLOURISE, 0, -1);
  const std::string now = f->text().toStdString();
  EXPECT_EQ(f->SendScintilla(QsciScintillaBase::SCI_GETSTYLEAT, now.find("AUTOFILTER")), FormulaLexer::Comment);
}

TEST_F(CodeEditorTest, UnbalancedFormulaLineGetsAMarkWithItsMessage) {
  Strategy s = strategyOf(sm::My, "MA5:=MA(CLOSE,5);\nB:=(REF(CLOSE,1);\n// 注释 'x'\nAUTOFILTER;\n");
  auto editor = open(s);
  ASSERT_TRUE(waitForMarks(*editor));
  EXPECT_TRUE(editor->field()->markersAtLine(1) & kIssueMarkerBit);
  EXPECT_FALSE(editor->field()->markersAtLine(0) & kIssueMarkerBit);
  EXPECT_EQ(editor->issueText(1), "Invalid foldable block");

  // The mark's message shows as the gutter's tooltip on that line.
  QsciScintilla* f = editor->field();
  const int y =
      static_cast<int>(f->SendScintilla(QsciScintillaBase::SCI_POINTYFROMPOSITION, 0, f->positionFromLineIndex(1, 0))) +
      2;
  QHelpEvent help(QEvent::ToolTip, QPoint(4, y), f->viewport()->mapToGlobal(QPoint(4, y)));
  QApplication::sendEvent(f->viewport(), &help);
  EXPECT_EQ(QToolTip::text(), "Invalid foldable block");
  QToolTip::hideText();
  test::saveScreenshot(editor.get(), QStringLiteral("code_editor_formula"));
}

TEST_F(CodeEditorTest, BrokenFormulaGetsTheEnginesDiagnosticOnItsLine) {
  // One engine calculator shared by every parse the hook makes.
  const std::int64_t calculator = ic_new_calculator(1);
  code::setFormulaParse([calculator](const std::string& text) {
    char* answer = ic_parse(calculator, text.c_str());
    // A null answer means no issues.
    if (!answer) return std::vector<code::Issue>{};
    auto read = code::readParseAnswer(answer);
    ic_free(answer);
    // The parsed formula, if any, is deleted, so the calculator keeps nothing between checks.
    if (read.formula) ic_del_formula(calculator, *read.formula);
    return read.issues;
  });
  {
    Strategy s = strategyOf(sm::My, "A:=1;\nB:=CLOSE+;\nC:=2;");
    auto editor = open(s);
    ASSERT_TRUE(waitForMarks(*editor));
    EXPECT_TRUE(editor->field()->markersAtLine(1) & kIssueMarkerBit);
    EXPECT_EQ(editor->issueText(1), "Unexpected +");
    // Only the broken line is reported.
    EXPECT_EQ(editor->issues().size(), 1u);
  }
  ic_del_calculator(calculator);
}

TEST_F(CodeEditorTest, PythonErrorIsMarkedOnItsLine) {
  Strategy s = strategyOf(sm::Python, "x = 1\ndef f(:\n    pass\n");
  auto editor = open(s);
  ASSERT_TRUE(waitForMarks(*editor));
  ASSERT_FALSE(editor->issues().empty());
  EXPECT_TRUE(editor->field()->markersAtLine(1) & kIssueMarkerBit);
  EXPECT_FALSE(editor->field()->markersAtLine(0) & kIssueMarkerBit);
  EXPECT_NE(qobject_cast<QsciLexerPython*>(editor->field()->lexer()), nullptr);
  test::saveScreenshot(editor.get(), QStringLiteral("code_editor_python_dracula"));
}

TEST_F(CodeEditorTest, AScriptTheCheckerGivesUpOnIsSaidToBeUnchecked) {
  // The Python checker with a shorter budget than the app's: a small script is checked well within
  // it, the long one below runs past it.
  CodeEditor::Options options;
  options.analyzerFactory = [](CodeLanguage, Strategy&) -> std::unique_ptr<code::CodeAnalyzer> {
    // A checker with a 500 ms budget and no first argument.
    return std::make_unique<code::PythonAnalyzer>(nullptr, std::chrono::milliseconds(500));
  };
  Strategy s = strategyOf(sm::Python, "x = 1\ndef f(:\n    pass\n");
  auto editor = open(s, options);
  ASSERT_TRUE(waitForMarks(*editor));
  ASSERT_TRUE(editor->field()->markersAtLine(1) & kIssueMarkerBit);

  // Each unary minus makes the parser look ahead over all the following ones.
  editor->field()->setText(QString::fromStdString("x = " + std::string(20000, '-') + "y\n"));
  ASSERT_TRUE(waitForMarks(*editor));
  EXPECT_TRUE(editor->issues().empty());
  EXPECT_FALSE(editor->field()->markersAtLine(1) & kIssueMarkerBit) << "the earlier text's mark is gone";
  // A note shown when the checker gave up on the text.
  auto* note = editor->findChild<QLabel*>(QStringLiteral("uncheckedNote"));
  ASSERT_NE(note, nullptr);
  EXPECT_FALSE(note->isHidden());
  test::saveScreenshot(editor.get(), QStringLiteral("code_editor_unchecked"));

  // A text it can check again takes the note away.
  editor->field()->setText(QStringLiteral("y = (\n"));
  ASSERT_TRUE(waitForMarks(*editor));
  EXPECT_FALSE(editor->issues().empty());
  EXPECT_TRUE(note->isHidden());
}

TEST_F(CodeEditorTest, ModeChangeSwapsHighlightingAndChecking) {
  Strategy s = strategyOf(sm::Python, "def f(:\n    pass\n");
  auto editor = open(s);
  ASSERT_TRUE(waitForMarks(*editor));

  // Switching to a formula mode brings the formula lexer and checker, and the new text.
  s.set_strategymode(sm::My);
  s.set_scriptcode("A:=1;\nB:=(2;");
  editor->setStrategy(s);
  EXPECT_EQ(editor->language(), CodeLanguage::Formula);
  EXPECT_NE(qobject_cast<FormulaLexer*>(editor->field()->lexer()), nullptr);
  EXPECT_EQ(editor->field()->text(), "A:=1;\nB:=(2;");
  ASSERT_TRUE(waitForMarks(*editor));
  EXPECT_EQ(editor->issueText(1), "Invalid foldable block");
  EXPECT_FALSE(editor->field()->markersAtLine(0) & kIssueMarkerBit) << "the Python marks are gone";

  // Modes without a language of their own: plain text, unchecked.
  s.set_strategymode(sm::Lua);
  editor->setStrategy(s);
  EXPECT_EQ(editor->language(), CodeLanguage::Plain);
  EXPECT_EQ(editor->field()->lexer(), nullptr);
  EXPECT_TRUE(editor->issues().empty());
}

TEST_F(CodeEditorTest, StaleResultOfASlowCheckIsDropped) {
  Strategy s = strategyOf(sm::Python, "first\n");
  auto editor = open(s, scripted());
  // Opening the editor queues the first check at once.
  ASSERT_EQ(requests_.size(), 1u) << "the text is checked at once";
  QSignalSpy dropped(editor.get(), &CodeEditor::analysisDropped);
  QSignalSpy applied(editor.get(), &CodeEditor::analysisApplied);

  editor->field()->setText(QStringLiteral("second\nline\n"));
  ASSERT_TRUE(test::waitUntil([&] { return requests_.size() == 2; }));
  // The first check answers late, from its own thread.
  std::thread([&] { requests_[0].done(code::AnalysisResult{{{0, 0, "old"}}}); }).join();
  ASSERT_TRUE(test::waitUntil([&] { return dropped.count() == 1; }));
  EXPECT_TRUE(editor->issues().empty());
  EXPECT_FALSE(editor->field()->markersAtLine(0) & kIssueMarkerBit);

  std::thread([&] { requests_[1].done(code::AnalysisResult{{{1, 0, "new"}}}); }).join();
  ASSERT_TRUE(test::waitUntil([&] { return applied.count() == 1; }));
  EXPECT_EQ(editor->issueText(1), "new");
}

TEST_F(CodeEditorTest, IssueLinesOutsideTheTextAreClamped) {
  Strategy s = strategyOf(sm::Python, "a\nb\nc");
  auto editor = open(s, scripted());
  ASSERT_EQ(requests_.size(), 1u);
  QSignalSpy applied(editor.get(), &CodeEditor::analysisApplied);
  requests_[0].done(code::AnalysisResult{{{-1, 0, "before"}, {3, 0, "past the end"}}});
  ASSERT_TRUE(test::waitUntil([&] { return applied.count() == 1; }));
  EXPECT_EQ(editor->issueText(0), "before");
  EXPECT_EQ(editor->issueText(2), "past the end");
  EXPECT_TRUE(editor->field()->markersAtLine(2) & kIssueMarkerBit);
}

TEST_F(CodeEditorTest, UnchangedTextIsNotCheckedAgain) {
  Strategy s = strategyOf(sm::My, "A:=1;");
  auto editor = open(s, scripted());
  ASSERT_EQ(requests_.size(), 1u);
  // The same text sends no new request; two event rounds give any queued work the chance to send
  // one.
  editor->setStrategy(s);
  QCoreApplication::processEvents();
  QCoreApplication::processEvents();
  EXPECT_EQ(requests_.size(), 1u);

  // Appending adds no newline, so the checked text is "A:=1;B:=2;".
  editor->field()->append(QStringLiteral("B:=2;"));
  ASSERT_TRUE(test::waitUntil([&] { return requests_.size() == 2; }));
  EXPECT_EQ(requests_[1].text, "A:=1;B:=2;");
}

TEST_F(CodeEditorTest, RedrawKeepsCaretAndUndoAndTakesNewText) {
  Strategy s = strategyOf(sm::Python, "a = 1\nb = 2\n");
  auto editor = open(s);
  QsciScintilla* f = editor->field();
  f->setCursorPosition(1, 5);
  QTest::keyClicks(f, QStringLiteral("0"));
  ASSERT_EQ(s.scriptcode(), "a = 1\nb = 20\n");
  f->setCursorPosition(0, 3);

  editor->setStrategy(s);  // the same text
  int line = -1, index = -1;
  f->getCursorPosition(&line, &index);
  EXPECT_EQ(line, 0);
  EXPECT_EQ(index, 3);
  // The user's typing is still in the undo history.
  EXPECT_TRUE(f->isUndoAvailable());

  // Text from elsewhere replaces what is shown, as one step the user can take back.
  s.set_scriptcode("a = 1\nb = 3\n");
  editor->setStrategy(s);
  EXPECT_EQ(f->text(), "a = 1\nb = 3\n");
  f->getCursorPosition(&line, &index);
  EXPECT_EQ(line, 0);
  EXPECT_EQ(index, 3);
  // A single undo brings back the user's text, so the replacement was one step.
  f->undo();
  EXPECT_EQ(f->text(), "a = 1\nb = 20\n");
}

TEST_F(CodeEditorTest, ReadOnlyWhileTheWindowEditsTheScript) {
  Strategy s = strategyOf(sm::Python, "x = 1\n");
  Strategy other = strategyOf(sm::Python, "y = 2\n");
  auto editor = open(s);
  auto otherEditor = open(other);
  // Pointing at s makes only the editor showing that strategy object read-only.
  controller().windowStrategy.set(&s);
  EXPECT_TRUE(editor->field()->isReadOnly());
  EXPECT_FALSE(otherEditor->field()->isReadOnly());
  EXPECT_FALSE(editor->findChild<QLabel*>("readOnlyNote")->isHidden());
  // Typing into the read-only field changes nothing.
  QTest::keyClicks(editor->field(), QStringLiteral("z"));
  EXPECT_EQ(s.scriptcode(), "x = 1\n");

  // Text from the window still arrives.
  s.set_scriptcode("x = 5\n");
  editor->setStrategy(s);
  EXPECT_EQ(editor->field()->text(), "x = 5\n");
  EXPECT_TRUE(editor->field()->isReadOnly());

  // Null makes the field editable again and hides the note.
  controller().windowStrategy.set(nullptr);
  EXPECT_FALSE(editor->field()->isReadOnly());
  EXPECT_TRUE(editor->findChild<QLabel*>("readOnlyNote")->isHidden());
}

// Tab and Shift+Tab indent and unindent the script, as in any code editor; the keyboard still
// leaves the field: Ctrl+Tab and Ctrl+Shift+Tab go on and back at once, and Escape lets the next
// Tab or Shift+Tab go on or back. Keys from the keyboard on a shown window, the field reached by Tab.
TEST_F(CodeEditorTest, TabIndentsAndTheKeyboardStillLeavesTheField) {
  // Order matches the expected-focus array: the line edit, the field, then the button.
  enum class At { Before, Editor, After };
  struct Key {
    Qt::Key key;
    Qt::KeyboardModifiers modifiers = Qt::NoModifier;
  };
  const Qt::KeyboardModifiers ctrl = Qt::ControlModifier, shift = Qt::ShiftModifier;
  // Shift+Tab may arrive as Key_Backtab, so both forms are tried. Indenting adds four spaces.
  const struct {
    const char* name;
    std::vector<Key> keys;
    At at;
    std::string text;
  } cases[] = {
      {"Tab", {{Qt::Key_Tab}}, At::Editor, "    x = 1\n"},
      {"Tab, Shift+Tab", {{Qt::Key_Tab}, {Qt::Key_Tab, shift}}, At::Editor, "x = 1\n"},
      {"Tab, Backtab", {{Qt::Key_Tab}, {Qt::Key_Backtab, shift}}, At::Editor, "x = 1\n"},
      {"Ctrl+Tab", {{Qt::Key_Tab, ctrl}}, At::After, "x = 1\n"},
      {"Ctrl+Shift+Tab", {{Qt::Key_Tab, ctrl | shift}}, At::Before, "x = 1\n"},
      {"Ctrl+Backtab", {{Qt::Key_Backtab, ctrl | shift}}, At::Before, "x = 1\n"},
      {"Escape, Tab", {{Qt::Key_Escape}, {Qt::Key_Tab}}, At::After, "x = 1\n"},
      {"Escape, Shift+Tab", {{Qt::Key_Escape}, {Qt::Key_Tab, shift}}, At::Before, "x = 1\n"},
      {"Escape, Home, Tab", {{Qt::Key_Escape}, {Qt::Key_Home}, {Qt::Key_Tab}}, At::Editor, "    x = 1\n"},
      {"Escape, Tab out, Shift+Tab back in, Tab",
       {{Qt::Key_Escape}, {Qt::Key_Tab}, {Qt::Key_Tab, shift}, {Qt::Key_Tab}},
       At::Editor,
       "    x = 1\n"},
  };
  // Python scripts, and formulas, whose text the same field edits.
  for (const StrategyMode mode : {sm::Python, sm::My})
    for (const auto& c : cases) {
      SCOPED_TRACE(::testing::Message() << c.name << (mode == sm::My ? ", a formula" : ""));
      Strategy s = strategyOf(mode, "x = 1\n");
      // A fresh window per case: a line edit, the editor and a button in one column.
      QWidget window;
      auto* column = new QVBoxLayout(&window);
      auto* before = new QLineEdit;
      auto* editor = new CodeEditor(s, {.analysisDelay = std::chrono::milliseconds(0)});
      auto* after = new QPushButton(QStringLiteral("保存"));
      column->addWidget(before);
      column->addWidget(editor);
      column->addWidget(after);
      window.resize(640, 400);
      test::showExposed(&window);
      window.activateWindow();
      ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
      before->setFocus(Qt::OtherFocusReason);
      // From the line edit, Tab must reach the field.
      ASSERT_TRUE(test::tabTo(editor->field(), 3));

      // The field says how to leave it while it has the focus.
      const auto* hint = editor->findChild<QLabel*>(QStringLiteral("keysHint"));
      EXPECT_TRUE(hint && hint->isVisible()) << "no hint shows";
      const QString said = hint ? hint->text() : QString();
      // The hint names the keys that leave the field.
      for (const char* key : {"Ctrl+Tab", "Esc", "Tab"}) EXPECT_TRUE(said.contains(QLatin1String(key))) << key;
      EXPECT_EQ(editor->field()->accessibleDescription(), said);

      for (const Key& k : c.keys) test::keyToFocus(k.key, k.modifiers);
      QWidget* const expected[] = {before, editor->field(), after};
      // c.at picks the widget that must hold the focus after the keys.
      EXPECT_EQ(QApplication::focusWidget(), expected[static_cast<int>(c.at)]);
      EXPECT_EQ(s.scriptcode(), c.text);
      // The hint is visible exactly when the focus stays in the field.
      if (hint) EXPECT_EQ(hint->isVisible(), c.at == At::Editor) << "the hint shows only while the field has the focus";
    }
}

}  // namespace
}  // namespace velkan
