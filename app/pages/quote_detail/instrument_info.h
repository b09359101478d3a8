#pragma once
// The reference-data tab: the instrument's detail record as label/value cells and, for
// anything but an option with a known underlying, the margin of one lot worked out on a card.
// It reads the registered quote detail controller and loads nothing itself; empty until the
// detail record arrives, and saying so while the records failed to load.

#include <QPointer>
#include <QScrollArea>

#include "pages/quote_detail/instrument_info_texts.h"

class QGridLayout;
class QLabel;
class QVBoxLayout;

namespace velkan {

class QuoteDetailController;

// One label/value cell: the label in the hint colour takes one part of the width, the value two.
class InstrumentInfoItem : public QWidget {
  Q_OBJECT
 public:
  InstrumentInfoItem(const QString& label, const QString& value, QWidget* parent = nullptr);
  QString label() const;
  QString value() const;
  void setTexts(const QString& label, const QString& value);

 private:
  QLabel* label_;
  QLabel* value_;
};

class InstrumentInfo : public QScrollArea {
  Q_OBJECT
 public:
  explicit InstrumentInfo(QWidget* parent = nullptr);

  QList<InstrumentInfoItem*> cells() const;
  // The card's rows, label and value; empty while the card is not shown.
  std::vector<InfoCell> cardRows() const;

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  // Rewrites the texts in place, and builds the views again only when cells or the card come or go.
  void refresh();
  void rebuild(const std::vector<InfoCell>& cells, const std::vector<InfoCell>& card);
  void placeCells();

  QPointer<QuoteDetailController> controller_;
  QWidget* body_;
  QVBoxLayout* column_;
  QGridLayout* grid_ = nullptr;
  QList<InstrumentInfoItem*> cells_;
  QWidget* card_ = nullptr;
  std::vector<InfoCell> cardRows_;
  QList<QLabel*> cardValues_;
  int columns_ = 0;
  bool failedShown_ = false;  // the records failed to load, and no detail is shown
  bool rebuildQueued_ = false;
};

}  // namespace velkan
