#include "session_demo/demo.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEvent>
#include <QPixmap>
#include <QScreen>
#include <algorithm>
#include <exception>
#include <iostream>
#include <string>
#include <vector>

#include "controllers/theme_controller.h"
#include "framework/registry.h"
#include "framework/root.h"
#include "local_gateway/local_gateway.h"
#include "pages/home/home_page.h"
#include "session_demo/glyph_icons.h"
#include "shell/startup.h"

namespace velkan::demo {
namespace {

struct Entry {
  int order;
  std::string name;
  std::function<void(Demo&)> run;
};

std::vector<Entry>& scenes() {
  static std::vector<Entry> list;
  return list;
}

void pump(int ms) {
  QElapsedTimer t;
  t.start();
  while (t.elapsed() < ms) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
}

}  // namespace

Scene::Scene(int order, std::string name, std::function<void(Demo&)> run) {
  scenes().push_back({order, std::move(name), std::move(run)});
}

void runScenes(Demo& demo) {
  auto list = scenes();
  std::stable_sort(list.begin(), list.end(), [](const Entry& a, const Entry& b) {
    return a.order != b.order ? a.order < b.order : a.name < b.name;
  });
  for (const Entry& e : list) {
    demo.beginScene(QString::fromStdString(e.name));
    std::cout << "session-demo: scene " << e.name << std::endl;
    e.run(demo);
  }
}

bool startAppOnLocalGateway(local_gateway::LocalGateway& gateway, const char* tool) {
  std::string error;
  if (!gateway.start(&error)) {
    std::cerr << tool << ": the local gateway did not start: " << error << std::endl;
    return false;
  }
  // The app's own way to a gateway of the deployment's choosing.
  qputenv("VELKAN_GATEWAY", QByteArray::fromStdString(gateway.endpoint()));
  try {
    startApp();
  } catch (const std::exception& e) {
    std::cerr << tool << ": the app did not start: " << e.what() << std::endl;
    return false;
  }
  return true;
}

void endSession() {
  // The window was closed (deleted on close) by the last step; its deletion is still queued.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  delete rootWindow();
  Registry::reset();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

Demo::Demo(QString outputDir, local_gateway::LocalGateway& gateway)
    : out_(std::move(outputDir)),
      gateway_(gateway),
      glyphs_(std::make_unique<GlyphIconWatch>([this](const QString& what) { fail(what); })) {
  QDir().mkpath(out_);
}

Demo::~Demo() = default;

QWidget* Demo::window() const { return rootWindow(); }

bool Demo::waitFor(const std::function<bool()>& done, int ms, const QString& what) {
  QElapsedTimer t;
  t.start();
  while (!done()) {
    if (t.elapsed() > ms) {
      fail(what.isEmpty() ? QStringLiteral("a condition did not come true in time") : what);
      return false;
    }
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    // The scenes all run inside one timer callback, so processEvents never deletes what a step
    // disposed itself (a page it popped): Qt holds those deletions until control is back in the
    // event loop, which only happens after the last scene. Run them here, as a test's wait does.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
  return true;
}

void Demo::resize(int width, int height) {
  QWidget* w = window();
  if (!w) return fail(QStringLiteral("no root window"));
  w->move(0, 0);
  w->resize(width, height);
  waitFor([&] { return w->size() == QSize(width, height); }, 5000, QStringLiteral("the window did not take its size"));
}

void Demo::settle() {
  // Layouts, fades and slides (200 ms in the app) end before the picture is taken.
  pump(400);
}

void Demo::shot(const QString& name) {
  QWidget* w = window();
  if (!w) return fail(QStringLiteral("no root window"));
  settle();
  // The screen's pixels show what the user sees (dialogs and toasts included); without a
  // screen to read, the window paints itself.
  QPixmap picture;
  if (QScreen* screen = w->screen())
    picture = screen->grabWindow(0, w->x(), w->y(), w->frameGeometry().width(), w->frameGeometry().height());
  if (picture.isNull()) picture = w->grab();
  const QString path = QDir(out_).filePath(name + QStringLiteral(".png"));
  if (!picture.save(path)) return fail(QStringLiteral("cannot write ") + path);
  std::cout << "saved " << path.toStdString() << std::endl;
}

void Demo::wideAndNarrow(const QString& name) {
  resize(1400, 900);
  shot(name + QStringLiteral("-wide"));
  resize(800, 900);
  shot(name + QStringLiteral("-narrow"));
  resize(1400, 900);
}

void Demo::themesAndWidths(const QString& name, const std::function<bool()>& open) {
  auto* theme = Registry::findOrNull<ThemeController>();
  if (!theme) return fail(QStringLiteral("no theme controller"));
  const ThemeMode before = theme->themeMode();
  for (const int width : {800, 1400, 1920}) {
    theme->updateDarkMode(false);
    resize(width, 900);
    if (!open()) continue;
    const QString shotName = QStringLiteral("%1-%2-").arg(name).arg(width);
    shot(shotName + QStringLiteral("light"));
    // Switched while the page is on screen, as the user does on 主题.
    theme->updateDarkMode(true);
    shot(shotName + QStringLiteral("dark"));
  }
  if (before == ThemeMode::System)
    theme->updateFollowSystem(true);
  else
    theme->updateDarkMode(before == ThemeMode::Dark);
  resize(1400, 900);
}

void Demo::homeTab(HomeTab tab) {
  auto* home = find<HomePage>();
  if (!home) return fail(QStringLiteral("the home page is not shown"));
  home->controller()->index.set(static_cast<int>(tab));
}

void Demo::fail(const QString& why) {
  ++failures_;
  std::cerr << "session-demo: scene " << scene_.toStdString() << " failed: " << why.toStdString() << std::endl;
}

void Demo::beginScene(const QString& name) { scene_ = name; }

}  // namespace velkan::demo
