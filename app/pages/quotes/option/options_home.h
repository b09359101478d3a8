#pragma once
// The 期权 tab of the quotes page: the variety and underlying strip, the board, and the bar of
// underlyings. The board's controller is registered by the first tab and stays registered, so
// coming back to the tab shows the variety and underlying left there; the refresh runs while
// the tab is shown and stops when it is disposed.
//
//   quotesBody->addWidget(new velkan::options::OptionsTab);   // builds OptionsHome when first shown

#include <QPointer>

#include "framework/page.h"
#include "pages/quotes/option/instruments_bar.h"
#include "pages/quotes/option/option_info.h"
#include "pages/quotes/option/option_quotes.h"
#include "pages/quotes/option/options_controller.h"

namespace velkan::options {

class OptionsHome : public Page {
  Q_OBJECT
 public:
  explicit OptionsHome(QWidget* parent = nullptr);

  OptionsController* controller() const { return c_; }
  OptionInfo* info() const { return info_; }
  OptionQuotes* quotes() const { return quotes_; }
  InstrumentsBar* instruments() const { return instruments_; }

 private:
  QPointer<OptionsController> c_;
  OptionInfo* info_;
  OptionQuotes* quotes_;
  InstrumentsBar* instruments_;
};

// The 期权 tab's place among the quotes page's tabs. The board is built the first time the tab is
// shown: its controller starts loading as it is created, which a user who never opens the tab
// should not pay for.
class OptionsTab : public QWidget {
  Q_OBJECT
 public:
  explicit OptionsTab(QWidget* parent = nullptr);
  // Nothing until the tab was shown.
  OptionsHome* home() const { return home_; }

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  OptionsHome* home_ = nullptr;
};

}  // namespace velkan::options
