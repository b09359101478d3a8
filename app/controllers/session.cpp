#include "controllers/session.h"

namespace velkan {
namespace {

SessionFactory& factory() {
  static SessionFactory f;
  return f;
}

}  // namespace

void setSessionFactory(SessionFactory f) { factory() = std::move(f); }

std::unique_ptr<Session> makeSession() { return factory() ? factory()() : std::make_unique<Session>(); }

}  // namespace velkan
