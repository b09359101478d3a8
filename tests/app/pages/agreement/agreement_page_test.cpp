/*
 * Tests AgreementPage: the shipped HTML copy of each legal document, the optional fetch of a web
 * copy from a configured base URL, the loading flag, the web timeout, the page's styling and which
 * links it opens. CannedServer stands in for the web site, answering each HTTP request with a
 * fixed status, content type and body and keeping each request line, so a test decides exactly
 * what the fetch receives. The fixture builds the application before each test and clears the
 * legal base URL after it, so one test's server address does not reach the next.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <memory>

#include "pages/agreement/agreement_page.h"
#include "qt_app.h"

using velkan::AgreementPage;

namespace {

// Answers every HTTP request with one canned reply.
class CannedServer : public QObject {
 public:
  // Public so a test sets them after construction and before the page makes its request; requests
  // keeps only the request line of each.
  QByteArray status = "200 OK";
  QByteArray contentType = "text/html; charset=utf-8";
  QByteArray body;
  QList<QByteArray> requests;

  // Port 0 lets the system pick a free port, which base() then reports.
  CannedServer() {
    server_.listen(QHostAddress::LocalHost, 0);
    connect(&server_, &QTcpServer::newConnection, this, [this] {
      while (QTcpSocket* s = server_.nextPendingConnection()) {
        connect(s, &QTcpSocket::readyRead, s, [this, s] {
          buffer_ += s->readAll();
          // Waits for the blank line that ends the headers; a request body is not read.
          if (!buffer_.contains("\r\n\r\n")) return;
          requests << buffer_.left(buffer_.indexOf("\r\n"));
          buffer_.clear();
          // Content-Length comes from body.size(), so for an empty body it is 0 and the page
          // receives a complete, empty reply.
          s->write("HTTP/1.1 " + status + "\r\nContent-Type: " + contentType +
                   "\r\nConnection: close\r\nContent-Length: " + QByteArray::number(body.size()) + "\r\n\r\n" + body);
          s->disconnectFromHost();
        });
      }
    });
  }
  QString base() const { return QStringLiteral("http://127.0.0.1:%1").arg(server_.serverPort()); }

 private:
  QTcpServer server_;
  QByteArray buffer_;
};

const QString kWebText = QStringLiteral("网站上的新版本");

struct Case {
  const char* name;
  QByteArray status;
  QByteArray contentType;
  QByteArray body;
  // Whether the web body should end up in the page instead of the shipped text.
  bool replaces;
};

class AgreementPageTest : public ::testing::Test {
 protected:
  void SetUp() override { velkan::test::app(); }
  void TearDown() override { velkan::setLegalBaseUrl({}); }
};

}  // namespace

TEST_F(AgreementPageTest, EveryShippedDocumentIsThereWithItsTitle) {
  // With no base URL there is no fetch, so the page stops loading at once and already holds the
  // shipped document.
  velkan::setLegalBaseUrl({});
  for (const char* file :
       {"服务协议.html", "隐私政策.html", "免责声明.html", "个人信息收集清单.html", "第三方 SDK 目录.html",
        "电子交易风险揭示书.html", "导入外部策略的风险声明.html", "AI 策略使用风险声明.html"}) {
    AgreementPage page(QString::fromUtf8(file), QStringLiteral("t"));
    EXPECT_FALSE(page.loading()) << file << ": no web site configured, nothing to wait for";
    EXPECT_TRUE(page.html().contains("<h2>")) << file;
  }
}

TEST_F(AgreementPageTest, WebCopyReplacesTheShippedOneOnlyWhenItIsAnHtmlPage) {
  // Only a 200 reply typed text/html with a non-empty body may replace the shipped copy; error
  // pages, plain text and an empty body all leave it in place.
  const Case cases[] = {
      {"html 200", "200 OK", "text/html; charset=utf-8", "<html><body>" + kWebText.toUtf8() + "</body></html>", true},
      {"error page", "404 Not Found", "text/html", "<html><body>" + kWebText.toUtf8() + "</body></html>", false},
      {"server error", "500 Internal Server Error", "text/html", "<p>" + kWebText.toUtf8() + "</p>", false},
      {"plain text", "200 OK", "text/plain", kWebText.toUtf8(), false},
      {"empty body", "200 OK", "text/html", "", false},
  };
  for (const Case& c : cases) {
    CannedServer server;
    server.status = c.status;
    server.contentType = c.contentType;
    server.body = c.body;
    velkan::setLegalBaseUrl(server.base());
    AgreementPage page(QStringLiteral("隐私政策.html"), QStringLiteral("隐私政策"));
    // The fetch is still running, yet the shipped text is already shown.
    EXPECT_TRUE(page.loading()) << c.name;
    EXPECT_TRUE(page.html().contains(QStringLiteral("我们收集的信息"))) << c.name << ": shipped text first";
    ASSERT_TRUE(velkan::test::waitUntil([&] { return !page.loading(); }, 10000)) << c.name;
    // The page makes exactly one request, to the file under /legal/ with its name percent-encoded.
    ASSERT_EQ(server.requests.size(), 1) << c.name;
    EXPECT_TRUE(server.requests[0].startsWith("GET /legal/%E9%9A%90%E7%A7%81%E6%94%BF%E7%AD%96.html"))
        << server.requests[0].data();
    // Exactly one of the two texts is present: the web marker when it replaces, the shipped phrase
    // otherwise.
    EXPECT_EQ(page.html().contains(kWebText), c.replaces) << c.name;
    EXPECT_EQ(page.html().contains(QStringLiteral("我们收集的信息")), !c.replaces) << c.name;
  }
}

TEST_F(AgreementPageTest, OfflineKeepsTheShippedTextAndEndsLoading) {
  // Listening and closing at once yields a port where nobody listens, so the fetch is refused and
  // the shipped text must stay.
  QTcpServer closed;
  closed.listen(QHostAddress::LocalHost, 0);
  const quint16 port = closed.serverPort();
  closed.close();
  velkan::setLegalBaseUrl(QStringLiteral("http://127.0.0.1:%1").arg(port));
  AgreementPage page(QStringLiteral("免责声明.html"), QStringLiteral("免责声明"));
  ASSERT_TRUE(velkan::test::waitUntil([&] { return !page.loading(); }, 10000));
  EXPECT_TRUE(page.html().contains(QStringLiteral("投资风险")));
}

// Headers at once, then a byte now and then: never silent, never finished.
TEST_F(AgreementPageTest, TricklingWebSiteIsGivenUpAtTheTimeOut) {
  QTcpServer server;
  server.listen(QHostAddress::LocalHost, 0);
  QTimer drip;
  QList<QTcpSocket*> clients;
  QObject::connect(&server, &QTcpServer::newConnection, [&] {
    while (QTcpSocket* s = server.nextPendingConnection()) {
      // Content-Length promises 100000 bytes but only a few are ever sent, so the reply never
      // completes.
      s->write("HTTP/1.1 200 OK\r\nContent-Type: text/html\r\nContent-Length: 100000\r\n\r\n<html>");
      clients << s;
    }
  });
  QObject::connect(&drip, &QTimer::timeout, [&] {
    for (QTcpSocket* s : clients) s->write("x");
  });
  // A byte every 50 ms keeps the connection from going quiet, so only the 400 ms limit can end the
  // load; the 3000 ms wait leaves plenty of margin.
  drip.start(50);
  velkan::setLegalWebTimeout(400);
  velkan::setLegalBaseUrl(QStringLiteral("http://127.0.0.1:%1").arg(server.serverPort()));
  AgreementPage page(QStringLiteral("免责声明.html"), QStringLiteral("免责声明"));
  EXPECT_TRUE(velkan::test::waitUntil([&] { return !page.loading(); }, 3000))
      << "the skeleton stays no longer than the time-out";
  EXPECT_TRUE(page.html().contains(QStringLiteral("投资风险")));
  // Restores the default limit for later tests; the checks above do not abort, so this line is
  // always reached.
  velkan::setLegalWebTimeout(AgreementPage::kWebTimeoutMs);
}

TEST_F(AgreementPageTest, MissingAssetWaitsForTheWebCopy) {
  CannedServer server;
  server.body = "<html><body>" + kWebText.toUtf8() + "</body></html>";
  velkan::setLegalBaseUrl(server.base());
  AgreementPage page(QStringLiteral("不存在.html"), QStringLiteral("x"));
  // Without a shipped asset the page starts empty and depends wholly on the web copy.
  EXPECT_TRUE(page.html().isEmpty());
  ASSERT_TRUE(velkan::test::waitUntil([&] { return !page.loading(); }, 10000));
  EXPECT_TRUE(page.html().contains(kWebText));
}

// The app's style gives text fields a border; a document filling the page draws none.
TEST_F(AgreementPageTest, DocumentHasNoFieldBorder) {
  velkan::setLegalBaseUrl({});
  qApp->setStyleSheet(QStringLiteral("QTextEdit{border:3px solid #ff0000;border-radius:4px;padding:6px 12px;}"));
  AgreementPage page(QStringLiteral("服务协议.html"), QStringLiteral("t"));
  page.resize(600, 400);
  page.show();
  // The predicate never holds, so this just runs the event loop for 30 ms to let the page lay out
  // and paint.
  velkan::test::waitUntil([] { return false; }, 30);
  const QImage shot = page.browser()->grab().toImage();
  // The style is cleared before the checks so that a failing check does not leave it on later
  // tests.
  qApp->setStyleSheet({});
  // Samples the middle of the left edge and of the bottom edge, where a styled border would show
  // red.
  EXPECT_NE(shot.pixelColor(1, shot.height() / 2), QColor(Qt::red));
  EXPECT_NE(shot.pixelColor(shot.width() / 2, shot.height() - 2), QColor(Qt::red));
}

TEST_F(AgreementPageTest, OnlyWebLinksAreOpened) {
  velkan::setLegalBaseUrl({});
  QList<QUrl> opened;
  velkan::setLinkOpener([&](const QUrl& u) { opened << u; });
  AgreementPage page(QStringLiteral("服务协议.html"), QStringLiteral("t"));
  // Of these seven URLs only the https and http ones may reach the opener, in the order given.
  for (const char* url : {"https://example.com/a", "http://example.com/b", "file:///etc/passwd", "javascript:alert(1)",
                          "mailto:a@b.c", "smb://host/share", "relative/page.html"})
    page.openLink(QUrl(QString::fromUtf8(url)));
  ASSERT_EQ(opened.size(), 2);
  EXPECT_EQ(opened[0].toString(), "https://example.com/a");
  EXPECT_EQ(opened[1].toString(), "http://example.com/b");
}
