#pragma once
// The quote header at the top of the candlestick page: the newest price and its change, the
// day's high, low, volume and turnover, and on demand the day's other prices and, for an
// option, its pricing figures. Grey placeholders stand in for the texts until the first newest
// bar arrives; while the refresh fails the figures on screen are marked old.
//
//   column->addWidget(new CurrentInfo);   // reads the registered CandlestickChartController
//   setCurrentOptionSource([] { ... &detail->currentOption ... });   // by the quote detail group

#include <QLabel>
#include <QStringList>
#include <QToolButton>
#include <QWidget>
#include <functional>
#include <optional>

#include "framework/observable.h"
#include "goproto/quant/quote/quote.pb.h"
#include "goproto/quant/quote_stat/quote_stat.pb.h"

namespace velkan {

class CandlestickChartController;
class CellGrid;
class StaleMark;

// The option shown on the quote detail page, when that page is open and shows one; the quote
// detail group installs the source. Without a source (or when it gives none) the header has no
// option rows.
using CurrentOption = Rx<std::optional<goproto::quant::quote_stat::TQuoteInfo>>;
using CurrentOptionSource = std::function<const CurrentOption*()>;
void setCurrentOptionSource(CurrentOptionSource source);

// The change of `close` against the previous settlement in percent; not a number (shown as "--")
// when either price is none (the gateway's 0) or cannot be true.
double changePercent(double close, double preSettlement);
// "+1.23%" above 0, "0.00%" and "-0.40%" otherwise, "--" for a change not known.
QString changeText(double percent);

class CurrentInfo : public QWidget {
  Q_OBJECT
 public:
  static constexpr int kBlockWidth = 120;  // the high / low / volume / turnover block
  static constexpr int kToggleHeight = 22;
  static constexpr int kHelpTextSize = 12;

  explicit CurrentInfo(QWidget* parent = nullptr);

  bool expanded() const { return expanded_; }
  void setExpanded(bool expanded);
  // True while no newest bar has arrived: the texts are drawn as grey placeholders.
  bool placeholders() const;

  QLabel* price() const { return price_; }
  QLabel* change() const { return change_; }
  // "行情未更新" beside the change while the figures are the last that arrived before their refresh
  // failed (they are then drawn in the hint colour, as the quote lists draw theirs).
  StaleMark* staleMark() const { return stale_; }
  QToolButton* toggle() const { return toggle_; }
  // The four items of the first row and the expanded grid, as "label value" pairs in order.
  QList<std::pair<QString, QString>> items() const;
  // The "数据项说明" row with its help tip; none unless expanded with an option shown.
  QWidget* helpRow() const { return helpRow_; }

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  class Placeholders;
  void rebuild();
  void rebuildGrid(const goproto::quant::quote::BarInfo* bar, const goproto::quant::quote_stat::TQuoteInfo* option);
  // The texts the placeholders stand in for.
  QList<QLabel*> textLabels() const;

  CandlestickChartController& c_;
  bool expanded_ = false;
  Placeholders* placeholders_;
  QLabel* price_;
  QLabel* change_;
  StaleMark* stale_;
  QList<QPair<QLabel*, QLabel*>> headItems_;  // label, value
  QWidget* details_;                          // divider, grid, help row, divider
  CellGrid* grid_;
  QList<QPair<QLabel*, QLabel*>> gridItems_;
  QWidget* helpRow_ = nullptr;
  QToolButton* toggle_;
  QMetaObject::Connection optionWatch_;
};

}  // namespace velkan
