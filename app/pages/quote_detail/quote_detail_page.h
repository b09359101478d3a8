#pragma once
// The page of one instrument: its chart, the underlying strip of an option, the content tabs
// (概览, 成交, 关联, 资料) and the trading and strategy panels, beside the chart in the wide
// layout and in a sheet over a bottom bar in the narrow one. Opened from the option board it
// steps through that side's options.
//
//   to(context, new QuoteDetailPage(instrument));                        // from a list
//   to(context, new QuoteDetailPage(instrument, boardSide, true, 2));    // option board, 测试器
//
// The page registers the chart controller and then the quote detail controller (kept when
// already registered: a page opened from the strip works on the outer page's), and removes both
// when it closes if it owns them.

#include <QPointer>
#include <QVariantAnimation>
#include <vector>

#include "framework/page.h"
#include "goproto/quant/admin/admin.pb.h"
#include "goproto/quant/quote_stat/quote_stat.pb.h"
#include "pages/quote_detail/quote_chart.h"
#include "pages/quote_detail/quote_detail_controller.h"
#include "pages/quotes/quotes_controller.h"
#include "widgets/draggable_sheet.h"

class QLabel;
class QScrollArea;
class QSplitter;
class QStackedWidget;
class QTabBar;
class QToolButton;
class QVBoxLayout;

namespace velkan {

class Panels;
class TargetInstrumentInfo;

class QuoteDetailPage : public Page {
  Q_OBJECT
 public:
  QuoteDetailPage(goproto::quant::admin::InstrumentCodeInfo instrument,
                  std::vector<goproto::quant::quote_stat::TQuoteInfo> options = {}, bool ownsControllers = true,
                  int panelIndex = 0, QWidget* parent = nullptr);
  ~QuoteDetailPage() override;

  // Shows the `instrument` the page was opened with.
  void init();
  // Shows `instrument` (again, after the underlying's page: what the page showed before).
  void init(const goproto::quant::admin::InstrumentCodeInfo& instrument);
  void prevOption();
  void nextOption();
  // Opens the panel sheet on a panel (narrow layout).
  void openPanelSheet(int index);
  void showBottomSheet(QWidget* content);
  void closeSheet();
  // Closes an open sheet; else puts the quote lists back and closes the page.
  void back();

  const goproto::quant::admin::InstrumentCodeInfo& currentInstrument() const { return current_; }
  QuoteDetailController* controller() const { return controller_; }
  QuoteChart* chart() const { return chart_; }
  bool wide() const { return wide_; }
  QTabBar* contentTabs() const { return tabs_; }
  QStackedWidget* contentStack() const { return stack_; }
  QScrollArea* content() const { return scroll_; }
  DraggableSheet* sheet() const { return sheet_; }
  Panels* sidePanels() const { return side_; }
  QWidget* bottomBar() const { return bottomBar_; }
  // True while the bottom bar is (or is moving) out of view.
  bool bottomBarAway() const { return barAway_; }
  QToolButton* prevButton() const { return prev_; }
  QToolButton* nextButton() const { return next_; }
  QToolButton* favoriteButton() const { return star_; }
  QLabel* nameLabel() const { return name_; }
  QLabel* codeLabel() const { return code_; }
  TargetInstrumentInfo* strip() const { return strip_; }

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void showEvent(QShowEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  QWidget* buildAppBar();
  QWidget* buildBottomBar();
  void applyLayout();
  void stepOption(int delta);
  // Shows another instrument with the chart and order entry on it.
  void switchTo(const goproto::quant::admin::InstrumentCodeInfo& code);
  void openUnderlying();
  void updateTitle();
  void updateStar();
  // Shows the underlying strip while the instrument has an underlying, or may have one.
  void updateStrip();
  // Whether the opener knew the instrument shown for an option, which has an underlying.
  bool stripExpected() const;
  // The chart's height and the tab views' for the view's height.
  void fitFirstScreen();
  void placeBottomBar(bool animate);
  // The panels of the open sheet, taken out of it (nullptr without a sheet).
  Panels* takePanelsFromSheet();
  // Whether the user is in the middle of something in the panels.
  static bool panelBusy(const Panels* panels);
  void routeWheel();
  void restyle();
  // The instrument on show: the loaded record's, else the one the page was given when the
  // chart still shows it, else the chart's codes.
  goproto::quant::admin::InstrumentCodeInfo shownInstrument() const;

  goproto::quant::admin::InstrumentCodeInfo instrument_;
  std::vector<goproto::quant::quote_stat::TQuoteInfo> options_;
  bool ownsControllers_;
  int panelIndex_;
  goproto::quant::admin::InstrumentCodeInfo current_;

  QPointer<QuotesController> store_;
  QPointer<QuoteChart> chart_;
  QPointer<QuoteDetailController> controller_;

  QVBoxLayout* root_;
  QWidget* main_;
  QSplitter* splitter_ = nullptr;
  Panels* side_ = nullptr;
  // The side pane's panels, kept as they were after the window narrowed until a sheet shows them.
  QPointer<Panels> kept_;
  QWidget* bottomBar_ = nullptr;
  QPointer<DraggableSheet> sheet_;
  QVariantAnimation* barSlide_;
  bool barAway_ = false;
  bool wide_ = false;
  bool laidOut_ = false;

  QToolButton* back_;
  QToolButton* prev_ = nullptr;
  QToolButton* next_ = nullptr;
  QToolButton* star_;
  QLabel* name_;
  QLabel* code_;
  QScrollArea* scroll_;
  QVBoxLayout* contentColumn_;
  QPointer<QWidget> chartView_;
  TargetInstrumentInfo* strip_ = nullptr;
  QTabBar* tabs_;
  QStackedWidget* stack_;
  QWidget* blank_;
};

// The rule of opening an instrument: with a detail page open, order entry (when there is one)
// or the open page switches to it; else a new detail page is pushed.
void openQuoteDetailPage(QWidget* context, const goproto::quant::admin::InstrumentCodeInfo& instrument,
                         const std::vector<goproto::quant::quote_stat::TQuoteInfo>& options, int panelIndex);

}  // namespace velkan
