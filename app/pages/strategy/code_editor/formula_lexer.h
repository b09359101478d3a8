#pragma once
// Highlighting of formula scripts in the code editor: the formula words, strings and comments;
// fold levels follow the bracket depth.

#include <Qsci/qscilexercustom.h>

namespace velkan {

class FormulaLexer : public QsciLexerCustom {
  Q_OBJECT
 public:
  enum Style { Default = 0, Keyword = 1, BuiltIn = 2, String = 3, Comment = 4 };

  explicit FormulaLexer(QObject* parent = nullptr);

  const char* language() const override { return "Formula"; }
  QString description(int style) const override;
  // Formula words are read without regard to case, so completion matches them the same way.
  bool caseSensitive() const override { return false; }
  void styleText(int start, int end) override;

  // The highlighting class whose theme colours a style takes.
  static QString highlightClass(int style);
};

}  // namespace velkan
