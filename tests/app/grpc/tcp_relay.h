#pragma once
// A loopback TCP relay in front of a server, for connections that fail without a sign.
//
//   TcpRelay relay(gateway.port());
//   relay.listen();                  // clients dial relay.endpoint()
//   relay.stall();                   // the open connections go quiet; later ones pass again

#include <QObject>
#include <QTcpServer>

#include <string>

class QTcpSocket;

namespace velkan::gateway::testing {

class TcpRelay : public QObject {
 public:
  explicit TcpRelay(quint16 targetPort);
  ~TcpRelay() override;

  bool listen();
  std::string endpoint() const;
  // Stops forwarding on every connection open now, in both directions, and closes neither
  // socket: to both ends the connection stays up but nothing arrives any more, as when the
  // peer vanished without a reset.
  void stall();
  // Connections accepted so far.
  int accepted() const { return accepted_; }

 private:
  void accept();
  void pump(QTcpSocket* from, QTcpSocket* to);

  quint16 targetPort_;
  QTcpServer server_;
  int accepted_ = 0;
};

}  // namespace velkan::gateway::testing
