/*
 * A small HTTP/1.1 server on localhost for tests. A Worker on its own Qt thread accepts
 * connections, reads each request head up to the blank line, and gets a reply from the responder's
 * answer. answer counts requests per path and looks up the route, both under a mutex, because
 * route, removeRoute and requests may run on other threads. A reply can be sent in chunks with a
 * pause between them, or cut after a given length and aborted to imitate a dropped connection.
 * start needs a QCoreApplication and blocks until the server listens, and stop closes the sockets
 * and joins the thread.
 */
#include "local_gateway/http_responder.h"

#include <QCoreApplication>
#include <QHostAddress>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>
#include <QTimer>
#include <algorithm>

namespace velkan::local_gateway {
namespace {

// Codes not listed, such as the 400 sent for an unparsable head, get the generic reason "Status".
std::string reasonOf(int status) {
  switch (status) {
    case 200:
      return "OK";
    case 301:
      return "Moved Permanently";
    case 302:
      return "Found";
    case 404:
      return "Not Found";
    case 500:
      return "Internal Server Error";
    default:
      return "Status";
  }
}

std::string lower(std::string s) {
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return s;
}

// Reads "GET /path?query HTTP/1.1" and the header lines.
std::optional<HttpRequest> parse(const QByteArray& head) {
  // Splits on '\n' alone; trimmed() drops the trailing '\r'. Example: "GET /a?x=1 HTTP/1.1" gives
  // method GET, path /a, query x=1. Header names are lowercased, a repeated name keeps its last
  // value, and lines with no colon or a leading colon are skipped.
  const QList<QByteArray> lines = head.split('\n');
  if (lines.isEmpty()) return std::nullopt;
  const QList<QByteArray> first = lines[0].trimmed().split(' ');
  if (first.size() < 2) return std::nullopt;
  HttpRequest r;
  r.method = first[0].toStdString();
  std::string target = first[1].toStdString();
  if (auto q = target.find('?'); q != std::string::npos) {
    r.query = target.substr(q + 1);
    target.resize(q);
  }
  r.path = target;
  for (int i = 1; i < lines.size(); ++i) {
    const QByteArray line = lines[i].trimmed();
    const int colon = line.indexOf(':');
    if (colon > 0)
      r.headers[lower(line.left(colon).trimmed().toStdString())] = line.mid(colon + 1).trimmed().toStdString();
  }
  return r;
}

}  // namespace

// Lives on the serving thread: accepts connections and writes replies piece by piece.
class HttpResponder::Worker : public QObject {
 public:
  explicit Worker(HttpResponder* owner) : owner_(owner) {}

  // Bound to loopback only; port 0 lets the system choose, and port() then reports the chosen one.
  bool listen(int port, std::string* error) {
    server_ = new QTcpServer(this);
    if (!server_->listen(QHostAddress::LocalHost, static_cast<quint16>(port))) {
      if (error) *error = server_->errorString().toStdString();
      return false;
    }
    connect(server_, &QTcpServer::newConnection, this, [this] {
      while (QTcpSocket* s = server_->nextPendingConnection()) serve(s);
    });
    return true;
  }
  int port() const { return server_ ? server_->serverPort() : 0; }
  void close() {
    if (server_) server_->close();
    for (QTcpSocket* s : findChildren<QTcpSocket*>()) s->abort();
  }

 private:
  // Parenting to the worker lets close() find and abort the socket and ties its lifetime to the
  // worker's. The shared buffer collects data across readyRead calls until the head is complete.
  // The request body is never read, and disconnecting readyRead makes each connection serve
  // exactly one request.
  void serve(QTcpSocket* socket) {
    socket->setParent(this);
    auto buffer = std::make_shared<QByteArray>();
    connect(socket, &QTcpSocket::readyRead, socket, [this, socket, buffer] {
      buffer->append(socket->readAll());
      const int end = buffer->indexOf("\r\n\r\n");
      if (end < 0) return;
      disconnect(socket, &QTcpSocket::readyRead, nullptr, nullptr);
      const auto request = parse(buffer->left(end));
      reply(socket, request ? owner_->answer(*request) : HttpReply{.status = 400});
    });
    connect(socket, &QTcpSocket::disconnected, socket, [this, socket] {
      owner_->connectionClosed();
      socket->deleteLater();
    });
  }

  void reply(QTcpSocket* socket, HttpReply r) {
    std::string head = "HTTP/1.1 " + std::to_string(r.status) + " " + reasonOf(r.status) + "\r\n";
    for (const auto& [name, value] : r.headers) head += name + ": " + value + "\r\n";
    // The length is that of the whole body even when closeAfter cuts it, so the client sees a
    // short body; when contentLength is false the header is left out.
    if (r.contentLength) head += "Content-Length: " + std::to_string(r.body.size()) + "\r\n";
    head += "Connection: close\r\n\r\n";
    socket->write(head.data(), static_cast<qint64>(head.size()));
    // The pieces of the body, the last one holding the rest.
    auto pieces = std::make_shared<std::vector<std::string>>();
    std::size_t at = 0;
    // Example: a 10-byte body, chunks {3, 4} and closeAfter 8 give limit 8, pieces of 3, 4 and 1
    // bytes, and early true because 8 < 10. With no chunks the whole limit goes out as one piece.
    const std::size_t limit = r.closeAfter ? std::min(*r.closeAfter, r.body.size()) : r.body.size();
    for (std::size_t size : r.chunks) {
      if (at >= limit) break;
      pieces->push_back(r.body.substr(at, std::min(size, limit - at)));
      at += pieces->back().size();
    }
    if (at < limit) pieces->push_back(r.body.substr(at, limit - at));
    const bool early = r.closeAfter.has_value() && *r.closeAfter < r.body.size();
    sendNext(socket, pieces, 0, r.pace, early);
  }

  // The QPointer ends a pending step once the socket has been deleted after a disconnect. Pieces
  // are `pace` apart, and the close follows the last piece with no delay. The timers belong to the
  // worker, so they are dropped with it.
  void sendNext(QPointer<QTcpSocket> socket, std::shared_ptr<std::vector<std::string>> pieces, std::size_t index,
                std::chrono::milliseconds pace, bool early) {
    if (!socket) return;
    if (index >= pieces->size()) {
      socket->flush();
      // A body cut short ends without a proper close, as a dropped connection would.
      if (early)
        socket->abort();
      else
        socket->disconnectFromHost();
      return;
    }
    const std::string& piece = (*pieces)[index];
    socket->write(piece.data(), static_cast<qint64>(piece.size()));
    socket->flush();
    QTimer::singleShot(
        index + 1 < pieces->size() ? pace : std::chrono::milliseconds(0), this,
        [this, socket, pieces, index, pace, early] { sendNext(socket, pieces, index + 1, pace, early); });
  }

  HttpResponder* owner_;
  QTcpServer* server_ = nullptr;
};

namespace {

// The serving thread, with the worker living on it.
struct ServingThread : QThread {
  void run() override { exec(); }
};

}  // namespace

HttpResponder::HttpResponder() = default;

HttpResponder::~HttpResponder() { stop(); }

bool HttpResponder::start(int port, std::string* error) {
  // A second start while serving does nothing and reports success.
  if (worker_) return true;
  if (!QCoreApplication::instance()) {
    // The serving thread runs a Qt event loop.
    if (error) *error = "the web responder needs the application object (QCoreApplication)";
    return false;
  }
  auto* thread = new ServingThread;
  worker_ = std::make_unique<Worker>(this);
  worker_->moveToThread(thread);
  thread->start();
  bool ok = false;
  // The blocking queued call runs listen on the serving thread and waits for it, which is why
  // `ok`, `error` and `port_` can be captured by reference.
  QMetaObject::invokeMethod(
      worker_.get(),
      [&] {
        ok = worker_->listen(port, error);
        port_ = worker_->port();
      },
      Qt::BlockingQueuedConnection);
  // A failed listen tears the thread down again, so worker_ is empty and a later start can try
  // afresh.
  if (!ok) stop();
  return ok;
}

void HttpResponder::stop() {
  if (!worker_) return;
  QThread* thread = worker_->thread();
  // close runs on the serving thread, which owns the server and the sockets.
  QMetaObject::invokeMethod(
      worker_.get(), [this] { worker_->close(); }, Qt::BlockingQueuedConnection);
  // Destroyed on its own thread, with its sockets and timers, as the thread ends.
  worker_.release()->deleteLater();
  thread->quit();
  // The thread is joined before it is deleted; the worker's deferred deletion runs as its event
  // loop ends.
  thread->wait();
  delete thread;
  port_ = 0;
}

// Before start or after stop, port_ is 0 and the URL carries port 0.
std::string HttpResponder::url(const std::string& path) const {
  return "http://127.0.0.1:" + std::to_string(port_) + path;
}

void HttpResponder::route(const std::string& path, HttpRoute handler) {
  std::lock_guard lock(mutex_);
  routes_[path] = std::move(handler);
}

void HttpResponder::removeRoute(const std::string& path) {
  std::lock_guard lock(mutex_);
  routes_.erase(path);
}

int HttpResponder::requests(const std::string& path) const {
  std::lock_guard lock(mutex_);
  auto it = counts_.find(path);
  return it == counts_.end() ? 0 : it->second;
}

HttpReply HttpResponder::answer(const HttpRequest& request) {
  HttpRoute handler;
  {
    std::lock_guard lock(mutex_);
    // Every request is counted, including the ones that get a 404.
    ++counts_[request.path];
    if (auto it = routes_.find(request.path); it != routes_.end()) handler = it->second;
  }
  if (!handler) return HttpReply{.status = 404, .body = "not found"};
  // The handler was copied under the lock and is called outside it, so a slow handler does not
  // block route() or requests(), and a handler may call them itself without deadlock.
  return handler(request);
}

}  // namespace velkan::local_gateway
