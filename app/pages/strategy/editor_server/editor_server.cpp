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
#include <cstdio>
#include <exception>
#include <stdexcept>

#include "assets/editor/editor_page.h"

namespace velkan {
namespace {

using Status = QHttpServerResponder::StatusCode;

const QByteArray kTextPlain = QByteArrayLiteral("text/plain; charset=utf-8");
const QByteArray kOctetStream = QByteArrayLiteral("application/octet-stream; charset=utf-8");
const QByteArray kTokenHeader = QByteArrayLiteral("x-editor-token");
// Room for the request line and headers on top of the largest body.
constexpr qint64 kHeadAllowance = 64 * 1024;

// Reads along with the HTTP server on one connection and stops a request that grows past the
// limit before it is all held in memory: the server gathers a whole request before handing it
// over, and has no limit of its own. Its slot runs before the server's on each arrival of data,
// so the bytes it sees there are the ones the server has not read yet.
class RequestLimit : public QObject {
 public:
  RequestLimit(QTcpSocket* socket, qint64 maxBody) : QObject(socket), socket_(socket), maxBody_(maxBody) {
    setObjectName(QStringLiteral("requestLimit"));
    connect(socket, &QTcpSocket::readyRead, this, &RequestLimit::onReadyRead);
  }
  static RequestLimit* of(QTcpSocket* socket) {
    return socket ? socket->findChild<RequestLimit*>(QStringLiteral("requestLimit"), Qt::FindDirectChildrenOnly)
                  : nullptr;
  }
  bool rejected() const { return rejected_; }
  // The server has handed a whole request over; what comes next belongs to the next one.
  void requestHandled() {
    head_.clear();
    headDone_ = false;
    seen_ = 0;
  }

 private:
  void onReadyRead() {
    if (rejected_) {
      socket_->skip(socket_->bytesAvailable());
      return;
    }
    const qint64 available = socket_->bytesAvailable();
    if (available <= 0) return;
    seen_ += available;
    if (!headDone_) {
      head_ += socket_->peek(std::min<qint64>(available, kHeadAllowance));
      // Lines may end in CR LF or in LF alone.
      qsizetype end = head_.indexOf("\r\n\r\n");
      const qsizetype bare = head_.indexOf("\n\n");
      if (end < 0 || (bare >= 0 && bare < end)) end = bare;
      if (end >= 0) {
        headDone_ = true;
        if (declaredLength(head_.left(end)) > maxBody_) return reject();
        head_.clear();
      }
    }
    if (seen_ > maxBody_ + kHeadAllowance) reject();
  }
  static qint64 declaredLength(const QByteArray& head) {
    for (const QByteArray& line : head.split('\n')) {
      const qsizetype colon = line.indexOf(':');
      if (colon > 0 && line.left(colon).trimmed().toLower() == "content-length") {
        bool ok = false;
        const qint64 length = line.mid(colon + 1).trimmed().toLongLong(&ok);
        return ok ? length : -1;
      }
    }
    return -1;
  }
  void reject() {
    rejected_ = true;
    const QByteArray body = QByteArrayLiteral("Payload Too Large");
    socket_->write("HTTP/1.1 413 Payload Too Large\r\nContent-Type: " + kTextPlain +
                   "\r\nContent-Length: " + QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n" + body);
    // The rest of the request is dropped unread; the answer goes out before the connection ends.
    socket_->skip(socket_->bytesAvailable());
    socket_->disconnectFromHost();
  }

  QTcpSocket* socket_;
  qint64 maxBody_;
  QByteArray head_;
  bool headDone_ = false;
  qint64 seen_ = 0;
  bool rejected_ = false;
};

// A listening socket whose connections carry a request limit, attached before the HTTP server
// takes them.
class LimitedTcpServer : public QTcpServer {
 public:
  LimitedTcpServer(qint64 maxBody, QObject* parent) : QTcpServer(parent), maxBody_(maxBody) {}

 protected:
  void incomingConnection(qintptr descriptor) override {
    auto* socket = new QTcpSocket(this);
    if (!socket->setSocketDescriptor(descriptor)) {
      delete socket;
      return;
    }
    new RequestLimit(socket, maxBody_);
    addPendingConnection(socket);
  }

 private:
  qint64 maxBody_;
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
  tcp_ = new LimitedTcpServer(options_.maxBody, this);
  // The loopback address only, never every interface.
  if (!tcp_->listen(QHostAddress::LocalHost, options_.port)) {
    if (error) *error = tcp_->errorString();
    delete tcp_;
    tcp_ = nullptr;
    return false;
  }
  http_->bind(tcp_);
  return true;
}

quint16 EditorServer::port() const { return tcp_ ? tcp_->serverPort() : 0; }

bool EditorServer::isListening() const { return tcp_ && tcp_->isListening(); }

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
    if (auto* limit = RequestLimit::of(responder.socket())) limit->requestHandled();
    reply(responder, Status::NotFound, kOctetStream, QByteArrayLiteral("Route not found"), isHead(request));
  });
}

bool EditorServer::admit(const QHttpServerRequest& request, QHttpServerResponder& responder, bool api) {
  RequestLimit* limit = RequestLimit::of(responder.socket());
  if (limit) {
    // A request refused as too large has had its answer; the connection is closing.
    if (limit->rejected()) return false;
    limit->requestHandled();
  }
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
    const QString value = value_ ? value_() : QString();
    const QByteArray json = "{\"value\":" + jsonString(value) + ",\"language\":" + jsonString(language_) + "}";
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
    if (onUpdate_) onUpdate_(bodyText(request));
    reply(responder, Status::Ok, kOctetStream, QByteArray());
  } catch (const std::exception& e) {
    fail(request, responder, QString::fromUtf8(e.what()));
  }
}

void EditorServer::fail(const QHttpServerRequest& request, QHttpServerResponder& responder, const QString& error) {
  const QByteArray line = QDateTime::currentDateTime().toString(Qt::ISODateWithMs).toUtf8() + ' ' +
                          methodName(request) + ' ' + request.url().path().toUtf8() + ": " + error.toUtf8() + '\n';
  std::fputs(line.constData(), stderr);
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
