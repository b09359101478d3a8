#pragma once
// Word completion from a fixed list: the keywords of the editor's language. The list is matched
// in place as the user types, so no preparation runs behind the editor's back.

#include <Qsci/qsciabstractapis.h>

#include <QStringList>

namespace velkan {

class WordCompletion : public QsciAbstractAPIs {
  Q_OBJECT
 public:
  // Installs itself on `lexer`, which owns it; words match the typed prefix without regard to case
  // when the language ignores case.
  WordCompletion(QsciLexer* lexer, QStringList words);

  const QStringList& words() const { return words_; }
  // The words that begin with the word being typed (the last of `context`).
  void updateAutoCompletionList(const QStringList& context, QStringList& list) override;
  QStringList callTips(const QStringList& context, int commas, QsciScintilla::CallTipsStyle style,
                       QList<int>& shifts) override;

 private:
  QStringList words_;
};

}  // namespace velkan
