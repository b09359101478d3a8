#pragma once
// Whether the gateway answers, as the calls to it find out: a call that could not reach it (no
// connection, no answer in time) marks it away, and the first answer after that, of any call,
// marks its return, once. What failed to load while it was away can load again then:
//
//   QObject::connect(gateway::reachability(), &gateway::Reachability::returned, view, [=] { reload(); });
//
// Pages hear of it through the framework (framework/gateway_return.h). UI thread only.

#include <QObject>

namespace velkan::gateway {

class Reachability : public QObject {
  Q_OBJECT
 public:
  bool away() const { return away_; }
  // The end of one call: answered (any envelope, a refusal included), or the transport's status.
  void callEnded(int statusCode);

 signals:
  // The gateway answered again after calls could not reach it.
  void returned();

 private:
  bool away_ = false;
};

// The one instance, created on first use on the UI thread.
Reachability* reachability();

}  // namespace velkan::gateway
