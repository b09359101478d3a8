#pragma once
// The session tokens the local gateway has issued, and its demo user's name and password.
// With a data folder the sessions live in its "sessions.json", written whole and flushed to
// disk before a token is handed out or taken back, so a restarted gateway (after a kill -9
// too) keeps its users logged in. A session lasts 30 days from its issue.

#include <chrono>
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
  std::int64_t expiresAtMs = 0;  // milliseconds since the epoch
};

class Sessions {
 public:
  static constexpr std::chrono::hours kLifetime{24 * 30};

  Sessions(std::string user, std::string password, std::string dataDir = {});
  bool checkPassword(const std::string& user, const std::string& password) const;
  static constexpr std::int64_t kDemoUserId = 10001;
  std::int64_t demoUserId() const { return kDemoUserId; }
  const std::string& demoUser() const { return user_; }
  // A new token, or an empty one when the session could not be kept in the data folder.
  std::string issue(std::int64_t userId, const std::string& userName);
  // The session of a token that has not expired.
  std::optional<Session> find(const std::string& token) const;
  void revoke(const std::string& token);
  // Why the kept sessions could not be read or written (empty when all is well).
  std::string storageError() const;
  // The highest user ID a kept session belongs to; 0 when none.
  std::int64_t highestUserId() const;

 private:
  void load();
  bool save(const std::map<std::string, Session>& sessions);

  std::string user_;
  std::string password_;
  std::string file_;  // empty: nothing is kept
  // The file could not be read nor set aside: nothing is written over it, so no session is kept.
  bool blocked_ = false;
  mutable std::mutex mutex_;
  std::map<std::string, Session> sessions_;
  std::string storageError_;
};

}  // namespace velkan::local_gateway
