// The option board: the 期权 tab of the quotes page on an index variety and on an ETF variety,
// and the variety picker as a dialog and as a bottom sheet.
#include <QTabBar>
#include <QTest>

#include "pages/quotes/option/option_select_modal.h"
#include "pages/quotes/option/options_home.h"
#include "pages/quotes/quotes_page.h"
#include "session_demo/demo.h"

namespace velkan::demo {
namespace {

using options::OptionsController;
using options::OptionSelectModal;
using options::OptionsHome;

// The board of the chosen underlying is in, priced at its bar, and the rows are laid out.
bool boardShown(OptionsController* c) {
  return c && !c->loading() && !c->board().rows.empty() && c->barInfo().close() != 0 &&
         c->pricedAt() == c->barInfo().close() && !c->atTheMoney().instrumentid().empty();
}

// The picker on show; a closed one lingers hidden until it is deleted.
OptionSelectModal* shownPicker(Demo& d) {
  if (!d.window()) return nullptr;
  for (OptionSelectModal* picker : d.window()->findChildren<OptionSelectModal*>())
    if (picker->isVisible()) return picker;
  return nullptr;
}

// Opens the picker as the variety button does and taps the variety of `productClass`.
bool pick(Demo& d, OptionsHome* home, const char* productClass, const QString& shotName) {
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
               d.waitFor([&] { return c->currentVariety().productclass() == productClass && boardShown(c); }, 30000,
                         "the chosen variety's board did not show");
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
      if (!d.waitFor([&] { return d.find<OptionsHome>() && d.find<OptionsHome>()->isVisible(); }, 30000,
                     "the option board did not show"))
        return;
      OptionsHome* home = d.find<OptionsHome>();
      if (!d.waitFor([&] { return boardShown(home->controller()); }, 30000, "the first board did not load")) return;

      d.resize(1400, 900);
      if (!pick(d, home, "6", QStringLiteral("option-picker-wide"))) return;
      d.wideAndNarrow(QStringLiteral("option-board-index"));
      d.resize(800, 900);
      if (!pick(d, home, "7", QStringLiteral("option-picker-narrow"))) return;
      d.wideAndNarrow(QStringLiteral("option-board-etf"));
      quotes->tabBar()->setCurrentIndex(0);
    }};

}  // namespace
}  // namespace velkan::demo
