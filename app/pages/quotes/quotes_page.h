#pragma once
// The quotes tab of the home page: tabs for the favourites, each top-level block and the
// options, a search button, and under each tab the store's list.
//
//   homeTab = new QuotesPage;    // registers (or finds) the quote store and starts it

#include <QPointer>
#include <QStackedWidget>
#include <QTabBar>
#include <QToolButton>

#include "framework/page.h"
#include "pages/quotes/quote_table.h"
#include "pages/quotes/quotes_controller.h"

class QAbstractButton;

namespace velkan {

// The favourites list: the column header, then one row per favourite (the header alone when
// there is none).
class FavoriteQuotesPage : public QWidget {
  Q_OBJECT
 public:
  explicit FavoriteQuotesPage(QuotesController* store, QWidget* parent = nullptr);
  QuoteTable* table() const { return table_; }

 private:
  QuoteTable* table_;
};

// One block's list: over the column header a strip of chips, one per child block, when the
// block has children; "暂无数据" in place of the rows when the list is empty. Without a block
// (the quote detail page's related list) there are no chips.
class BlockQuotes : public QWidget {
  Q_OBJECT
 public:
  explicit BlockQuotes(QuotesController* store, std::optional<goproto::quant::db_model::QuoteBlockInfo> block = {},
                       QWidget* parent = nullptr);
  QuoteTable* table() const { return table_; }
  // The chips, in child order; empty without children.
  const QList<QAbstractButton*>& chips() const { return chips_; }
  // The pinned part above the rows: 40 pixels, 84 with chips.
  int headerHeight() const;

 private:
  QPointer<QuotesController> store_;
  QuoteTable* table_;
  QWidget* chipStrip_ = nullptr;
  QList<QAbstractButton*> chips_;
};

class QuotesPage : public Page {
  Q_OBJECT
 public:
  explicit QuotesPage(QWidget* parent = nullptr);

  QuotesController* store() const { return store_; }
  QTabBar* tabBar() const { return tabs_; }
  QToolButton* searchButton() const { return search_; }
  QStackedWidget* body() const { return body_; }
  // The page under the selected tab.
  QWidget* currentTabPage() const { return body_->currentWidget(); }

 private:
  void rebuild();
  void openSearch();

  QPointer<QuotesController> store_;
  QTabBar* tabs_;
  QToolButton* search_;
  QStackedWidget* body_;
  QMetaObject::Connection tabConnection_;
};

}  // namespace velkan
