#include "editor_server.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QHttpServer>
#include <QHttpServerRequest>
#include <QHttpServerResponder>
#include <QMetaEnum>
#include <QMimeDatabase>
#include <QRandomGenerator>
#include <QStringDecoder>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <cstdio>
#include <exception>
#include <stdexcept>

#include "assets/editor/editor_page.h"
#include "request_framing.h"

namespace velkan {
namespace {

using Status = QHttpServerResponder::StatusCode;

const QByteArray kTextPlain = QByteArrayLiteral("text/plain; charset=utf-8");
const QByteArray kOctetStream = QByteArrayLiteral("application/octet-stream; charset=utf-8");
const QByteArray kTokenHeader = QByteArrayLiteral("x-editor-token");
const QByteArray kGone = QByteArrayLiteral("The strategy editor of this window has closed");
// Room for the request line and headers (and a chunked body's trailer).
constexpr qint64 kMaxHead = 64 * 1024;

// A whole answer written by the guard itself, after which the connection ends.
QByteArray closingAnswer(int status, const char* reason) {
  const QByteArray body(reason);
  return "HTTP/1.1 " + QByteArray::number(status) + ' ' + body + "\r\nContent-Type: " + kTextPlain +
         "\r\nContent-Length: " + QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n" + body;
}

// Reads along with the HTTP server on one connection. The server gathers a whole request before
// handing it over, has no limit of its own, and takes a malformed length or chunk for an empty
// body; the guard follows the framing (RequestFraming) and stops such a request before the server
// sees its bytes. Its slot runs before the server's on each arrival of data, so the bytes it sees
// there are the ones the server has not read yet. It also ends the connection once it has been
// idle for a while, and refuses a head that is not whole a while after its first byte, so that
// neither idle clients nor ones that send a byte now and then can hold the server's connections.
//
// A refused request gets its answer, and the connection ends when the peer has read it and
// closed, or after the idle time: closing at once, with the peer's bytes still arriving, would
// reset the connection under the answer.
class ConnectionGuard : public QObject {
 public:
  ConnectionGuard(QTcpSocket* socket, qint64 maxBody, std::chrono::milliseconds idle,
                  std::chrono::milliseconds headLimit)
      : QObject(socket), socket_(socket), framing_(maxBody, kMaxHead) {
    setObjectName(QStringLiteral("connectionGuard"));
    connect(socket, &QTcpSocket::readyRead, this, &ConnectionGuard::onReadyRead);
    idle_.setSingleShot(true);
    idle_.setInterval(idle);
    connect(&idle_, &QTimer::timeout, this, [this] { socket_->disconnectFromHost(); });
    // Counted from a head's first byte, not restarted by the ones after it.
    head_.setSingleShot(true);
    head_.setInterval(headLimit);
    connect(&head_, &QTimer::timeout, this, [this] {
      if (!rejected_) refuse(408, "Request Timeout");
    });
    connect(socket, &QTcpSocket::bytesWritten, this, [this] { idle_.start(); });
    idle_.start();
  }
  static ConnectionGuard* of(QTcpSocket* socket) {
    return socket ? socket->findChild<ConnectionGuard*>(QStringLiteral("connectionGuard"), Qt::FindDirectChildrenOnly)
                  : nullptr;
  }
  bool rejected() const { return rejected_; }
  // Answers `status` to whatever comes; nothing reaches the HTTP server any more.
  void refuse(int status, const char* reason) {
    rejected_ = true;
    head_.stop();
    socket_->write(closingAnswer(status, reason));
    socket_->skip(socket_->bytesAvailable());
    idle_.start();
  }

 private:
  void onReadyRead() {
    if (rejected_) {
      // Dropped unread; it does not keep a refused connection open.
      socket_->skip(socket_->bytesAvailable());
      return;
    }
    idle_.start();
    const QByteArray arrived = socket_->peek(socket_->bytesAvailable());
    const auto verdict = framing_.feed(std::string_view(arrived.constData(), std::size_t(arrived.size())));
    if (verdict != RequestFraming::Verdict::Fine) {
      refuse(RequestFraming::statusOf(verdict), RequestFraming::reasonOf(verdict));
      return;
    }
    if (!framing_.inHead())
      head_.stop();
    else if (!head_.isActive())
      head_.start();
  }

  QTcpSocket* socket_;
  RequestFraming framing_;
  QTimer idle_;
  QTimer head_;
  bool rejected_ = false;
};

// A listening socket whose connections carry a guard, attached before the HTTP server takes them,
// and which holds at most a number of connections at once: one more is answered 503 without
// reaching the HTTP server.
class GuardedTcpServer : public QTcpServer {
 public:
  GuardedTcpServer(EditorServer::Options options, QObject* parent) : QTcpServer(parent), options_(std::move(options)) {}
  int open() const { return open_; }

 protected:
  void incomingConnection(qintptr descriptor) override {
    auto* socket = new QTcpSocket(this);
    if (!socket->setSocketDescriptor(descriptor)) {
      delete socket;
      return;
    }
    connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    auto* guard = new ConnectionGuard(socket, options_.maxBody, options_.idleTimeout, options_.headTimeout);
    if (open_ >= options_.maxConnections) {
      guard->refuse(503, "Service Unavailable");
      return;
    }
    ++open_;
    connect(socket, &QObject::destroyed, this, [this] { --open_; });
    addPendingConnection(socket);
  }

 private:
  const EditorServer::Options options_;
  int open_ = 0;
};

QByteArray randomToken() {
  quint32 words[4];
  QRandomGenerator::system()->fillRange(words);
  return QByteArray(reinterpret_cast<const char*>(words), sizeof words).toHex();
}

// Compares in time that does not depend on where the texts differ.
bool sameSecret(const QByteArray& a, const QByteArray& b) {
  if (a.size() != b.size()) return false;
  unsigned char diff = 0;
  for (qsizetype i = 0; i < a.size(); ++i) diff |= static_cast<unsigned char>(a[i] ^ b[i]);
  return diff == 0;
}

// A JSON string: quotes, backslashes and control characters escaped, everything else as it is.
QByteArray jsonString(const QString& text) {
  const QByteArray utf8 = text.toUtf8();
  QByteArray out;
  out.reserve(utf8.size() + 2);
  out += '"';
  for (const char c : utf8) {
    switch (c) {
      case '"':
        out += "\\\"";
        break;
      case '\\':
        out += "\\\\";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\r':
        out += "\\r";
        break;
      case '\t':
        out += "\\t";
        break;
      case '\b':
        out += "\\b";
        break;
      case '\f':
        out += "\\f";
        break;
      default:
        if (static_cast<unsigned char>(c) < 0x20)
          out += "\\u00" + QByteArray::number(static_cast<unsigned char>(c), 16).rightJustified(2, '0');
        else
          out += c;
    }
  }
  out += '"';
  return out;
}

// The body as text, in the character set the request names, else UTF-8.
QString bodyText(const QHttpServerRequest& request) {
  QByteArray charset;
  for (const QByteArray& part : request.value("content-type").split(';')) {
    const QByteArray p = part.trimmed();
    if (p.toLower().startsWith("charset=")) charset = p.mid(8).trimmed().replace('"', "");
  }
  QStringDecoder decoder(charset.isEmpty() ? "UTF-8" : charset.constData());
  if (!decoder.isValid()) decoder = QStringDecoder(QStringDecoder::Utf8);
  return decoder.decode(request.body());
}

QByteArray methodName(const QHttpServerRequest& request) {
  const char* key = QMetaEnum::fromType<QHttpServerRequest::Method>().valueToKey(int(request.method()));
  return key ? QByteArray(key).toUpper() : QByteArrayLiteral("UNKNOWN");
}

void reply(QHttpServerResponder& responder, Status status, const QByteArray& type, const QByteArray& body,
           bool head = false) {
  responder.write(head ? QByteArray() : body, {{QByteArrayLiteral("Content-Type"), type}}, status);
}

bool isHead(const QHttpServerRequest& request) { return request.method() == QHttpServerRequest::Method::Head; }

}  // namespace

QByteArray editorFileContentType(const QString& file) {
  const qsizetype dot = file.lastIndexOf(QLatin1Char('.'));
  if (dot < 0) return QByteArrayLiteral("text/plain");
  static const QMimeDatabase database;
  const QMimeType type =
      database.mimeTypeForFile(QStringLiteral("file.") + file.mid(dot + 1).toLower(), QMimeDatabase::MatchExtension);
  return type.isValid() && !type.isDefault() ? type.name().toLatin1() : QByteArrayLiteral("text/plain");
}

EditorServer::EditorServer(QString language, TextSource value, UpdateHandler onUpdate, Options options)
    : language_(std::move(language)),
      value_(std::move(value)),
      onUpdate_(std::move(onUpdate)),
      options_(std::move(options)),
      token_(randomToken()),
      http_(new QHttpServer(this)) {
  if (options_.pageFolder.isEmpty()) options_.pageFolder = editorPageFolder();
  // The page's files are served by name from this list only; a name from the request is never
  // joined to a path.
  for (const QString& name : QDir(options_.pageFolder).entryList(QDir::Files | QDir::Hidden)) {
    if (!name.startsWith(QLatin1Char('.')) && !name.contains(QLatin1Char('\\'))) pageFiles_.insert(name);
  }
  addRoutes();
}

EditorServer::~EditorServer() = default;

bool EditorServer::listen(QString* error) {
  // The first free port from the options' one: another program may hold it.
  const int tries = options_.port == 0 ? 1 : std::max(1, options_.portsToTry);
  for (int i = 0; i < tries && options_.port + i <= 65535; ++i) {
    auto* tcp = new GuardedTcpServer(options_, this);
    // The loopback address only, never every interface.
    if (tcp->listen(QHostAddress::LocalHost, quint16(options_.port + i))) {
      tcp_ = tcp;
      http_->bind(tcp_);
      return true;
    }
    if (error) *error = tcp->errorString();
    delete tcp;
  }
  return false;
}

quint16 EditorServer::port() const { return tcp_ ? tcp_->serverPort() : 0; }

bool EditorServer::isListening() const { return tcp_ && tcp_->isListening(); }

int EditorServer::openConnections() const { return tcp_ ? static_cast<GuardedTcpServer*>(tcp_)->open() : 0; }

void EditorServer::close() {
  if (tcp_) tcp_->close();
}

QUrl EditorServer::pageUrl() const {
  QUrl url(QStringLiteral("http://127.0.0.1/editor/index.html"));
  url.setPort(port());
  url.setFragment(QString::fromLatin1(token_));
  return url;
}

void EditorServer::addRoutes() {
  using Method = QHttpServerRequest::Method;
  http_->route("/editor/<arg>", Method::Get | Method::Head,
               [this](const QString& file, const QHttpServerRequest& request, QHttpServerResponder&& responder) {
                 if (admit(request, responder, false)) serveFile(file, request, responder);
               });
  http_->route("/api/init", Method::Get | Method::Head,
               [this](const QHttpServerRequest& request, QHttpServerResponder&& responder) {
                 if (admit(request, responder, true)) serveInit(request, responder);
               });
  http_->route("/api/update", Method::Post,
               [this](const QHttpServerRequest& request, QHttpServerResponder&& responder) {
                 if (admit(request, responder, true)) takeUpdate(request, responder);
               });
  http_->setMissingHandler([](const QHttpServerRequest& request, QHttpServerResponder&& responder) {
    if (auto* guard = ConnectionGuard::of(responder.socket()); guard && guard->rejected()) return;
    reply(responder, Status::NotFound, kOctetStream, QByteArrayLiteral("Route not found"), isHead(request));
  });
}

bool EditorServer::admit(const QHttpServerRequest& request, QHttpServerResponder& responder, bool api) {
  // A request the guard refused has had its answer; the connection is closing.
  if (auto* guard = ConnectionGuard::of(responder.socket()); guard && guard->rejected()) return false;
  const QByteArray self = "127.0.0.1:" + QByteArray::number(port());
  const QByteArray origin = request.value("origin");
  const bool allowed = request.value("host") == self && (origin.isEmpty() || origin == "http://" + self) &&
                       (!api || sameSecret(request.value(kTokenHeader), token_));
  if (!allowed) reply(responder, Status::Forbidden, kTextPlain, QByteArrayLiteral("Forbidden"));
  return allowed;
}

void EditorServer::serveFile(const QString& file, const QHttpServerRequest& request, QHttpServerResponder& responder) {
  try {
    if (!pageFiles_.contains(file)) throw std::runtime_error("no editor page file of that name");
    QFile f(QDir(options_.pageFolder).filePath(file));
    if (!f.open(QIODevice::ReadOnly)) throw std::runtime_error(f.errorString().toStdString());
    reply(responder, Status::Ok, editorFileContentType(file), f.readAll(), isHead(request));
  } catch (const std::exception& e) {
    fail(request, responder, QString::fromUtf8(e.what()));
  }
}

void EditorServer::serveInit(const QHttpServerRequest& request, QHttpServerResponder& responder) {
  try {
    // The script as it is now, so that a reloaded page neither shows nor later sends back an old one.
    const std::optional<QString> value = value_ ? value_() : QString();
    if (!value) {
      reply(responder, Status::Gone, kTextPlain, kGone, isHead(request));
      return;
    }
    const QByteArray json = "{\"value\":" + jsonString(*value) + ",\"language\":" + jsonString(language_) + "}";
    reply(responder, Status::Ok, kOctetStream, json, isHead(request));
  } catch (const std::exception& e) {
    fail(request, responder, QString::fromUtf8(e.what()));
  }
}

void EditorServer::takeUpdate(const QHttpServerRequest& request, QHttpServerResponder& responder) {
  if (request.body().size() > options_.maxBody) {
    reply(responder, Status::PayloadTooLarge, kTextPlain, QByteArrayLiteral("Payload Too Large"));
    return;
  }
  try {
    // Refused, with nothing changed, once nobody takes the script any more.
    if (onUpdate_ && !onUpdate_(bodyText(request))) {
      reply(responder, Status::Gone, kTextPlain, kGone);
      return;
    }
    reply(responder, Status::Ok, kOctetStream, QByteArray());
  } catch (const std::exception& e) {
    fail(request, responder, QString::fromUtf8(e.what()));
  }
}

void EditorServer::fail(const QHttpServerRequest& request, QHttpServerResponder& responder, const QString& error) {
  // The path as it was sent, percent-escapes kept: a decoded %00 or line break would cut the line
  // short or forge another one.
  const QByteArray line = QDateTime::currentDateTime().toString(Qt::ISODateWithMs).toUtf8() + ' ' +
                          methodName(request) + ' ' + request.url().path(QUrl::FullyEncoded).toLatin1() + ": " +
                          error.toUtf8() + '\n';
  std::fwrite(line.constData(), 1, std::size_t(line.size()), stderr);
  reply(responder, Status::InternalServerError, kTextPlain, QByteArrayLiteral("Internal Server Error"));
}

EditorServerStart startEditorServer(const QString& language, EditorServer::TextSource value,
                                    EditorServer::UpdateHandler onUpdate, EditorServer::Options options) {
  std::unique_ptr<EditorServer> server(
      new EditorServer(language, std::move(value), std::move(onUpdate), std::move(options)));
  QString error;
  if (!server->listen(&error)) return {nullptr, error};
  return {std::move(server), {}};
}

}  // namespace velkan
