#pragma once
// The instrument search page: a query field for a top bar; the hits of the text (each can be
// made a favourite and chosen) or, with an empty field, the search history.
//
//   showQuotesSearch(this, false, [](auto) { ... });                  // browse: opens the detail page
//   showQuotesSearch(this, true, [](std::optional<InstrumentCodeInfo> chosen) { ... });  // pick one

#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QStackedWidget>
#include <QToolButton>
#include <functional>
#include <optional>

#include "framework/page.h"
#include "goproto/quant/admin/admin.pb.h"
#include "pages/quotes/quotes_controller.h"
#include "pages/quotes/quotes_search_controller.h"

Q_DECLARE_METATYPE(goproto::quant::admin::InstrumentCodeInfo)

namespace velkan {

// One hit: name over code, and a "自选" button that adds (+) or removes (−) the favourite. A tap,
// Space or Enter chooses it.
class SearchItem : public QFrame {
  Q_OBJECT
 public:
  SearchItem(const goproto::quant::admin::InstrumentCodeInfo& instrument, std::function<void()> action,
             QWidget* parent = nullptr);
  QPushButton* favoriteButton() const { return favorite_; }
  bool showsFavorite() const;
  const goproto::quant::admin::InstrumentCodeInfo& instrument() const { return instrument_; }

 private:
  void redraw();
  void toggleFavorite(std::function<void()> done);

  goproto::quant::admin::InstrumentCodeInfo instrument_;
  QPointer<QuotesController> store_;
  QPushButton* favorite_;
};

class QuotesSearch : public Page {
  Q_OBJECT
 public:
  explicit QuotesSearch(bool selectable = false, QWidget* parent = nullptr);

  QuotesSearchController* controller() const { return controller_; }
  QLineEdit* queryField() const { return query_; }
  bool selectable() const { return selectable_; }
  // The tiles of the hits on show, and the buttons of the history.
  QList<SearchItem*> resultTiles() const;
  QList<QPushButton*> historyButtons() const;
  QToolButton* clearHistoryButton() const { return clearHistory_; }
  QLabel* noResults() const { return noResults_; }
  bool showingHistory() const;

  // Notes the choice in the history; then hands it back (selectable) or opens it.
  void select(const goproto::quant::admin::InstrumentCodeInfo& instrument);

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void showEvent(QShowEvent* event) override;

 private:
  void onQuery(const QString& text);
  void buildResults();
  void buildHistory();
  void placeTiles();

  bool selectable_;
  QPointer<QuotesSearchController> controller_;
  QLineEdit* query_;
  QStackedWidget* body_;
  QWidget* historyPage_;
  QWidget* historyFlow_;
  QToolButton* clearHistory_;
  QWidget* resultsPage_;
  QWidget* scroller_;
  QWidget* grid_;
  QLabel* noResults_;
  QList<SearchItem*> tiles_;
};

// Opens the search page over `context`; `done` gets the chosen instrument (selectable mode) or
// none when the page closed without one.
void showQuotesSearch(QWidget* context, bool selectable,
                      std::function<void(const std::optional<goproto::quant::admin::InstrumentCodeInfo>&)> done);

}  // namespace velkan
