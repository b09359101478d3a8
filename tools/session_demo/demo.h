#pragma once
// The session demo: the app's real root window against the in-process local gateway on a
// virtual display, driven through scenes that walk the pages and save screenshots
// (scripts/session-demo). Each page group adds one file under scenes/ with its scenes:
//
//   // scenes/quotes_scenes.cpp
//   namespace {
//   const velkan::demo::Scene quotes{300, "quotes", [](velkan::demo::Demo& d) {
//     d.homeTab(velkan::HomeTab::Quotes);               // what a tap on the tab does
//     d.waitFor([&] { return d.find<QuotesPage>() != nullptr; });
//     d.wideAndNarrow("quotes");                         // quotes-wide.png, quotes-narrow.png
//   }};
//   }
//
// Scenes run in the order of their numbers, once the demo user is logged in (the login scene
// is number 100); they start and should end on the home page. Steps reach the pages by calling
// what a tap calls, or by clicking widgets they find (QTest); they wait for conditions, never
// for fixed times, except for the short settling before a screenshot.

#include <QString>
#include <QWidget>
#include <functional>
#include <memory>
#include <string>

#include "pages/home/page_group.h"

namespace velkan::local_gateway {
class LocalGateway;
}

namespace velkan::demo {

class GlyphIconWatch;

class Demo {
 public:
  // From now on, a glyph icon on any page fails the scene that shows it (glyph_icons.h).
  Demo(QString outputDir, local_gateway::LocalGateway& gateway);
  ~Demo();

  // The app's root window, and what a page group finds in it.
  QWidget* window() const;
  template <class W>
  W* find() const {
    return window() ? window()->findChild<W*>() : nullptr;
  }
  // The first visible W in the window, or the newest one (the last made) when pages of one kind lie
  // on top of each other.
  template <class W>
  W* shown() const {
    if (!window()) return nullptr;
    for (W* w : window()->findChildren<W*>())
      if (w->isVisible()) return w;
    return nullptr;
  }
  template <class W>
  W* newestShown() const {
    if (!window()) return nullptr;
    const QList<W*> all = window()->findChildren<W*>();
    for (auto it = all.rbegin(); it != all.rend(); ++it)
      if ((*it)->isVisible()) return *it;
    return nullptr;
  }
  local_gateway::LocalGateway& gateway() const { return gateway_; }

  // Runs the event loop until `done` holds; false (and the scene fails) after `ms`.
  bool waitFor(const std::function<bool()>& done, int ms = 20000, const QString& what = {});
  // The window at the top left of the display, `width` by `height`.
  void resize(int width, int height);
  // Saves the window as <output>/<name>.png once painting has settled.
  void shot(const QString& name);
  // name-wide.png at 1400 by 900 and name-narrow.png at 800 by 900; the window stays wide after.
  void wideAndNarrow(const QString& name);
  // The page that `open` brings up in both themes at 800, 1400 and 1920 px wide (900 high): at
  // each width `open` runs (a change of width may have closed the page), the page is shot in the
  // light theme, the theme turns dark while the page stays on screen, and it is shot again:
  // name-<width>-light.png and name-<width>-dark.png. The theme the app had comes back after, and
  // the window is 1400 wide again. `open` returns false when the page did not show.
  void themesAndWidths(const QString& name, const std::function<bool()>& open);
  // Chooses a home tab as a tap on its destination does.
  void homeTab(HomeTab tab);
  // Marks the running scene failed; the demo goes on with the next one.
  void fail(const QString& why);

  int failures() const { return failures_; }
  void beginScene(const QString& name);

 private:
  void settle();

  QString out_;
  local_gateway::LocalGateway& gateway_;
  QString scene_;
  int failures_ = 0;
  std::unique_ptr<GlyphIconWatch> glyphs_;
};

// A named step of the demo; defining one at namespace scope registers it.
struct Scene {
  Scene(int order, std::string name, std::function<void(Demo&)> run);
};

// Every scene in its order.
void runScenes(Demo& demo);

// Starts `gateway` (the in-process local gateway) and the app against it, as a deployment points
// the app at its gateway. On failure says why on the standard error, after `tool`, and returns false.
bool startAppOnLocalGateway(local_gateway::LocalGateway& gateway, const char* tool);

// After the event loop has ended: the window and every controller go, as a logout drops them,
// so that a sanitized run's leak check at exit reports only what was really lost.
void endSession();

}  // namespace velkan::demo
