/*
 * Offers completions by filtering a fixed word list against the typed prefix, following the
 * lexer's case rule; there are no call tips.
 */
#include "word_completion.h"

#include <Qsci/qscilexer.h>

namespace velkan {

WordCompletion::WordCompletion(QsciLexer* lexer, QStringList words)
    : QsciAbstractAPIs(lexer), words_(std::move(words)) {
  // Parented to the lexer so that it is deleted along with it.
  setParent(lexer);
  lexer->setAPIs(this);
}

void WordCompletion::updateAutoCompletionList(const QStringList& context, QStringList& list) {
  const QString prefix = context.isEmpty() ? QString() : context.last();
  // Nothing is offered before a character is typed, and words already in the list are not added
  // twice.
  if (prefix.isEmpty()) return;
  const Qt::CaseSensitivity cs = lexer()->caseSensitive() ? Qt::CaseSensitive : Qt::CaseInsensitive;
  for (const QString& word : words_) {
    if (word.startsWith(prefix, cs) && !list.contains(word)) list << word;
  }
}

QStringList WordCompletion::callTips(const QStringList&, int, QsciScintilla::CallTipsStyle, QList<int>&) { return {}; }

}  // namespace velkan
