#pragma once
// Whether the gateway answers, as the calls to it find out: a call that could not reach it (no
// connection, no answer in time) or whose answer cannot be read marks it away, and the first
// readable answer after that, of any call, marks its return, once. What failed to load while it
// was away can load again then:
//
//   QObject::connect(gateway::reachability(), &gateway::Reachability::returned, view, [=] { reload(); });
//
// Pages hear of it through the framework (framework/gateway_return.h). UI thread only.

#include <QObject>

#include "grpc/gateway_error.h"

namespace velkan::gateway {

class Reachability : public QObject {
  Q_OBJECT
 public:
  bool away() const { return away_; }
  // The end of one call: answered (no error, or the gateway's own refusal in an envelope), or
  // the failure that ended it.
  void callEnded(const GatewayError* error);

 signals:
  // The gateway answered again after calls could not reach it.
  void returned();

 private:
  bool away_ = false;
};

// The one instance, created on first use on the UI thread.
Reachability* reachability();

}  // namespace velkan::gateway
