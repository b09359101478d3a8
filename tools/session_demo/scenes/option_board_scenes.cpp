// The option board: the 期权 tab of the quotes page on an index variety and on an ETF variety,
// and the variety picker as a dialog and as a bottom sheet.
#include <QStackedWidget>
#include <QTabBar>
#include <QTest>

#include "pages/quotes/option/option_select_modal.h"
#include "pages/quotes/option/options_home.h"
#include "pages/quotes/quotes_page.h"
#include "session_demo/demo.h"
#include "widgets/skeleton.h"

namespace velkan::demo {
namespace {

using options::OptionQuotes;
using options::OptionsController;
using options::OptionSelectModal;
using options::OptionsHome;

// The board on screen is the chosen variety's: its underlying's board is in and laid out (not
// under its loading placeholder), priced at the underlying's bar, with the row at the money among
// its rows. Right after a choice the previous variety's board is still in, priced and marked.
bool boardShown(OptionsHome* home) {
  OptionsController* c = home ? home->controller() : nullptr;
  if (!c || !home->isVisible() || c->loading() || c->board().rows.empty()) return false;
  const auto& underlying = c->currentUnderlying();
  const OptionQuotes* rows = home->quotes();
  return underlying.productid() == c->currentVariety().productid() &&
         c->board().quote.calllist(0).underlyinginstrumentid() == underlying.instrumentid() &&
         c->barInfo().close() != 0 && c->pricedAt() == c->barInfo().close() &&
         options::rowOfCall(c->board(), c->atTheMoney().instrumentid()) >= 0 &&
         rows->body()->currentWidget() == rows->skeleton() && !rows->skeleton()->loading();
}

// The picker on show; a closed one lingers hidden until it is deleted.
OptionSelectModal* shownPicker(Demo& d) {
  if (!d.window()) return nullptr;
  for (OptionSelectModal* picker : d.window()->findChildren<OptionSelectModal*>())
    if (picker->isVisible()) return picker;
  return nullptr;
}

// Opens the picker as the variety button of the board on screen does and taps the variety of
// `productClass`.
bool pick(Demo& d, const char* productClass, const QString& shotName) {
  OptionsHome* home = d.shown<OptionsHome>();
  if (!home) {
    d.fail(QStringLiteral("no option board on screen"));
    return false;
  }
  home->info()->openPicker();
  if (!d.waitFor([&] { return shownPicker(d); }, 20000, "the variety picker did not open")) return false;
  d.shot(shotName);
  OptionsController* c = home->controller();
  for (const auto& [exchange, varieties] : c->varieties())
    for (const auto& v : varieties)
      if (v.productclass() == productClass) {
        QPushButton* button = shownPicker(d)->button(QString::fromStdString(v.varietyname()));
        if (!button) break;
        QTest::mouseClick(button, Qt::LeftButton);
        return d.waitFor([&] { return !shownPicker(d); }, 20000, "the picker stayed open") &&
               d.waitFor(
                   [&] {
                     OptionsHome* shown = d.shown<OptionsHome>();
                     return shown && shown->controller()->currentVariety().productclass() == productClass &&
                            boardShown(shown);
                   },
                   30000, "the chosen variety's board did not show");
      }
  d.fail(QStringLiteral("no variety of class ") + productClass);
  return false;
}

const Scene optionBoard{
    320, "option-board", [](Demo& d) {
      d.homeTab(HomeTab::Quotes);
      if (!d.waitFor([&] { return d.find<QuotesPage>() != nullptr; }, 30000, "the quotes page is not shown")) return;
      QuotesPage* quotes = d.find<QuotesPage>();
      if (!d.waitFor([&] { return quotes->tabBar()->count() > 1; }, 30000, "the quotes page has no tabs")) return;
      const int optionTab = quotes->tabBar()->count() - 1;
      if (quotes->tabBar()->tabText(optionTab) != QStringLiteral("期权")) return d.fail(QStringLiteral("no 期权 tab"));
      quotes->tabBar()->setCurrentIndex(optionTab);
      if (!d.waitFor([&] { return boardShown(d.shown<OptionsHome>()); }, 30000, "the first board did not show")) return;

      d.resize(1400, 900);
      if (!pick(d, "6", QStringLiteral("option-picker-wide"))) return;
      d.wideAndNarrow(QStringLiteral("option-board-index"));
      d.resize(800, 900);
      if (!pick(d, "7", QStringLiteral("option-picker-narrow"))) return;
      d.wideAndNarrow(QStringLiteral("option-board-etf"));
      quotes->tabBar()->setCurrentIndex(0);
    }};

}  // namespace
}  // namespace velkan::demo
