/*
 * Tests an HTTP server that serves an editor page from a folder and exchanges one script through
 * two routes: /api/init reads it and /api/update replaces it. A fixture starts a fresh server on a
 * free loopback port for each test. The server's getter reads current_, and its setter records
 * each accepted text in updates_, so tests can check what got through. The cases cover routing,
 * content types, access checks on token, Host and Origin, body framing and size limits, connection
 * caps and timeouts, and port fallback. The last test checks the navigation rules of the web view
 * window.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QNetworkInterface>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>

#include "editor_server.h"
#include "http_exchange.h"
#include "qt_app.h"
#include "widgets/web_view_window.h"

namespace velkan {
namespace {

using test::httpExchange;
using test::HttpReply;

// Turns text into UTF-8 bytes so bodies with non-ASCII characters can be compared with raw reply
// bytes.
QByteArray str(const QString& s) { return s.toUtf8(); }

// Each test gets its own server built by start(); tests that need other options call start() again
// and must refresh port_, because self() and send() read it.
class EditorServerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    test::app();
    server_ = start();
    ASSERT_NE(server_, nullptr);
    port_ = server_->port();
  }
  // The port is forced to 0 whatever the options say, so the system picks a free one. The setter
  // refuses, by returning false, once current_ is empty; the "gone" test shows the server then
  // answers 410. Only the server is kept, so a failed start shows up as a null pointer.
  std::unique_ptr<EditorServer> start(EditorServer::Options options = {}) {
    options.port = 0;
    auto started = startEditorServer(
        QStringLiteral("python"), [this]() -> std::optional<QString> { return current_; },
        [this](const QString& t) {
          if (!current_) return false;
          updates_ << t;
          *current_ = t;
          return true;
        },
        options);
    return std::move(started.server);
  }
  // The Host value the server admits: the loopback address with the exact port. "localhost" or a
  // bare address is refused, as the access test shows.
  QByteArray self() const { return "127.0.0.1:" + QByteArray::number(port_); }
  // A request with this server's Host and, for the API, its token.
  QByteArray request(const QByteArray& method, const QByteArray& path, const QByteArray& body = {},
                     const QByteArray& extra = {}, bool token = true) const {
    QByteArray r = method + ' ' + path + " HTTP/1.1\r\nHost: " + self() + "\r\n";
    // Without this header the API routes answer 403; page files do not need it.
    if (token) r += "X-Editor-Token: " + server_->token() + "\r\n";
    r += extra;
    // Every POST carries a length, even an empty one ("Content-Length: 0"), so the empty-body
    // update case is framed like the others.
    if (!body.isEmpty() || method == "POST") r += "Content-Length: " + QByteArray::number(body.size()) + "\r\n";
    return r + "\r\n" + body;
  }
  // head tells httpExchange not to wait for a body after the headers.
  HttpReply send(const QByteArray& raw, bool head = false) const { return httpExchange(port_, raw, head); }

  // The script the server serves and takes; none once nobody edits it.
  std::optional<QString> current_ = QStringLiteral("x = 1\n");
  // Texts the setter accepted, in arrival order; tests compare it to show that refused requests
  // changed nothing.
  QStringList updates_;
  std::unique_ptr<EditorServer> server_;
  quint16 port_ = 0;
};

// Routes match on both method and path, and a query string does not stop a match. Any unmatched
// pair is answered 404 with the same octet-stream type that /api/init uses.
TEST_F(EditorServerTest, RoutesAnswerAsTheTableSays) {
  struct Case {
    const char* method;
    const char* path;
    int status;
    const char* type;  // a part of the content type
  };
  const Case cases[] = {
      {"GET", "/editor/index.html", 200, "text/html"},
      {"GET", "/editor/editor.css", 200, "text/css"},
      {"GET", "/editor/codemirror.js", 200, "javascript"},
      {"GET", "/editor/index.html?reload=1", 200, "text/html"},
      {"GET", "/editor/a/b", 404, "application/octet-stream; charset=utf-8"},
      {"GET", "/", 404, "application/octet-stream; charset=utf-8"},
      {"PUT", "/api/update", 404, "application/octet-stream; charset=utf-8"},
      {"POST", "/api/init", 404, "application/octet-stream; charset=utf-8"},
      {"GET", "/api/update", 404, "application/octet-stream; charset=utf-8"},
      {"GET", "/api/init?x=1", 200, "application/octet-stream; charset=utf-8"},
  };
  for (const auto& c : cases) {
    const HttpReply r = send(request(c.method, c.path));
    ASSERT_TRUE(r.received) << c.method << ' ' << c.path;
    EXPECT_EQ(r.status, c.status) << c.method << ' ' << c.path;
    EXPECT_TRUE(r.header("content-type").contains(c.type)) << c.path << ": " << r.header("content-type").constData();
    // The declared length must equal the bytes received for every answer, errors included.
    EXPECT_EQ(r.header("content-length").toInt(), r.body.size()) << c.path;
    if (c.status == 404) {
      EXPECT_EQ(r.body, "Route not found");
    }
  }
  // None of these requests is a POST to /api/update, so the setter is never reached.
  EXPECT_TRUE(updates_.isEmpty());
}

// HEAD is answered with status and type but a zero length, not the length a GET would report.
TEST_F(EditorServerTest, HeadAnswersLikeGetWithoutABody) {
  for (const char* path : {"/editor/index.html", "/api/init"}) {
    const HttpReply r = send(request("HEAD", path), /*head=*/true);
    ASSERT_TRUE(r.received) << path;
    EXPECT_EQ(r.status, 200) << path;
    EXPECT_EQ(r.header("content-length"), "0") << path;
    EXPECT_FALSE(r.header("content-type").isEmpty()) << path;
  }
}

// Only the extension decides the type, compared in lower case; an unknown extension or none at all
// falls back to text/plain.
TEST_F(EditorServerTest, FileTypesGoByTheLowerCaseExtension) {
  const struct {
    const char* file;
    const char* type;
  } cases[] = {{"index.html", "text/html"},
               {"PAGE.HTML", "text/html"},
               {"style.CSS", "text/css"},
               {"notes.zzzq", "text/plain"},
               {"README", "text/plain"}};
  for (const auto& c : cases) EXPECT_EQ(editorFileContentType(c.file), c.type) << c.file;

  // The same through the server, from a folder of the test's own.
  QTemporaryDir dir;
  for (const char* name : {"PAGE.HTML", "notes.zzzq"}) {
    QFile f(dir.filePath(name));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("<p>hi</p>");
  }
  EditorServer::Options options;
  // Serving from a temporary folder shows the upper-case name is found as written and only its
  // extension is lower-cased for the type.
  options.pageFolder = dir.path();
  // Assigning the new server destroys the fixture's first one.
  server_ = start(options);
  port_ = server_->port();
  const HttpReply page = send(request("GET", "/editor/PAGE.HTML"));
  EXPECT_EQ(page.status, 200);
  EXPECT_EQ(page.header("content-type"), "text/html");
  EXPECT_EQ(page.body, "<p>hi</p>");
  EXPECT_EQ(send(request("GET", "/editor/notes.zzzq")).header("content-type"), "text/plain");
}

// A missing page file is answered 500, not 404, and the method and path are logged on standard
// error.
TEST_F(EditorServerTest, MissingFileIsAServerErrorWrittenToStandardError) {
  // Standard error is captured so the log line can be searched.
  testing::internal::CaptureStderr();
  const HttpReply r = send(request("GET", "/editor/nothing.js"));
  const std::string errors = testing::internal::GetCapturedStderr();
  EXPECT_EQ(r.status, 500);
  EXPECT_EQ(r.body, "Internal Server Error");
  EXPECT_EQ(r.header("content-type"), "text/plain; charset=utf-8");
  EXPECT_NE(errors.find("GET /editor/nothing.js"), std::string::npos) << errors;
  // The server keeps serving.
  EXPECT_EQ(send(request("GET", "/editor/index.html")).status, 200);
}

// The script goes out as a JSON string: the quote becomes \", the backslash \\, the newline \n,
// and the Chinese text stays as raw UTF-8. The reply still carries the octet-stream type.
TEST_F(EditorServerTest, InitAnswersTheCurrentScriptAsJson) {
  current_ = QStringLiteral("print(\"你好\")\\\n");
  HttpReply r = send(request("GET", "/api/init"));
  EXPECT_EQ(r.status, 200);
  EXPECT_EQ(r.header("content-type"), "application/octet-stream; charset=utf-8");
  EXPECT_EQ(r.body, str(QStringLiteral("{\"value\":\"print(\\\"你好\\\")\\\\\\n\",\"language\":\"python\"}")));
  EXPECT_EQ(r.header("content-length").toInt(), r.body.size());

  // A later script, as a reloaded page must see it.
  current_ = QStringLiteral("y\t= 2\x01");
  r = send(request("GET", "/api/init"));
  EXPECT_EQ(r.body, "{\"value\":\"y\\t= 2\\u0001\",\"language\":\"python\"}");
}

// An accepted update is answered 200 with no body, and the decoded text goes to the setter.
TEST_F(EditorServerTest, UpdateHandsTheBodyOver) {
  HttpReply r = send(request("POST", "/api/update", "abc"));
  EXPECT_EQ(r.status, 200);
  EXPECT_TRUE(r.body.isEmpty());
  EXPECT_EQ(r.header("content-length"), "0");
  ASSERT_EQ(updates_, QStringList{"abc"});

  // In the character set the request names, else UTF-8; an empty body is an empty script.
  send(request("POST", "/api/update", "caf\xe9", "Content-Type: text/plain; charset=ISO-8859-1\r\n"));
  send(request("POST", "/api/update", str(QStringLiteral("中文")), "Content-Type: text/plain\r\n"));
  send(request("POST", "/api/update", {}));
  EXPECT_EQ(updates_, (QStringList{"abc", QStringLiteral("café"), QStringLiteral("中文"), QString()}));
}

TEST_F(EditorServerTest, AHeldPortGivesWayToTheNextFreeOne) {
  // Two neighbouring ports, the first held by another program.
  QTcpServer holder;
  quint16 held = 0;
  // Looks for a port p bound by holder whose neighbour p+1 is free. probe holds p+1 only while
  // checking and frees it when it goes out of scope. If p is 65535 or p+1 is taken, holder closes
  // and the search retries, up to 50 times.
  for (int attempt = 0; attempt < 50 && !held; ++attempt) {
    QTcpServer probe;
    ASSERT_TRUE(holder.listen(QHostAddress::LocalHost, 0));
    if (holder.serverPort() < 65535 && probe.listen(QHostAddress::LocalHost, holder.serverPort() + 1))
      held = holder.serverPort();
    else
      holder.close();
  }
  ASSERT_NE(held, 0);
  EditorServer::Options options;
  options.port = held;
  // Empty getter and setter are enough here, since only the page file is fetched.
  auto moved = startEditorServer(QStringLiteral("my"), {}, {}, options);
  ASSERT_NE(moved.server, nullptr) << moved.error.toStdString();
  // The held port is skipped and the next one taken, e.g. held 40000 gives 40001.
  EXPECT_EQ(moved.server->port(), held + 1);
  // The page is opened, and admitted, on the port in use.
  EXPECT_EQ(moved.server->pageUrl().port(), held + 1);
  EXPECT_EQ(httpExchange(held + 1, "GET /editor/index.html HTTP/1.1\r\nHost: 127.0.0.1:" +
                                       QByteArray::number(held + 1) + "\r\n\r\n")
                .status,
            200);

  // With no port of the range free there is no server, and the bind error says why.
  options.portsToTry = 1;
  auto none = startEditorServer(QStringLiteral("my"), {}, {}, options);
  EXPECT_EQ(none.server, nullptr);
  EXPECT_FALSE(none.error.isEmpty());
}

// After close() the listening port is released, so another socket can bind it right away.
TEST_F(EditorServerTest, ClosingFreesThePort) {
  server_->close();
  QTcpServer again;
  EXPECT_TRUE(again.listen(QHostAddress::LocalHost, port_)) << again.errorString().toStdString();
}

TEST_F(EditorServerTest, OnlyTheAppsPageMayUseIt) {
  const QByteArray foreignOrigin = "Origin: http://evil.example\r\n";
  const QByteArray ownOrigin = "Origin: http://" + self() + "\r\n";
  struct Case {
    const char* name;
    QByteArray raw;
    int status;
  };
  // Builds a request with a valid token but a chosen Host, so only the Host check can refuse it.
  auto withHost = [&](const QByteArray& host, const QByteArray& path) {
    return "GET " + path + " HTTP/1.1\r\nHost: " + host + "\r\nX-Editor-Token: " + server_->token() + "\r\n\r\n";
  };
  const Case cases[] = {
      {"init without token", request("GET", "/api/init", {}, {}, false), 403},
      {"update without token", request("POST", "/api/update", "evil", {}, false), 403},
      {"wrong token", request("GET", "/api/init", {}, "X-Editor-Token: 0123\r\n", false), 403},
      {"token of the right length, wrong",
       request("GET", "/api/init", {}, "X-Editor-Token: " + QByteArray(32, 'a') + "\r\n", false), 403},
      {"renamed host", withHost("evil:" + QByteArray::number(port_), "/api/init"), 403},
      {"localhost by name", withHost("localhost:" + QByteArray::number(port_), "/editor/index.html"), 403},
      {"host without port", withHost("127.0.0.1", "/editor/index.html"), 403},
      {"no host", "GET /editor/index.html HTTP/1.0\r\n\r\n", 403},
      {"foreign origin", request("POST", "/api/update", "evil", foreignOrigin), 403},
      {"foreign origin for a file", request("GET", "/editor/index.html", {}, foreignOrigin), 403},
      {"own origin", request("POST", "/api/update", "fine", ownOrigin), 200},
      {"page file without token", request("GET", "/editor/index.html", {}, {}, false), 200},
  };
  for (const auto& c : cases) {
    const HttpReply r = send(c.raw);
    ASSERT_TRUE(r.received) << c.name;
    EXPECT_EQ(r.status, c.status) << c.name;
  }
  // Of the two bodies in the table, only the one from the server's own origin reaches the setter.
  EXPECT_EQ(updates_, QStringList{"fine"});
}

// Percent-encoded dots, slashes and backslashes, plain "..", and names starting with a dot must
// all fail. None may be answered 200 or leak the contents of the hidden file or the file beside
// the folder.
TEST_F(EditorServerTest, NamesOutsideThePageAreNotServed) {
  // A folder with a hidden file and a file beside it, which no request may reach.
  QTemporaryDir root;
  ASSERT_TRUE(QDir(root.path()).mkdir("page"));
  for (const char* name : {"page/index.html", "page/.x", "secret.txt"}) {
    QFile f(root.filePath(name));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("SECRET");
  }
  EditorServer::Options options;
  options.pageFolder = root.filePath("page");
  server_ = start(options);
  port_ = server_->port();
  ASSERT_EQ(send(request("GET", "/editor/index.html")).status, 200);
  for (const char* path : {"/editor/%2e%2e", "/editor/..%2Fsecret.txt", "/editor/..%5Csecret.txt", "/editor/..%5C..",
                           "/editor/.x", "/editor/%2ex", "/editor/..", "/editor/%2e%2e%2fsecret.txt"}) {
    // Refusals may be logged like missing files, so standard error is captured and thrown away to
    // keep the output quiet.
    testing::internal::CaptureStderr();
    const HttpReply r = send(request("GET", path));
    testing::internal::GetCapturedStderr();
    ASSERT_TRUE(r.received) << path;
    EXPECT_NE(r.status, 200) << path;
    EXPECT_FALSE(r.body.contains("SECRET")) << path;
  }
}

// maxBody of 1000 is inclusive: 1000 bytes are taken and 1001 are refused with 413.
TEST_F(EditorServerTest, OversizedBodiesAreRefused) {
  EditorServer::Options options;
  options.maxBody = 1000;
  server_ = start(options);
  port_ = server_->port();

  // Refused from its header, before the body is sent.
  const QByteArray declared = "POST /api/update HTTP/1.1\r\nHost: " + self() +
                              "\r\nX-Editor-Token: " + server_->token() + "\r\nContent-Length: 5000000\r\n\r\n";
  // No body follows the header, so a 413 here shows the refusal comes from the declared length
  // alone.
  HttpReply r = send(declared);
  EXPECT_EQ(r.status, 413);

  // A body sent in chunks, without a length, is refused once it has grown past the limit.
  QByteArray chunked = "POST /api/update HTTP/1.1\r\nHost: " + self() + "\r\nX-Editor-Token: " + server_->token() +
                       "\r\nTransfer-Encoding: chunked\r\n\r\n";
  const QByteArray chunk(1000, 'x');
  // "3e8" is 1000 in hexadecimal, each chunk's size; 100 chunks make 100000 bytes, far past the
  // limit.
  for (int i = 0; i < 100; ++i) chunked += "3e8\r\n" + chunk + "\r\n";
  r = send(chunked);
  EXPECT_EQ(r.status, 413);

  // At the limit it is taken; one byte above it is not.
  EXPECT_EQ(send(request("POST", "/api/update", QByteArray(1000, 'a'))).status, 200);
  EXPECT_EQ(send(request("POST", "/api/update", QByteArray(1001, 'a'))).status, 413);
  // Only the 1000-byte update got through.
  ASSERT_EQ(updates_.size(), 1);
  EXPECT_EQ(updates_[0].size(), 1000);
}

// Content-Length must be plain digits, with blanks around them allowed. A sign, trailing text, an
// empty value, two differing values, overflow, a folded line, or a length sent together with
// chunked coding all give 400. Chunk sizes must be hexadecimal, present, in range, and match the
// data. An unknown transfer coding gives 501.
TEST_F(EditorServerTest, BrokenFramingIsRefusedAndTheScriptStays) {
  // Each with the right token: the framing, not the access, is what is wrong.
  const auto post = [&](const QByteArray& headersAndBody) {
    return "POST /api/update HTTP/1.1\r\nHost: " + self() + "\r\nX-Editor-Token: " + server_->token() + "\r\n" +
           headersAndBody;
  };
  struct Case {
    const char* name;
    QByteArray raw;
    int status;
  };
  const Case cases[] = {
      {"length not a number", post("Content-Length: abc\r\n\r\nxyz"), 400},
      {"negative length", post("Content-Length: -5\r\n\r\nxyz"), 400},
      {"length with a sign", post("Content-Length: +3\r\n\r\nxyz"), 400},
      {"length with trailing text", post("Content-Length: 3x\r\n\r\nxyz"), 400},
      {"empty length", post("Content-Length:\r\n\r\nxyz"), 400},
      {"two different lengths", post("Content-Length: 3\r\nContent-Length: 4\r\n\r\nxyzw"), 400},
      {"length past any number", post("Content-Length: 99999999999999999999\r\n\r\nxyz"), 400},
      {"length and chunks", post("Transfer-Encoding: chunked\r\nContent-Length: 3\r\n\r\n3\r\nxyz\r\n0\r\n\r\n"), 400},
      {"folded length", post("Content-Length: 3\r\n 4\r\n\r\nxyz"), 400},
      {"chunk size not hexadecimal", post("Transfer-Encoding: chunked\r\n\r\nzz\r\nxyz\r\n0\r\n\r\n"), 400},
      {"chunk size missing", post("Transfer-Encoding: chunked\r\n\r\n\r\nxyz\r\n0\r\n\r\n"), 400},
      {"chunk longer than its size", post("Transfer-Encoding: chunked\r\n\r\n3\r\nxyzxyz\r\n0\r\n\r\n"), 400},
      {"chunk size past any number", post("Transfer-Encoding: chunked\r\n\r\n11111111111111111\r\nxyz\r\n0\r\n\r\n"),
       400},
      {"another coding", post("Transfer-Encoding: gzip\r\n\r\nxyz"), 501},
  };
  for (const auto& c : cases) {
    const HttpReply r = send(c.raw);
    ASSERT_TRUE(r.received) << c.name;
    EXPECT_EQ(r.status, c.status) << c.name;
  }
  EXPECT_TRUE(updates_.isEmpty());
  // None of the malformed requests reached the setter, so the script is unchanged.
  EXPECT_EQ(current_, QStringLiteral("x = 1\n"));

  // Well-formed ones still come through: chunks with an extension, and a length with blanks.
  EXPECT_EQ(send(post("Transfer-Encoding: chunked\r\n\r\n2;x=1\r\nab\r\n1\r\nc\r\n0\r\n\r\n")).status, 200);
  EXPECT_EQ(send(post("Content-Length:  3 \r\n\r\ndef")).status, 200);
  EXPECT_EQ(updates_, (QStringList{"abc", "def"}));
}

// With current_ empty the getter yields nothing and the setter returns false, and both routes then
// answer 410.
TEST_F(EditorServerTest, OnceNobodyEditsTheScriptItsRoutesAnswerGone) {
  current_.reset();
  const HttpReply update = send(request("POST", "/api/update", "late"));
  EXPECT_EQ(update.status, 410);
  EXPECT_EQ(send(request("GET", "/api/init")).status, 410);
  EXPECT_TRUE(updates_.isEmpty());
}

// A connection that sends nothing is closed after idleTimeout, and openConnections drops back to
// 0. The 10000 ms bound only limits how long the test waits.
TEST_F(EditorServerTest, IdleConnectionsAreClosed) {
  EditorServer::Options options;
  options.idleTimeout = std::chrono::milliseconds(200);
  server_ = start(options);
  port_ = server_->port();
  QTcpSocket idle;
  idle.connectToHost(QHostAddress::LocalHost, port_);
  ASSERT_TRUE(test::waitUntil([&] { return server_->openConnections() == 1; }));
  ASSERT_TRUE(test::waitUntil([&] { return idle.state() == QAbstractSocket::UnconnectedState; }, 10000));
  EXPECT_TRUE(test::waitUntil([&] { return server_->openConnections() == 0; }));
}

// At the cap, a further connection gets 503 at once and is not counted, so the count stays at 2.
TEST_F(EditorServerTest, ConnectionsAboveTheCapAreTurnedAway) {
  EditorServer::Options options;
  options.maxConnections = 2;
  server_ = start(options);
  port_ = server_->port();
  std::vector<std::unique_ptr<QTcpSocket>> held;
  for (int i = 0; i < 2; ++i) {
    held.push_back(std::make_unique<QTcpSocket>());
    held.back()->connectToHost(QHostAddress::LocalHost, port_);
  }
  ASSERT_TRUE(test::waitUntil([&] { return server_->openConnections() == 2; }));
  EXPECT_EQ(send(request("GET", "/api/init")).status, 503);
  EXPECT_EQ(server_->openConnections(), 2);

  // A slot that comes free serves the next one.
  held.front()->disconnectFromHost();
  // Once a held socket disconnects, the count falls to 1 and the next request is served.
  ASSERT_TRUE(test::waitUntil([&] { return server_->openConnections() == 1; }));
  EXPECT_EQ(send(request("GET", "/api/init")).status, 200);
}

// Clients that send a request's head a byte at a time, never idle, hold every connection: each is
// answered 408 once its head has taken longer than the limit from its first byte, and closed, so
// the page is served again.
TEST_F(EditorServerTest, AHeadSentByteByByteTakesItsTimeLimitAndNoMore) {
  EditorServer::Options options;
  options.maxConnections = 2;
  options.idleTimeout = std::chrono::milliseconds(1000);
  options.headTimeout = std::chrono::milliseconds(300);
  server_ = start(options);
  port_ = server_->port();
  const QByteArray head = request("GET", "/api/init");
  std::vector<std::unique_ptr<QTcpSocket>> slow;
  // Bytes already written to each socket. The modulo keeps the index inside the head, though the
  // 300 ms head limit ends each connection long before the whole head is sent.
  std::vector<qsizetype> sent(2, 0);
  for (int i = 0; i < 2; ++i) {
    slow.push_back(std::make_unique<QTcpSocket>());
    slow.back()->connectToHost(QHostAddress::LocalHost, port_);
  }
  ASSERT_TRUE(test::waitUntil([&] { return server_->openConnections() == 2; }));
  // A byte from each every 100 ms, well inside the idle limit.
  QTimer drip;
  QObject::connect(&drip, &QTimer::timeout, [&] {
    for (std::size_t i = 0; i < slow.size(); ++i) {
      if (slow[i]->state() != QAbstractSocket::ConnectedState) continue;
      slow[i]->write(head.mid(sent[i]++ % head.size(), 1));
    }
  });
  drip.start(100);
  // While both slow sockets hold the two slots, a new request is turned away.
  EXPECT_EQ(send(request("GET", "/api/init")).status, 503);
  // Polls for up to 15000 ms until a slow connection has been cut and a slot is free again.
  EXPECT_TRUE(test::waitUntil([&] { return send(request("GET", "/api/init")).status == 200; }, 15000))
      << "the slow heads still hold the server";
  drip.stop();
  // Each slow socket's first reply bytes must be the 408 status line.
  for (auto& socket : slow) EXPECT_TRUE(socket->readAll().startsWith("HTTP/1.1 408"));
}

// Logged paths stay percent-encoded as sent, so %00, %0A and %0D never become a NUL, newline or
// carriage return in the log. Each request logs exactly one line.
TEST_F(EditorServerTest, LoggedPathsKeepTheirEscapes) {
  for (const char* path : {"/editor/a%00b.js", "/editor/a%0Aforged%0Dline.js"}) {
    testing::internal::CaptureStderr();
    const HttpReply r = send(request("GET", path));
    const std::string errors = testing::internal::GetCapturedStderr();
    EXPECT_EQ(r.status, 500) << path;
    // One whole line, the path as it was sent and the reason after it.
    EXPECT_NE(errors.find(std::string("GET ") + path + ": no editor page file"), std::string::npos) << errors;
    EXPECT_EQ(std::count(errors.begin(), errors.end(), '\n'), 1) << errors;
    EXPECT_EQ(errors.find('\0'), std::string::npos);
  }
}

// The body limit counts each request from zero. Three 39000-byte posts total 117000 bytes, past
// the 40000 limit, yet each fits on its own.
TEST_F(EditorServerTest, SeveralRequestsOnOneConnectionEachCountFromZero) {
  EditorServer::Options options;
  options.maxBody = 40000;
  server_ = start(options);
  port_ = server_->port();
  // Three posts near the limit, one after the other on one connection, are more together than
  // one request may be; each is within it.
  QTcpSocket socket;
  socket.connectToHost(QHostAddress::LocalHost, port_);
  ASSERT_TRUE(test::waitUntil([&] { return socket.state() == QAbstractSocket::ConnectedState; }));
  for (char c : {'a', 'b', 'c'}) {
    socket.write(request("POST", "/api/update", QByteArray(39000, c)));
    // Waits for each update before writing the next: c - 'a' + 1 gives 1, 2 and 3.
    ASSERT_TRUE(test::waitUntil([&] { return updates_.size() == c - 'a' + 1; })) << c;
  }
  EXPECT_EQ(updates_[2], QString(39000, 'c'));
  // The connection stays open after all three requests.
  EXPECT_EQ(socket.state(), QAbstractSocket::ConnectedState);
}

// The server listens only on the loopback address, so a connection to another IPv4 address of the
// same machine is refused at the TCP level.
TEST_F(EditorServerTest, OtherAddressesOfTheMachineAreRefused) {
  QHostAddress other;
  for (const QHostAddress& a : QNetworkInterface::allAddresses()) {
    if (a.protocol() == QAbstractSocket::IPv4Protocol && !a.isLoopback()) {
      other = a;
      break;
    }
  }
  // Machines with no non-loopback IPv4 address cannot run this check, so it is skipped.
  if (other.isNull()) GTEST_SKIP() << "this machine has no address but the loopback one";
  const HttpReply r = httpExchange(port_, request("GET", "/editor/index.html"), false, other);
  EXPECT_FALSE(r.received);
  EXPECT_TRUE(r.refused);
}

// The page address is the loopback host, the server's port and the index page, with the token as
// its fragment.
TEST_F(EditorServerTest, PageAddressCarriesTheToken) {
  const QUrl url = server_->pageUrl();
  EXPECT_EQ(url.host(), "127.0.0.1");
  EXPECT_EQ(url.port(), port_);
  EXPECT_EQ(url.path(), "/editor/index.html");
  EXPECT_EQ(url.fragment().toLatin1(), server_->token());
  EXPECT_EQ(server_->token().size(), 32) << "128 random bits in hexadecimal";
  // A second server gets its own free port and a token different from the first.
  auto second = start();
  EXPECT_NE(second->token(), server_->token());
}

// Same scheme, host and port means Load, whether or not the navigation came from a link. Another
// web site opens in the browser only for a link and is otherwise refused. localhost, another port,
// and file, javascript or ftp addresses are refused even as links.
TEST(WebNavigation, WindowStaysOnItsSite) {
  const QUrl site("http://127.0.0.1:8800/editor/index.html#abc");
  struct Case {
    const char* target;
    bool link;
    WebNavigation expected;
  };
  const Case cases[] = {
      {"http://127.0.0.1:8800/editor/other.html", false, WebNavigation::Load},
      {"http://127.0.0.1:8800/editor/index.html#x", true, WebNavigation::Load},
      {"http://127.0.0.1:8801/editor/index.html", false, WebNavigation::Refuse},
      {"http://localhost:8800/editor/index.html", false, WebNavigation::Refuse},
      {"https://example.com/page", true, WebNavigation::OpenInBrowser},
      {"https://example.com/page", false, WebNavigation::Refuse},
      {"file:///etc/passwd", true, WebNavigation::Refuse},
      {"javascript:alert(1)", true, WebNavigation::Refuse},
      {"ftp://example.com/", true, WebNavigation::Refuse},
  };
  for (const auto& c : cases) EXPECT_EQ(webNavigation(QUrl(c.target), site, c.link), c.expected) << c.target;
  // Host case does not matter, and https's implicit port 443 equals the explicit one.
  EXPECT_TRUE(sameOrigin(QUrl("https://a.example/x"), QUrl("https://A.example:443/y")));
}

}  // namespace
}  // namespace velkan
