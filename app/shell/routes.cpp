#include "shell/routes.h"

#include <QLabel>
#include <QVBoxLayout>

#include "controllers/session.h"

namespace velkan {
namespace {

// Shown until the session's pages are plugged in: the app's name on an empty page.
QWidget* namePage(const QString& caption) {
  auto* page = new QWidget;
  auto* column = new QVBoxLayout(page);
  auto* name = new QLabel(QStringLiteral("Orbenta"));
  QFont f = name->font();
  f.setPixelSize(32);
  f.setBold(true);
  name->setFont(f);
  auto* note = new QLabel(caption);
  QPalette muted = note->palette();
  muted.setColor(QPalette::WindowText, muted.color(QPalette::PlaceholderText));
  note->setPalette(muted);
  column->addStretch();
  column->addWidget(name, 0, Qt::AlignHCenter);
  column->addWidget(note, 0, Qt::AlignHCenter);
  column->addStretch();
  return page;
}

}  // namespace

RootRoutes& rootRoutes() {
  static RootRoutes routes;
  return routes;
}

void installRoutes() {
  setSessionFactory([] { return std::make_unique<Session>(); });
  rootRoutes().loginPage = [] { return namePage(QStringLiteral("期货期权交易客户端")); };
  rootRoutes().homePage = [] { return namePage(QStringLiteral("首页")); };
}

}  // namespace velkan
