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
// this address. A script body above 4 MiB is refused with 413.
//
//   auto started = startEditorServer("python", [&] { return currentText(); }, onUpdate);
//   if (!started.server) log(started.error);   // e.g. the port is taken

#include <QByteArray>
#include <QObject>
#include <QSet>
#include <QString>
#include <QUrl>
#include <functional>
#include <memory>

class QHttpServer;
class QHttpServerRequest;
class QHttpServerResponder;
class QTcpServer;

namespace velkan {

inline constexpr quint16 kEditorServerPort = 8800;
inline constexpr qint64 kMaxScriptBytes = qint64(4) << 20;

struct EditorServerStart;

class EditorServer : public QObject {
  Q_OBJECT
 public:
  using TextSource = std::function<QString()>;
  using UpdateHandler = std::function<void(const QString&)>;

  struct Options {
    // 0 takes any free port (tests).
    quint16 port = kEditorServerPort;
    // Folder of the page's files; empty for the page built into the app.
    QString pageFolder;
    qint64 maxBody = kMaxScriptBytes;
  };

  ~EditorServer() override;

  quint16 port() const;
  const QByteArray& token() const { return token_; }
  // The address the window opens: the page on this server, the token in the fragment.
  QUrl pageUrl() const;
  bool isListening() const;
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
  QString error;                         // the bind error of the listening socket
};

// Binds 127.0.0.1 at the options' port and serves. `value` gives the script as it is now, for each
// request of the page; `onUpdate` takes each script the page sends, on the UI thread.
EditorServerStart startEditorServer(const QString& language, EditorServer::TextSource value,
                                    EditorServer::UpdateHandler onUpdate, EditorServer::Options options = {});

// The "Content-Type" of an editor page file: the type of its extension (compared in lower case),
// or "text/plain" when the extension is unknown.
QByteArray editorFileContentType(const QString& file);

}  // namespace velkan
