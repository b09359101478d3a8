#include "local_gateway/sessions.h"

#include <random>

namespace velkan::local_gateway {

Sessions::Sessions(std::string user, std::string password) : user_(std::move(user)), password_(std::move(password)) {}

bool Sessions::checkPassword(const std::string& user, const std::string& password) const {
  return user == user_ && password == password_;
}

std::string Sessions::issue(std::int64_t userId, const std::string& userName) {
  static thread_local std::mt19937_64 random(std::random_device{}());
  static constexpr char kHex[] = "0123456789abcdef";
  std::string token;
  for (int i = 0; i < 32; ++i) token += kHex[random() % 16];
  std::lock_guard lock(mutex_);
  sessions_[token] = Session{token, userId, userName};
  return token;
}

std::optional<Session> Sessions::find(const std::string& token) const {
  std::lock_guard lock(mutex_);
  auto it = sessions_.find(token);
  if (it == sessions_.end()) return std::nullopt;
  return it->second;
}

void Sessions::revoke(const std::string& token) {
  std::lock_guard lock(mutex_);
  sessions_.erase(token);
}

}  // namespace velkan::local_gateway
