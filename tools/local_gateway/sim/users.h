#pragma once
// The simulated users: their records, password digests and the file that keeps them.

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <map>
#include <string>

#include "goproto/quant/db_model/db_model.pb.h"

namespace velkan::local_gateway::sim {

// A user as the gateway keeps it; the password only as a salted PBKDF2 digest.
struct User {
  std::int64_t id = 0;
  std::string name;
  std::string phone;
  std::string inviteCode;
  QByteArray salt;
  QByteArray digest;
  std::string created;
};

void setPassword(User& user, const std::string& password);
bool passwordMatches(const User& user, const std::string& password);
// What the gateway tells the app about a user: never a credential.
goproto::quant::db_model::Admin accountRecord(const User& user);

// The users in "users.json" of the data folder; without a data folder nothing is kept.
class UserFile {
 public:
  explicit UserFile(const std::string& dataDir);
  // The users kept, by ID; records without an ID, a name or a digest are skipped, and said. A
  // file that cannot be read is set aside (asideName), never written over, and said on the error
  // output; when it cannot be moved, nothing is written in its place (save fails).
  std::map<std::int64_t, User> load();
  // True when the users were written, or when there is no file to keep them in.
  bool save(const std::map<std::int64_t, User>& users) const;

 private:
  QString file_;
  bool blocked_ = false;
  mutable std::string lastProblem_;
};

}  // namespace velkan::local_gateway::sim
