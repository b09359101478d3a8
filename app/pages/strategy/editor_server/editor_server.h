#pragma once
// The local HTTP server of the editor window. It serves the editor page's files, hands the page
// the script and its language, and takes the edited script back:
//
//   GET|HEAD /editor/<file>   a file of the editor page
//   GET|HEAD /api/init        {"value": <the script now>, "language": <language>}
//   POST     /api/update      the whole edited script as the body; calls onUpdate with it
//
// Only this machine can reach it (127.0.0.1), and only the page the app opened may use the API:
// each run has a random token that the page gets in its address's fragment and sends as the
// "X-Editor-Token" header (a header of our own also keeps other web pages' requests from being
// sent without the browser asking us first). The Host header must name this server and an Origin
// header, when sent, this server's origin, which keeps out pages that rename another site to
// this address. A script body above 4 MiB is refused with 413, a malformed length or chunk with
// 400 (before the script is touched). A connection idle for a few seconds is closed, a request
// whose head has not come whole a few seconds after its first byte is answered 408, and at most
// a few are open at once (one more is answered 503), so that idle or slow clients cannot stop it.
// When the port is taken, the next free one is used; pageUrl() names the one in use.
//
//   auto started = startEditorServer("python", [&] { return currentText(); }, onUpdate);
//   if (!started.server) log(started.error);   // e.g. every port tried is taken

#include <QByteArray>
#include <QObject>
#include <QSet>
#include <QString>
#include <QUrl>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>

class QHttpServer;
class QHttpServerRequest;
class QHttpServerResponder;
class QTcpServer;

namespace velkan {

inline constexpr quint16 kEditorServerPort = 8800;
inline constexpr qint64 kMaxScriptBytes = qint64(4) << 20;
// Ports tried from kEditorServerPort on, when other programs hold the first ones.
inline constexpr int kEditorServerPortsToTry = 20;

struct EditorServerStart;

class EditorServer : public QObject {
  Q_OBJECT
 public:
  // The script as it is now; none once nobody edits it any more (answered 410).
  using TextSource = std::function<std::optional<QString>()>;
  // Takes a script the page sent; false when nobody takes it any more (answered 410, nothing
  // changed).
  using UpdateHandler = std::function<bool(const QString&)>;

  struct Options {
    // The first port tried; 0 takes any free port (tests).
    quint16 port = kEditorServerPort;
    int portsToTry = kEditorServerPortsToTry;
    // Folder of the page's files; empty for the page built into the app.
    QString pageFolder;
    qint64 maxBody = kMaxScriptBytes;
    // A connection that sends and receives nothing this long is closed.
    std::chrono::milliseconds idleTimeout{5000};
    // A request's head (its line and headers) must have come whole this long after its first
    // byte, however the bytes trickle in; else it is answered 408 and the connection ends.
    std::chrono::milliseconds headTimeout{10000};
    // Connections open at once; the page needs a few.
    int maxConnections = 16;
  };

  ~EditorServer() override;

  quint16 port() const;
  const QByteArray& token() const { return token_; }
  // The address the window opens: the page on this server, the token in the fragment.
  QUrl pageUrl() const;
  bool isListening() const;
  // Connections the server holds now.
  int openConnections() const;
  // Stops accepting connections; the requests already read have been answered.
  void close();

 private:
  friend EditorServerStart startEditorServer(const QString&, TextSource, UpdateHandler, Options);
  EditorServer(QString language, TextSource value, UpdateHandler onUpdate, Options options);
  bool listen(QString* error);
  void addRoutes();
  // Checks the request's origin and, for the API, its token; answers 403 when it fails.
  bool admit(const QHttpServerRequest& request, QHttpServerResponder& responder, bool api);
  void serveFile(const QString& file, const QHttpServerRequest& request, QHttpServerResponder& responder);
  void serveInit(const QHttpServerRequest& request, QHttpServerResponder& responder);
  void takeUpdate(const QHttpServerRequest& request, QHttpServerResponder& responder);
  void fail(const QHttpServerRequest& request, QHttpServerResponder& responder, const QString& error);

  QString language_;
  TextSource value_;
  UpdateHandler onUpdate_;
  Options options_;
  QByteArray token_;
  QSet<QString> pageFiles_;
  QHttpServer* http_;
  QTcpServer* tcp_ = nullptr;
};

struct EditorServerStart {
  std::unique_ptr<EditorServer> server;  // none when it could not start
  QString error;                         // the bind error of the last port tried
};

// Binds 127.0.0.1 at the first free port of the options' ones and serves. `value` gives the
// script as it is now, for each request of the page; `onUpdate` takes each script the page sends,
// on the UI thread.
EditorServerStart startEditorServer(const QString& language, EditorServer::TextSource value,
                                    EditorServer::UpdateHandler onUpdate, EditorServer::Options options = {});

// The "Content-Type" of an editor page file: the type of its extension (compared in lower case),
// or "text/plain" when the extension is unknown.
QByteArray editorFileContentType(const QString& file);

}  // namespace velkan
