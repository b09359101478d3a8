#pragma once
// The in-app editor of a strategy's script: keeps Strategy.ScriptCode equal to the text on
// screen, highlights and checks it by the strategy's mode, marks the issues found in the gutter
// (or says that the text could not be checked) and follows the shared font size and theme.
//
//   auto* editor = new CodeEditor(*req.mutable_mainconfig());
//   ... at each redraw of the form:  editor->setStrategy(*req.mutable_mainconfig());

#include <QPointer>
#include <QWidget>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "CodeAnalyzer.h"
#include "goproto/quant/strategy/strategy.pb.h"

class QLabel;
class QTimer;
class QsciScintilla;

namespace velkan {

class CodeEditorController;
class CodeField;

// How a strategy mode's script is highlighted and checked.
enum class CodeLanguage { Plain, Python, Formula };
CodeLanguage codeLanguageOf(goproto::quant::strategy::StrategyMode mode);

class CodeEditor : public QWidget {
  Q_OBJECT
 public:
  using Strategy = goproto::quant::strategy::Strategy;
  // Makes the checker of a language for the editor of `strategy`; nullptr for no checking.
  using AnalyzerFactory = std::function<std::unique_ptr<code::CodeAnalyzer>(CodeLanguage, Strategy&)>;

  struct Options {
    // How long the text must stay unchanged before it is checked again.
    std::chrono::milliseconds analysisDelay{500};
    // Empty: the Python checker for Python, the formula checker for formulas, none otherwise.
    AnalyzerFactory analyzerFactory;
  };

  static constexpr double kMinFontSize = 8;
  // How the keyboard leaves the field, whose Tab indents.
  static inline const QString kKeysHint = QStringLiteral(
      "Tab 缩进，Shift+Tab 减少缩进；Ctrl+Tab 移到下一项，Ctrl+Shift+Tab 回到上一项，"
      "或先按 Esc 再按 Tab / Shift+Tab");

  explicit CodeEditor(Strategy& strategy, QWidget* parent = nullptr);
  CodeEditor(Strategy& strategy, Options options, QWidget* parent = nullptr);
  ~CodeEditor() override;

  // The form's redraw: shows the strategy's text when it differs from the text on screen (the
  // caret, the scroll position and the undo history stay), and takes up a changed mode.
  void setStrategy(Strategy& strategy);

  QsciScintilla* field() const;
  CodeLanguage language() const { return language_; }
  // The issues marked in the gutter now, their lines within the text.
  const std::vector<code::Issue>& issues() const { return issues_; }
  // Width of line numbers, marks and folding handles together.
  int gutterWidth() const;
  // The gutter's tooltip for a line: the messages of its issues, one a line.
  QString issueText(int line) const;

 signals:
  // A check's result has been marked (or found stale and dropped).
  void analysisApplied();
  void analysisDropped();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void setLanguage(goproto::quant::strategy::StrategyMode mode);
  // The text on screen as the component holds it (UTF-8), read in place: valid until it changes.
  std::string_view shownText() const;
  // Shows the strategy's text in place of the field's, as one step the user can undo.
  void takeScriptText();
  void onTextChanged();
  void analyze();
  void applyResult(std::uint64_t generation, std::optional<code::AnalysisResult> result);
  void applyLook();
  // Widens the line numbers' margin when the text's last number would not fit.
  void fitLineNumbers();
  void applyReadOnly();
  // True for the font size keys, which the text does not take.
  bool handleKey(QKeyEvent* event);
  // Scrolls the views around the editor (the form it stands in) so that the caret's line is in
  // sight, as the field itself does within its own height.
  void bringCaretIntoView();

  Strategy* strategy_;
  Options options_;
  QPointer<CodeEditorController> controller_;
  CodeField* field_;
  QLabel* readOnlyNote_;
  QLabel* uncheckedNote_;  // the checker gave up on the text
  QLabel* keysHint_;       // how the keyboard leaves the field
  QTimer* analysisTimer_;
  goproto::quant::strategy::StrategyMode mode_ = goproto::quant::strategy::ZeroCode;
  CodeLanguage language_ = CodeLanguage::Plain;
  std::unique_ptr<code::CodeAnalyzer> analyzer_;
  // Each text change and each new checker starts a new generation; a result of an older one is
  // stale.
  std::uint64_t generation_ = 0;
  // Counts the text's changes, so that a check knows whether its text is still the one on screen
  // without keeping a copy of a long script to compare.
  std::uint64_t textRevision_ = 0;
  std::optional<std::uint64_t> analyzedRevision_;
  // While the field takes the script's text, which the script holds already.
  bool takingScript_ = false;
  std::vector<code::Issue> issues_;
  int numbersWidth_ = 0;  // the line numbers' share of the gutter at the font size
};

}  // namespace velkan
