// The quotes tab: the favourites, a block with child-block chips, and the instrument search with
// its hits and its history.
#include <QCoreApplication>
#include <QInputMethodEvent>
#include <QTest>

#include "pages/quote_detail/open_quote_detail.h"
#include "pages/quotes/quotes_page.h"
#include "pages/quotes/quotes_search.h"
#include "session_demo/demo.h"

namespace velkan::demo {
namespace {

QuotesPage* quotesPage(Demo& d) {
  d.homeTab(HomeTab::Quotes);
  if (!d.waitFor([&] { return d.find<QuotesPage>() != nullptr; }, 20000, "the quotes page did not show"))
    return nullptr;
  return d.find<QuotesPage>();
}

// The list on show has rows, and the bars of them have come in.
bool listFilled(QuotesPage* page) {
  auto* store = page->store();
  return store && !store->rows().empty() && !store->bars.empty();
}

const Scene favourites{
    300, "quotes", [](Demo& d) {
      QuotesPage* page = quotesPage(d);
      if (!page) return;
      if (!d.waitFor([&] { return page->tabBar()->count() > 2 && listFilled(page); }, 20000,
                     "the favourites did not fill"))
        return;
      d.wideAndNarrow("quotes-favourites");

      // The first block whose list shows chips for its children, chosen as a tap on its tab does.
      int withChips = -1;
      for (int i = 0; i < page->body()->count() && withChips < 0; ++i)
        if (auto* block = qobject_cast<BlockQuotes*>(page->body()->widget(i)); block && !block->chips().isEmpty())
          withChips = i;
      if (withChips < 0) return d.fail(QStringLiteral("no block has child blocks"));
      page->tabBar()->setCurrentIndex(withChips);
      auto* block = qobject_cast<BlockQuotes*>(page->currentTabPage());
      if (!d.waitFor([&] { return listFilled(page) && block->table()->quoteModel()->rowCount() > 0; }, 20000,
                     "the block's list did not fill"))
        return;
      d.wideAndNarrow("quotes-block");
      page->tabBar()->setCurrentIndex(0);
    }};

const Scene search{
    310, "quotes-search", [](Demo& d) {
      QuotesPage* page = quotesPage(d);
      if (!page) return;
      QTest::mouseClick(page->searchButton(), Qt::LeftButton);
      if (!d.waitFor([&] { return d.find<QuotesSearch>() != nullptr; }, 20000, "the search did not open")) return;
      QuotesSearch* searchPage = d.find<QuotesSearch>();

      // Two choices make a history; the detail page they would open is not part of this group, so
      // the choices only note the instrument here (the detail group's scenes open it).
      struct Quiet {
        OpenQuoteDetailHandler opener =
            setOpenQuoteDetailHandler([](QWidget*, const goproto::quant::admin::InstrumentCodeInfo&,
                                         const std::vector<goproto::quant::quote_stat::TQuoteInfo>&, int) {});
        ~Quiet() { setOpenQuoteDetailHandler(opener); }
      } quiet;
      for (const char* text : {"螺纹", "豆粕"}) {
        searchPage->queryField()->clear();
        // Chinese arrives from the input method as committed text.
        QInputMethodEvent typed;
        typed.setCommitString(QString::fromUtf8(text));
        QCoreApplication::sendEvent(searchPage->queryField(), &typed);
        // The hits of this text, not those of the one before, which stay until replaced.
        if (!d.waitFor(
                [&] { return searchPage->controller()->lastQuery == text && !searchPage->resultTiles().isEmpty(); },
                20000, QStringLiteral("no hits for %1").arg(QString::fromUtf8(text))))
          return;
        searchPage->select(searchPage->resultTiles().first()->instrument());
      }
      d.wideAndNarrow("quotes-search");

      searchPage->queryField()->clear();
      if (!d.waitFor([&] { return searchPage->showingHistory() && searchPage->historyButtons().size() >= 2; }, 20000,
                     "the history did not show"))
        return;
      d.wideAndNarrow("quotes-search-history");
      pop(searchPage);
      d.waitFor([&] { return d.find<QuotesSearch>() == nullptr || !d.find<QuotesSearch>()->isVisible(); }, 20000,
                "the search did not close");
    }};

}  // namespace
}  // namespace velkan::demo
