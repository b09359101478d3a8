#pragma once
// A window of its own with the home page on its navigator, the 交易 tab chosen, the tab's page a
// view of the test's inside the tab's navigation area (as the trade group wraps its tab), and a
// stand-in quote detail page that opens on the nearest navigator as the real one does: for tests
// of pages opened from a trading view while the window crosses the wide-window limit.
//
//   TradeTabWindow window([] { return new create_order::PositionList; });
//   window.resize(800);  ... press 查看行情 ...  window.resize(1400);
//   EXPECT_TRUE(window.inArea(window.detail()));

#include <QLabel>
#include <QPointer>
#include <QVBoxLayout>
#include <functional>
#include <memory>

#include "framework/page.h"
#include "pages/home/home_page.h"
#include "pages/home/page_group.h"
#include "pages/quote_detail/open_quote_detail.h"
#include "qt_app.h"
#include "user_input.h"
#include "widgets/nested_navigator.h"

namespace velkan::trade_test {

class TradeTabWindow {
 public:
  explicit TradeTabWindow(std::function<QWidget*()> content) : window_(std::make_unique<QWidget>()) {
    PageGroupPlugs::installed().homeTab(HomeTab::Trade, [this, content] {
      auto* tab = new Page;
      auto* column = new QVBoxLayout(tab);
      column->setContentsMargins(0, 0, 0, 0);
      column->addWidget(content());
      area_ = new RootNestedNavigator(tab);
      return area_.data();
    });
    previousHandler_ = setOpenQuoteDetailHandler(
        [this](QWidget* context, const goproto::quant::admin::InstrumentCodeInfo& instrument, const auto&, int) {
          auto* page = new QLabel(QString::fromStdString(instrument.instrumentid()));
          page->setObjectName(QStringLiteral("quoteDetailStandIn"));
          detail_ = page;
          to(context, page);
        });
    auto* column = new QVBoxLayout(window_.get());
    column->setContentsMargins(0, 0, 0, 0);
    nav_ = new Navigator;
    column->addWidget(nav_);
    home_ = new HomePage;
    nav_->push(home_);
    home_->controller()->index.set(static_cast<int>(HomeTab::Trade));
    window_->resize(1400, 900);
    test::showExposed(window_.get());
  }
  ~TradeTabWindow() {
    window_.reset();
    test::flushDeletes();
    setOpenQuoteDetailHandler(previousHandler_);
    PageGroupPlugs::installed().clear();
  }

  void resize(int width) {
    window_->resize(width, 900);
    test::processPending();
  }
  HomePage* home() const { return home_; }
  Navigator* navigator() const { return nav_; }
  RootNestedNavigator* area() const { return area_; }
  // The last page the quote detail handler opened.
  QWidget* detail() const { return detail_; }
  // `page` is shown inside the tab's area, beside the rail, with the home page on top of the window.
  bool inArea(QWidget* page) const {
    return area_ && area_->nested() && area_->nested()->navigator()->top() == page && nav_->top() == home_ &&
           home_->rail()->isVisible() && page->isVisible();
  }

 private:
  std::unique_ptr<QWidget> window_;
  Navigator* nav_ = nullptr;
  HomePage* home_ = nullptr;
  QPointer<RootNestedNavigator> area_;
  QPointer<QWidget> detail_;
  OpenQuoteDetailHandler previousHandler_;
};

}  // namespace velkan::trade_test
