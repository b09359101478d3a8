#pragma once
// The trades tab: the chart's instrument tick by tick, newest first. Older ticks are paged in
// 200 at a time when the end of the list comes into view; newer ones are polled every second
// while the top of the list is in (or near) view and the tab is on screen.
//
//   auto* ticks = new TickList;   // the registered chart names the instrument; a switch of the
//                                 // registered quote detail controller starts it afresh

#include <QAbstractTableModel>
#include <QPointer>
#include <QWidget>
#include <functional>

#include "framework/gateway_return.h"
#include "framework/poll.h"
#include "pages/quote_detail/quote_chart.h"
#include "pages/quote_detail/tick_rules.h"

class QLabel;
class QTableView;

namespace velkan {

class TickListModel : public QAbstractTableModel {
  Q_OBJECT
 public:
  enum Column { time, price, volume, openInterest, kind, columnCount_ };

  explicit TickListModel(TickBook& book, QObject* parent = nullptr);
  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  bool canFetchMore(const QModelIndex& parent) const override;
  void fetchMore(const QModelIndex& parent) override;

  // Announce what the book did: rows added at the front or at the end, dropped at either end
  // (the book's window), or everything dropped.
  void rowsPrepended(std::size_t count);
  void rowsAppended(std::size_t count);
  void rowsDroppedAtFront(std::size_t count);
  void rowsDroppedAtEnd(std::size_t count);
  void cleared();

  // Asked for whenever the end of the list is in view and the book wants a page.
  std::function<void()> onFetchMore;

 private:
  // The book's row of view row `r`, or nullptr while the views still know a row the book dropped.
  const TickItem* row(int r) const;
  TickBook& book_;
  // The rows the views know of: book rows [offset_, offset_ + shown_) (offset_ is other than 0
  // only while the views are being told of a change at the front).
  std::ptrdiff_t offset_ = 0;
  std::size_t shown_ = 0;
};

class TickList : public QWidget {
  Q_OBJECT
 public:
  // `liveMs`: the live poll's interval; `window`: the most ticks held at once.
  explicit TickList(QWidget* parent = nullptr, int liveMs = 1000, std::size_t window = TickBook::kDefaultCapacity);

  // Drops every tick and starts again for the chart's (new) instrument.
  void restart();

  const TickBook& book() const { return book_; }
  QTableView* view() const { return view_; }
  QLabel* emptyLabel() const { return empty_; }
  bool live() const;

 protected:
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  void fetchPage();
  void poll();
  // The live poll runs while the tab is on screen, the first page has come and the first row
  // is within reach of the view's top.
  void updateLive();
  void updateEmpty();
  void restyle();

  QPointer<QuoteChart> chart_;
  TickBook book_;
  TickListModel* model_;
  QTableView* view_;
  QLabel* empty_;
  QWidget* header_;
  Poll* live_;
  int generation_ = 0;  // replies for an earlier instrument are dropped
  int liveFrom_ = 0;    // live replies asked before the newest ticks were dropped are too
  bool started_ = false;
  bool firstPageDone_ = false;
  bool pageFailed_ = false;  // the last page could not be loaded
  Reloads* reloads_ = new Reloads(this);
};

}  // namespace velkan
