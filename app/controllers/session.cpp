/*
 * Keeps a replaceable factory for the session controller: `registerSession` uses it when one is
 * set, else registers a plain `Session`.
 */
#include "controllers/session.h"

#include "framework/root.h"
#include "grpc/push_stream.h"

namespace velkan {
namespace {

SessionFactory& factory() {
  static SessionFactory f;
  return f;
}

}  // namespace

void setSessionFactory(SessionFactory f) { factory() = std::move(f); }

void Session::logout() {
  // The push stream is stopped before the app's tree is rebuilt.
  gateway::stopGrpcStream();
  restartApp();
}

Session* registerSession() { return factory() ? factory()() : Registry::put(std::make_unique<Session>()); }

}  // namespace velkan
