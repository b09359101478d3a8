#pragma once
// The session tokens the local gateway has issued, and its demo user's name and password.

#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <string>

namespace velkan::local_gateway {

struct Session {
  std::string token;
  std::int64_t userId = 0;
  std::string userName;
};

class Sessions {
 public:
  Sessions(std::string user, std::string password);
  bool checkPassword(const std::string& user, const std::string& password) const;
  std::int64_t demoUserId() const { return 10001; }
  const std::string& demoUser() const { return user_; }
  std::string issue(std::int64_t userId, const std::string& userName);
  std::optional<Session> find(const std::string& token) const;
  void revoke(const std::string& token);

 private:
  std::string user_;
  std::string password_;
  mutable std::mutex mutex_;
  std::map<std::string, Session> sessions_;
};

}  // namespace velkan::local_gateway
