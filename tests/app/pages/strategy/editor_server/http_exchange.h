#pragma once
// One raw HTTP exchange over a socket, so that tests can send any request line and headers
// (a wrong Host, a foreign Origin, an oversized body) and read the answer as it came.

#include <QByteArray>
#include <QHostAddress>
#include <QMap>
#include <QTcpSocket>

#include "qt_app.h"

namespace velkan::test {

struct HttpReply {
  bool received = false;  // a whole answer arrived
  bool refused = false;   // the connection could not be made
  int status = 0;
  QMap<QByteArray, QByteArray> headers;  // names in lower case
  QByteArray body;
  QByteArray header(const char* name) const { return headers.value(QByteArray(name)); }
};

// Sends `raw` and reads one answer. A HEAD answer has no body whatever its length says.
inline HttpReply httpExchange(quint16 port, const QByteArray& raw, bool head = false,
                              const QHostAddress& address = QHostAddress::LocalHost) {
  HttpReply reply;
  QTcpSocket socket;
  bool failed = false;
  QObject::connect(&socket, &QTcpSocket::errorOccurred, [&](QAbstractSocket::SocketError error) {
    if (error == QAbstractSocket::ConnectionRefusedError) reply.refused = true;
    failed = true;
  });
  socket.connectToHost(address, port);
  if (!waitUntil([&] { return socket.state() == QAbstractSocket::ConnectedState || failed; }, 10000) || failed)
    return reply;
  socket.write(raw);
  QByteArray data;
  auto parse = [&] {
    const qsizetype end = data.indexOf("\r\n\r\n");
    if (end < 0) return false;
    const QList<QByteArray> lines = data.left(end).split('\n');
    reply.headers.clear();
    reply.status = lines.value(0).split(' ').value(1).toInt();
    for (qsizetype i = 1; i < lines.size(); ++i) {
      const qsizetype colon = lines[i].indexOf(':');
      if (colon > 0) reply.headers[lines[i].left(colon).trimmed().toLower()] = lines[i].mid(colon + 1).trimmed();
    }
    const qint64 length = head ? 0 : reply.header("content-length").toLongLong();
    if (data.size() - end - 4 < length) return false;
    reply.body = data.mid(end + 4, length);
    return true;
  };
  waitUntil(
      [&] {
        data += socket.readAll();
        reply.received = parse();
        return reply.received || socket.state() == QAbstractSocket::UnconnectedState;
      },
      20000);
  data += socket.readAll();
  if (!reply.received) reply.received = parse();
  return reply;
}

}  // namespace velkan::test
