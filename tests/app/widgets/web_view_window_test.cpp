// The web-view window against pages served on loopback: a page the server does not give says so
// in the window, with its address and in the web engine's words, never the engine's raw markup.
#include "widgets/web_view_window.h"

#include <gtest/gtest.h>

#include <QLocale>
#include <QPointer>

#include "local_gateway/http_responder.h"
#include "qt_app.h"

namespace velkan {
namespace {

TEST(WebViewWindow, APageThatCannotLoadSaysWhichAndWhy) {
  test::app();
  // As the app starts: the engine takes its language from here when it first starts.
  QLocale::setDefault(QLocale(QLocale::Chinese, QLocale::China));
  local_gateway::HttpResponder http;
  ASSERT_TRUE(http.start());
  http.route("/broken", [](const local_gateway::HttpRequest&) { return local_gateway::HttpReply{.status = 500}; });
  const QString missing = QString::fromStdString(http.url("/help/missing"));
  struct Case {
    QString url;
    QString text;
  };
  const Case cases[] = {
      {missing, QStringLiteral("页面无法加载：找不到与以下网址对应的网页：") + missing},
      {QString::fromStdString(http.url("/broken")), QStringLiteral("页面无法加载：127.0.0.1 目前无法处理此请求。")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.url.toStdString());
    QPointer<WebViewWindow> window = new WebViewWindow(QStringLiteral("帮助中心"), QUrl(c.url));
    window->show();
    ASSERT_TRUE(test::waitUntil([&] { return window->fallbackShown(); }, 30000));
    EXPECT_EQ(window->fallbackText().toStdString(), c.text.toStdString());
    window->close();
    ASSERT_TRUE(test::waitUntil([&] { return window.isNull(); }, 10000));
  }
}

}  // namespace
}  // namespace velkan
