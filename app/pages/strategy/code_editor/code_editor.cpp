#include "code_editor.h"

#include <Qsci/qscicommand.h>
#include <Qsci/qscicommandset.h>
#include <Qsci/qscilexerpython.h>
#include <Qsci/qsciscintilla.h>

#include <QCoreApplication>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QScrollArea>
#include <QTimer>
#include <QToolTip>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>
#include <string_view>
#include <utility>

#include "PythonAnalyzer.h"
#include "code_editor_controller.h"
#include "editor_themes.h"
#include "formula_analyzer.h"
#include "formula_lexer.h"
#include "formula_scanner.h"
#include "framework/observable.h"
#include "utils/heap/heap.h"
#include "word_completion.h"

namespace velkan {

using goproto::quant::strategy::StrategyMode;

// The text field: hands the keys to the editor first, which takes the font size keys for itself,
// and keeps the wheel from zooming (the editor's font size is the one size).
//
// Tab and Shift+Tab indent and unindent, as in any code editor, so they cannot take the focus on
// as everywhere else: Ctrl+Tab and Ctrl+Shift+Tab do, and so do Tab and Shift+Tab right after
// Escape. Without a way out, a trader without a mouse could reach nothing after the field, and
// every further Tab would change the script.
class CodeField : public QsciScintilla {
 public:
  explicit CodeField(std::function<bool(QKeyEvent*)> onKey, QWidget* parent)
      : QsciScintilla(parent), onKey_(std::move(onKey)) {}

 protected:
  void keyPressEvent(QKeyEvent* event) override {
    if (leaves(*event) || onKey_(event)) {
      event->accept();
      return;
    }
    QsciScintilla::keyPressEvent(event);
  }
  void focusOutEvent(QFocusEvent* event) override {
    // The completion list takes the focus for a moment; anything else ends what Escape began.
    if (event->reason() != Qt::PopupFocusReason) escaped_ = false;
    QsciScintilla::focusOutEvent(event);
  }
  void wheelEvent(QWheelEvent* event) override {
    if (event->modifiers() & Qt::ControlModifier) {
      event->accept();
      return;
    }
    QsciScintilla::wheelEvent(event);
  }

 private:
  bool leaves(const QKeyEvent& event) {
    const int key = event.key();
    // Shift or Ctrl held down on the way to the Tab.
    if (key == Qt::Key_Shift || key == Qt::Key_Control || key == Qt::Key_Alt || key == Qt::Key_Meta) return false;
    const bool escaped = std::exchange(escaped_, false);
    if (key == Qt::Key_Escape) {
      // An Escape that closes the completion list or a call tip is that list's.
      escaped_ = !isListActive() && !isCallTipActive();
      return false;
    }
    if (key != Qt::Key_Tab && key != Qt::Key_Backtab) return false;
    const Qt::KeyboardModifiers held = event.modifiers() & ~(Qt::ShiftModifier | Qt::KeypadModifier);
    if (held != Qt::ControlModifier && !(held == Qt::NoModifier && escaped)) return false;
    const bool back = key == Qt::Key_Backtab || event.modifiers().testFlag(Qt::ShiftModifier);
    // Past the text component, which keeps Tab for itself, to the window's order of Tab.
    QAbstractScrollArea::focusNextPrevChild(!back);
    return true;
  }

  std::function<bool(QKeyEvent*)> onKey_;
  bool escaped_ = false;  // the key before was an Escape of the field's own
};

namespace {

constexpr int kIssueMarker = 8;
const QColor kIssueColor = QColor(0xFF, 0x55, 0x55);

// Sizes are in logical pixels, as everywhere in the app; the text component takes points.
double pointsOf(double pixels) { return pixels * 72.0 / 96.0; }

QString pythonClass(int style) {
  switch (style) {
    case QsciLexerPython::Comment:
    case QsciLexerPython::CommentBlock:
      return QStringLiteral("comment");
    case QsciLexerPython::Number:
      return QStringLiteral("number");
    case QsciLexerPython::DoubleQuotedString:
    case QsciLexerPython::SingleQuotedString:
    case QsciLexerPython::TripleSingleQuotedString:
    case QsciLexerPython::TripleDoubleQuotedString:
    case QsciLexerPython::UnclosedString:
    case QsciLexerPython::DoubleQuotedFString:
    case QsciLexerPython::SingleQuotedFString:
    case QsciLexerPython::TripleSingleQuotedFString:
    case QsciLexerPython::TripleDoubleQuotedFString:
      return QStringLiteral("string");
    case QsciLexerPython::Keyword:
      return QStringLiteral("keyword");
    case QsciLexerPython::ClassName:
    case QsciLexerPython::FunctionMethodName:
      return QStringLiteral("title");
    case QsciLexerPython::HighlightedIdentifier:
      return QStringLiteral("built_in");
    case QsciLexerPython::Decorator:
      return QStringLiteral("meta");
    default:
      return {};
  }
}

QString highlightClassOf(const QsciLexer* lexer, int style) {
  if (qobject_cast<const FormulaLexer*>(lexer)) return FormulaLexer::highlightClass(style);
  return pythonClass(style);
}

QColor blend(const QColor& a, const QColor& b, double t) {
  return QColor::fromRgbF(a.redF() * (1 - t) + b.redF() * t, a.greenF() * (1 - t) + b.greenF() * t,
                          a.blueF() * (1 - t) + b.blueF() * t);
}

}  // namespace

CodeLanguage codeLanguageOf(StrategyMode mode) {
  switch (mode) {
    case goproto::quant::strategy::Python:
      return CodeLanguage::Python;
    case goproto::quant::strategy::My:
      return CodeLanguage::Formula;
    default:
      return CodeLanguage::Plain;
  }
}

CodeEditor::CodeEditor(Strategy& strategy, QWidget* parent) : CodeEditor(strategy, Options{}, parent) {}

CodeEditor::CodeEditor(Strategy& strategy, Options options, QWidget* parent)
    : QWidget(parent), strategy_(&strategy), options_(std::move(options)) {
  if (!options_.analyzerFactory) {
    options_.analyzerFactory = [this](CodeLanguage language,
                                      Strategy& strategy) -> std::unique_ptr<code::CodeAnalyzer> {
      switch (language) {
        case CodeLanguage::Python:
          // The checker writes the text it checks into the script, as typing does; not while the
          // editor window owns the script, whose newer text the field may not show yet.
          return std::make_unique<code::PythonAnalyzer>([this, &strategy](const std::string& text) {
            if (!field_->isReadOnly() && strategy.scriptcode() != text) strategy.set_scriptcode(text);
          });
        case CodeLanguage::Formula:
          return std::make_unique<code::FormulaAnalyzer>(code::formulaParse());
        case CodeLanguage::Plain:
          break;
      }
      return nullptr;
    };
  }
  controller_ = &CodeEditorController::instance();

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  readOnlyNote_ = new QLabel(QStringLiteral("代码正在新窗口中编辑，关闭该窗口后可在此编辑"), this);
  readOnlyNote_->setObjectName(QStringLiteral("readOnlyNote"));
  readOnlyNote_->setContentsMargins(8, 4, 8, 4);
  readOnlyNote_->hide();
  layout->addWidget(readOnlyNote_);
  uncheckedNote_ = new QLabel(QStringLiteral("代码过长或过于复杂，语法检查未能完成，错误未标记"), this);
  uncheckedNote_->setObjectName(QStringLiteral("uncheckedNote"));
  uncheckedNote_->setContentsMargins(8, 4, 8, 4);
  uncheckedNote_->hide();
  layout->addWidget(uncheckedNote_);

  field_ = new CodeField([this](QKeyEvent* e) { return handleKey(e); }, this);
  layout->addWidget(field_);
  // Tab is the script's here, not the form's: the way on and back is told while the field has the
  // focus, and to screen readers as they come to it.
  keysHint_ = new QLabel(kKeysHint, this);
  keysHint_->setObjectName(QStringLiteral("keysHint"));
  keysHint_->setWordWrap(true);
  keysHint_->setContentsMargins(8, 4, 8, 4);
  keysHint_->hide();
  layout->addWidget(keysHint_);
  field_->setAccessibleDescription(kKeysHint);
  field_->installEventFilter(this);
  field_->setUtf8(true);
  field_->setEolMode(QsciScintilla::EolUnix);
  field_->setIndentationsUseTabs(false);
  field_->setTabWidth(4);
  field_->setAutoIndent(true);
  field_->setBraceMatching(QsciScintilla::SloppyBraceMatch);
  field_->setMarginType(0, QsciScintilla::NumberMargin);
  field_->setMarginLineNumbers(0, true);
  field_->setMarginType(1, QsciScintilla::SymbolMargin);
  field_->setMarginMarkerMask(1, 1 << kIssueMarker);
  field_->setMarginMarkerMask(0, 0);
  field_->setFolding(QsciScintilla::BoxedTreeFoldStyle, 2);
  field_->markerDefine(QsciScintilla::Circle, kIssueMarker);
  field_->setMarkerBackgroundColor(kIssueColor, kIssueMarker);
  field_->setMarkerForegroundColor(kIssueColor, kIssueMarker);
  field_->setAutoCompletionThreshold(1);
  field_->setAutoCompletionSource(QsciScintilla::AcsAPIs);
  // The font size is the editor's own setting; the component's zoom keys would scale the text
  // behind its back.
  QsciCommandSet* commands = field_->standardCommands();
  for (auto command : {QsciCommand::ZoomIn, QsciCommand::ZoomOut}) {
    if (QsciCommand* c = commands->find(command)) {
      c->setKey(0);
      c->setAlternateKey(0);
    }
  }
  connect(field_, &QsciScintilla::SCN_ZOOM, this, [this] {
    if (field_->SendScintilla(QsciScintillaBase::SCI_GETZOOM) != 0) field_->zoomTo(0);
  });
  field_->viewport()->installEventFilter(this);

  analysisTimer_ = new QTimer(this);
  analysisTimer_->setSingleShot(true);
  analysisTimer_->setInterval(static_cast<int>(options_.analysisDelay.count()));
  connect(analysisTimer_, &QTimer::timeout, this, &CodeEditor::analyze);

  field_->setText(QString::fromStdString(strategy.scriptcode()));
  connect(field_, &QsciScintilla::textChanged, this, &CodeEditor::onTextChanged);
  connect(field_, &QsciScintilla::linesChanged, this, &CodeEditor::fitLineNumbers);
  // The field keeps the caret within its own height, but it may stand partly outside the form
  // that shows it: the keys that move the caret (Ctrl+End, Page Down, typing at the last line)
  // would move it out of sight.
  connect(field_, &QsciScintilla::cursorPositionChanged, this, &CodeEditor::bringCaretIntoView);
  setLanguage(strategy.strategymode());

  watch(
      this, [this] { applyLook(); }, controller_->fontSize, controller_->theme);
  watch(
      this, [this] { applyReadOnly(); }, controller_->windowStrategy);
}

CodeEditor::~CodeEditor() {
  // The checker may still call back while it stops; its answers find the editor gone.
  analyzer_.reset();
  // A long script's text, its layout and its checks leave tens of megabytes free in the
  // allocator's pools, most in the checker thread's, which nothing else reuses. They go back on
  // the event loop's next turn, once the page around the editor has gone with it.
  if (QCoreApplication* app = QCoreApplication::instance())
    QMetaObject::invokeMethod(
        app, [] { returnFreedMemory(); }, Qt::QueuedConnection);
}

QsciScintilla* CodeEditor::field() const { return field_; }

void CodeEditor::setStrategy(Strategy& strategy) {
  const bool another = &strategy != strategy_;
  strategy_ = &strategy;
  applyReadOnly();
  // Compared in place: the form redraws on every reply it shows, and a long script is not copied
  // for each of them.
  if (strategy.scriptcode() != shownText()) takeScriptText();
  // A checker is made for one strategy; another message gets its own.
  if (strategy.strategymode() != mode_ || another) setLanguage(strategy.strategymode());
}

std::string_view CodeEditor::shownText() const {
  const auto length = static_cast<std::size_t>(field_->SendScintilla(QsciScintillaBase::SCI_GETLENGTH));
  if (length == 0) return {};
  return {static_cast<const char*>(field_->SendScintillaPtrResult(QsciScintillaBase::SCI_GETCHARACTERPOINTER)), length};
}

void CodeEditor::takeScriptText() {
  int line = 0;
  int index = 0;
  field_->getCursorPosition(&line, &index);
  const int firstVisible = field_->firstVisibleLine();
  const bool readOnly = field_->isReadOnly();
  field_->setReadOnly(false);
  // One undoable step, so that the user can take back a text that came from elsewhere. The field
  // reads the text from the script itself, so the changes on the way write nothing back into it,
  // which would change the text under the reading.
  const std::string& text = strategy_->scriptcode();
  takingScript_ = true;
  field_->SendScintilla(QsciScintillaBase::SCI_BEGINUNDOACTION);
  field_->SendScintilla(QsciScintillaBase::SCI_TARGETWHOLEDOCUMENT);
  field_->SendScintilla(QsciScintillaBase::SCI_REPLACETARGET, static_cast<unsigned long>(text.size()), text.data());
  field_->SendScintilla(QsciScintillaBase::SCI_ENDUNDOACTION);
  takingScript_ = false;
  field_->setReadOnly(readOnly);
  const int lastLine = std::max(0, field_->lines() - 1);
  line = std::min(line, lastLine);
  QString lineText = field_->text(line);
  while (lineText.endsWith(QLatin1Char('\n')) || lineText.endsWith(QLatin1Char('\r'))) lineText.chop(1);
  field_->setCursorPosition(line, std::min(index, static_cast<int>(lineText.size())));
  field_->setFirstVisibleLine(std::min(firstVisible, lastLine));
}

void CodeEditor::setLanguage(StrategyMode mode) {
  mode_ = mode;
  language_ = codeLanguageOf(mode);
  QsciLexer* old = field_->lexer();
  QsciLexer* lexer = nullptr;
  QStringList words;
  if (language_ == CodeLanguage::Python) {
    lexer = new QsciLexerPython(field_);
    words = QString::fromLatin1(lexer->keywords(1)).split(QLatin1Char(' '), Qt::SkipEmptyParts);
  } else if (language_ == CodeLanguage::Formula) {
    lexer = new FormulaLexer(field_);
    for (auto w : code::kFormulaKeywords) words << QString::fromLatin1(w.data(), static_cast<int>(w.size()));
    for (auto w : code::kFormulaBuiltIns) words << QString::fromLatin1(w.data(), static_cast<int>(w.size()));
  }
  if (lexer) new WordCompletion(lexer, words);
  field_->setLexer(lexer);
  delete old;
  applyLook();

  // A new checker: results of the old one are stale, and the text is checked at once.
  analyzer_.reset();
  analyzer_ = options_.analyzerFactory(language_, *strategy_);
  ++generation_;
  analyzedRevision_.reset();
  issues_.clear();
  field_->markerDeleteAll(kIssueMarker);
  uncheckedNote_->hide();
  analyze();
}

void CodeEditor::onTextChanged() {
  ++textRevision_;
  // While the editor window owns the script, the field changes only by taking the script's text.
  // The script takes the text into the room it has already: a key in a long script allocates
  // nothing.
  if (!field_->isReadOnly() && !takingScript_) {
    const std::string_view text = shownText();
    strategy_->mutable_scriptcode()->assign(text.data(), text.size());
  }
  analysisTimer_->start();
}

void CodeEditor::analyze() {
  analysisTimer_->stop();
  if (!analyzer_) return;
  if (analyzedRevision_ == textRevision_) return;
  analyzedRevision_ = textRevision_;
  const std::uint64_t generation = ++generation_;
  QPointer<CodeEditor> self(this);
  // The checker answers on its own thread; the answer hops to the UI thread and finds out there
  // whether the editor still exists and still wants it. The checker's copy of the text is the one
  // copy a check needs.
  analyzer_->analyze(std::string(shownText()), [self, generation](std::optional<code::AnalysisResult> result) {
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [self, generation, result = std::move(result)]() mutable {
          if (self) self->applyResult(generation, std::move(result));
        },
        Qt::QueuedConnection);
  });
}

void CodeEditor::applyResult(std::uint64_t generation, std::optional<code::AnalysisResult> result) {
  const bool latest = generation == generation_;
  if (!latest || !result || analyzedRevision_ != textRevision_) {
    // When the latest request did not come through, the next check asks again.
    if (latest) analyzedRevision_.reset();
    emit analysisDropped();
    return;
  }
  const int lastLine = std::max(0, field_->lines() - 1);
  issues_ = std::move(result->issues);
  field_->markerDeleteAll(kIssueMarker);
  // A text the checker gave up on has no known issues: the marks of an earlier text would be
  // taken for this one's, so they go, and the user is told it was not checked.
  uncheckedNote_->setVisible(!result->checked);
  for (code::Issue& issue : issues_) {
    // A checker may place an issue before the first line or one past the end (an unexpected end
    // of the text); the mark goes on the nearest line.
    issue.line = std::clamp(issue.line, 0, lastLine);
    field_->markerAdd(issue.line, kIssueMarker);
  }
  emit analysisApplied();
}

QString CodeEditor::issueText(int line) const {
  QStringList messages;
  for (const code::Issue& issue : issues_) {
    const QString m = QString::fromStdString(issue.message);
    if (issue.line == line && !messages.contains(m)) messages << m;
  }
  return messages.join(QLatin1Char('\n'));
}

int CodeEditor::gutterWidth() const { return field_->marginWidth(0) + field_->marginWidth(1) + field_->marginWidth(2); }

void CodeEditor::applyLook() {
  const double size = controller_ ? controller_->fontSize() : CodeEditorController::kDefaultFontSize;
  const EditorTheme& theme = editorTheme(controller_ ? controller_->theme() : QString());

  QFont font(QStringLiteral("monospace"));
  font.setStyleHint(QFont::Monospace);
  font.setFixedPitch(true);
  font.setPointSizeF(pointsOf(std::max(1.0, size)));

  if (QsciLexer* lexer = field_->lexer()) {
    lexer->setDefaultFont(font);
    lexer->setDefaultColor(theme.foreground);
    lexer->setDefaultPaper(theme.background);
    for (int style = 0; style < 128; ++style) {
      if (lexer->description(style).isEmpty()) continue;
      const HighlightStyle s = theme.style(highlightClassOf(lexer, style));
      QFont styled = font;
      styled.setBold(s.bold);
      styled.setItalic(s.italic);
      lexer->setFont(styled, style);
      lexer->setColor(s.color, style);
      lexer->setPaper(s.background.isValid() ? s.background : theme.background, style);
    }
  } else {
    field_->setFont(font);
    field_->setColor(theme.foreground);
    field_->setPaper(theme.background);
  }

  field_->setCaretForegroundColor(theme.foreground);
  field_->setSelectionBackgroundColor(blend(theme.background, theme.foreground, 0.25));
  field_->setSelectionForegroundColor(theme.foreground);
  field_->setMatchedBraceBackgroundColor(blend(theme.background, theme.foreground, 0.2));
  field_->setMatchedBraceForegroundColor(theme.foreground);
  field_->setUnmatchedBraceForegroundColor(kIssueColor);
  field_->setMarginsFont(font);
  field_->setMarginsBackgroundColor(theme.background);
  field_->setMarginsForegroundColor(theme.style(QStringLiteral("comment")).color);
  field_->setFoldMarginColors(theme.background, theme.background);
  // The folding handles are the component's own markers, which its colour setters leave alone.
  for (unsigned long marker = QsciScintillaBase::SC_MARKNUM_FOLDEREND;
       marker <= QsciScintillaBase::SC_MARKNUM_FOLDEROPEN; ++marker) {
    field_->SendScintilla(QsciScintillaBase::SCI_MARKERSETFORE, marker, theme.background);
    field_->SendScintilla(QsciScintillaBase::SCI_MARKERSETBACK, marker, theme.style(QStringLiteral("comment")).color);
  }

  // Text lines are one and a half times the font size high.
  const int extra = static_cast<int>(std::lround(size * 0.25));
  field_->setExtraAscent(extra);
  field_->setExtraDescent(extra);

  // The gutter takes (size + 10) * 3 pixels: marks and folding handles a little wider than the
  // text, the line numbers the rest, or more when the numbers need it.
  const int gutter = static_cast<int>(std::lround((size + 10) * 3));
  const int symbol = static_cast<int>(std::lround(size)) + 4;
  field_->setMarginWidth(1, symbol);
  field_->setMarginWidth(2, symbol);
  numbersWidth_ = std::max(0, gutter - 2 * symbol);
  fitLineNumbers();

  readOnlyNote_->setStyleSheet(QStringLiteral("QLabel{background:%1;color:%2;}")
                                   .arg(blend(theme.background, theme.foreground, 0.12).name(),
                                        theme.style(QStringLiteral("comment")).color.name()));
  uncheckedNote_->setStyleSheet(QStringLiteral("QLabel{background:%1;color:%2;}")
                                    .arg(blend(theme.background, theme.foreground, 0.12).name(), kIssueColor.name()));
  keysHint_->setStyleSheet(readOnlyNote_->styleSheet());
}

void CodeEditor::fitLineNumbers() {
  // The widest number of the text must fit whole (a clipped 10000 would read 0000): the component
  // draws it 3 pixels from the margin's right edge; 2 more keep it off the left edge.
  constexpr long kNumberPadding = 3 + 2;
  const QByteArray widest(QByteArray::number(std::max(1, field_->lines())).size(), '9');
  const long needed = field_->SendScintilla(QsciScintillaBase::SCI_TEXTWIDTH, QsciScintillaBase::STYLE_LINENUMBER,
                                            widest.constData()) +
                      kNumberPadding;
  const int width = std::max(numbersWidth_, static_cast<int>(needed));
  if (field_->marginWidth(0) != width) field_->setMarginWidth(0, width);
}

void CodeEditor::applyReadOnly() {
  const bool inWindow = controller_ && controller_->windowStrategy() == strategy_;
  field_->setReadOnly(inWindow);
  readOnlyNote_->setVisible(inWindow);
}

void CodeEditor::bringCaretIntoView() {
  // Only the user's own moves: a text taken from elsewhere leaves the form where it is.
  if (!field_->hasFocus()) return;
  const long position = field_->SendScintilla(QsciScintillaBase::SCI_GETCURRENTPOS);
  const int line = static_cast<int>(
      field_->SendScintilla(QsciScintillaBase::SCI_LINEFROMPOSITION, static_cast<unsigned long>(position)));
  const int x = static_cast<int>(field_->SendScintilla(QsciScintillaBase::SCI_POINTXFROMPOSITION, 0UL, position));
  const int y = static_cast<int>(field_->SendScintilla(QsciScintillaBase::SCI_POINTYFROMPOSITION, 0UL, position));
  const int height = static_cast<int>(field_->SendScintilla(QsciScintillaBase::SCI_TEXTHEIGHT, line));
  const QPoint middle = field_->viewport()->mapTo(this, QPoint(x, y + height / 2));
  // The nearest view first, then the ones around it.
  for (QWidget* w = parentWidget(); w; w = w->parentWidget()) {
    auto* area = qobject_cast<QScrollArea*>(w);
    if (!area || !area->widget() || !area->widget()->isAncestorOf(this)) continue;
    const QPoint at = mapTo(area->widget(), middle);
    area->ensureVisible(at.x(), at.y(), 0, height);
  }
}

bool CodeEditor::handleKey(QKeyEvent* event) {
  // The text component would type the character of Ctrl and "=" or "-"; these keys are the font
  // size's, also when the size stays (held down, or already at the smallest size).
  if (!(event->modifiers() & Qt::ControlModifier)) return false;
  const bool larger = event->key() == Qt::Key_Equal;
  const bool smaller = event->key() == Qt::Key_Minus;
  if (!larger && !smaller) return false;
  // Holding a key down changes the size once.
  if (event->isAutoRepeat() || !controller_) return true;
  const double size = controller_->fontSize();
  if (larger) {
    controller_->setFontSize(size + 1);
  } else if (size > kMinFontSize) {
    controller_->setFontSize(size - 1);
  }
  return true;
}

bool CodeEditor::eventFilter(QObject* watched, QEvent* event) {
  if (watched == field_ && (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut)) {
    // The completion list takes the focus for a moment: the hint stays.
    if (static_cast<QFocusEvent*>(event)->reason() != Qt::PopupFocusReason)
      keysHint_->setVisible(event->type() == QEvent::FocusIn);
    return false;
  }
  if (watched == field_->viewport() && event->type() == QEvent::ToolTip) {
    auto* help = static_cast<QHelpEvent*>(event);
    QString text;
    if (help->pos().x() < gutterWidth()) {
      const long position = field_->SendScintilla(QsciScintillaBase::SCI_POSITIONFROMPOINT,
                                                  static_cast<unsigned long>(gutterWidth()), help->pos().y());
      const int line = static_cast<int>(
          field_->SendScintilla(QsciScintillaBase::SCI_LINEFROMPOSITION, static_cast<unsigned long>(position)));
      text = issueText(line);
    }
    if (text.isEmpty()) {
      QToolTip::hideText();
      event->ignore();
    } else {
      QToolTip::showText(help->globalPos(), text, field_->viewport());
    }
    return true;
  }
  return QWidget::eventFilter(watched, event);
}

}  // namespace velkan
