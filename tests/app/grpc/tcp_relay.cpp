#include "tcp_relay.h"

#include <QHostAddress>
#include <QTcpSocket>

namespace velkan::gateway::testing {

namespace {
// Set on both sockets of a connection once it is stalled.
constexpr const char* kStalled = "stalled";
}  // namespace

TcpRelay::TcpRelay(quint16 targetPort) : targetPort_(targetPort) {
  connect(&server_, &QTcpServer::newConnection, this, &TcpRelay::accept);
}

TcpRelay::~TcpRelay() {
  // Closing the relay closes every connection, stalled ones too, so that no end waits forever.
  server_.close();
  for (QTcpSocket* socket : findChildren<QTcpSocket*>()) socket->abort();
}

bool TcpRelay::listen() { return server_.listen(QHostAddress::LocalHost, 0); }

std::string TcpRelay::endpoint() const { return "127.0.0.1:" + std::to_string(server_.serverPort()); }

void TcpRelay::stall() {
  for (QTcpSocket* socket : findChildren<QTcpSocket*>()) socket->setProperty(kStalled, true);
}

void TcpRelay::accept() {
  while (QTcpSocket* client = server_.nextPendingConnection()) {
    ++accepted_;
    client->setParent(this);
    auto* target = new QTcpSocket(this);
    // Writes made while the target still connects are buffered and sent once it is connected.
    connect(client, &QTcpSocket::readyRead, this, [this, client, target] { pump(client, target); });
    connect(target, &QTcpSocket::readyRead, this, [this, client, target] { pump(target, client); });
    for (auto [one, other] : {std::pair{client, target}, std::pair{target, client}}) {
      connect(one, &QTcpSocket::disconnected, this, [one, other] {
        if (one->property(kStalled).toBool()) return;
        other->disconnectFromHost();
      });
    }
    target->connectToHost(QHostAddress::LocalHost, targetPort_);
    pump(client, target);
  }
}

void TcpRelay::pump(QTcpSocket* from, QTcpSocket* to) {
  // A stalled connection leaves what arrives unread: the sender sees its data taken by the
  // network, the receiver gets nothing.
  if (from->property(kStalled).toBool()) return;
  to->write(from->readAll());
}

}  // namespace velkan::gateway::testing
