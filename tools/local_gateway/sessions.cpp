/*
 * Holds login sessions for the one configured user and password, handing out random 32-character
 * hex tokens that expire after kLifetime. When a data folder is given, the map is mirrored to
 * sessions.json there; issue() and revoke() edit a copy, save it, and then replace the in-memory
 * map. load() runs once from the constructor, dropping expired or incomplete entries. An
 * unreadable file is set aside, or, when that fails too, blocks every later save, so issue()
 * returns empty tokens. mutex_ guards the map and storageError_.
 */
#include "local_gateway/sessions.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>
#include <filesystem>
#include <iostream>
#include <random>

#include "local_gateway/sim/durable_file.h"

namespace velkan::local_gateway {

namespace {

// Wall-clock milliseconds since the epoch, the same scale as expiresAtMs in memory and on disk.
std::int64_t nowMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
      .count();
}

}  // namespace

Sessions::Sessions(std::string user, std::string password, std::string dataDir)
    : user_(std::move(user)), password_(std::move(password)) {
  // Without a data folder file_ stays empty: load() reads nothing and save() always succeeds, so
  // sessions last only as long as the process.
  if (!dataDir.empty()) file_ = (std::filesystem::path(dataDir) / "sessions.json").string();
  load();
}

bool Sessions::checkPassword(const std::string& user, const std::string& password) const {
  return user == user_ && password == password_;
}

std::string Sessions::issue(std::int64_t userId, const std::string& userName) {
  // One generator per thread, seeded once, so concurrent issue() calls never share its state.
  static thread_local std::mt19937_64 random(std::random_device{}());
  static constexpr char kHex[] = "0123456789abcdef";
  std::string token;
  for (int i = 0; i < 32; ++i) token += kHex[random() % 16];
  const std::int64_t expires = nowMs() + std::chrono::duration_cast<std::chrono::milliseconds>(kLifetime).count();
  std::lock_guard lock(mutex_);
  // Working on a copy leaves sessions_ unchanged when the save fails; the empty token then tells
  // the caller no session was created.
  auto next = sessions_;
  next[token] = Session{token, userId, userName, expires};
  // Handed out only once kept: a restart must not log out whoever holds it.
  if (!save(next)) return {};
  sessions_ = std::move(next);
  return token;
}

std::optional<Session> Sessions::find(const std::string& token) const {
  std::lock_guard lock(mutex_);
  auto it = sessions_.find(token);
  // Expired entries stay in the map but are treated as absent; one expiring exactly now already
  // counts as expired.
  if (it == sessions_.end() || it->second.expiresAtMs <= nowMs()) return std::nullopt;
  return it->second;
}

void Sessions::revoke(const std::string& token) {
  std::lock_guard lock(mutex_);
  auto next = sessions_;
  // Unknown token: nothing changes and nothing is written.
  if (next.erase(token) == 0) return;
  save(next);
  // Gone from memory even when the file keeps it: it expires there in time.
  sessions_ = std::move(next);
}

std::string Sessions::storageError() const {
  std::lock_guard lock(mutex_);
  return storageError_;
}

std::int64_t Sessions::highestUserId() const {
  std::lock_guard lock(mutex_);
  std::int64_t highest = 0;
  // Includes expired sessions still in memory; 0 when there are none.
  for (const auto& [token, s] : sessions_) highest = std::max(highest, s.userId);
  return highest;
}

void Sessions::load() {
  if (file_.empty()) return;
  sim::removeLeftover(file_);
  QFile f(QString::fromStdString(file_));
  // A missing file is a normal first start: no sessions and no error.
  if (!f.exists()) return;
  QJsonParseError parseError;
  // A file that cannot be opened gives a null document and is handled like unreadable JSON.
  const QJsonDocument document =
      f.open(QIODevice::ReadOnly) ? QJsonDocument::fromJson(f.readAll(), &parseError) : QJsonDocument();
  f.close();
  if (!document.isObject()) {
    // Set aside, never overwritten, not even by the copy of a later incident: nobody is logged in
    // until it is looked at.
    std::filesystem::path aside;
    std::string why;
    if (sim::setAside(file_, &aside, &why)) {
      storageError_ = "the sessions in " + file_ + " could not be read and were moved to " + aside.string() +
                      "; everybody logs in again";
    } else {
      // With blocked_ set every save returns false, so issue() hands out no token until the file
      // is dealt with.
      blocked_ = true;
      storageError_ = "the sessions in " + file_ + " could not be read nor set aside (" + why +
                      "); no session is kept until it is put right";
    }
    std::cerr << "local_gateway: " << storageError_ << std::endl;
    return;
  }
  const std::int64_t now = nowMs();
  // A missing "sessions" key yields an empty array; numbers are stored as strings, and text that
  // does not parse becomes 0, which the check below rejects.
  for (const auto& value : document.object().value("sessions").toArray()) {
    const QJsonObject o = value.toObject();
    Session s;
    s.token = o.value("token").toString().toStdString();
    s.userId = o.value("userId").toString().toLongLong();
    s.userName = o.value("userName").toString().toStdString();
    s.expiresAtMs = o.value("expiresAt").toString().toLongLong();
    if (s.token.empty() || s.userId <= 0 || s.expiresAtMs <= now) continue;
    sessions_[s.token] = s;
  }
}

bool Sessions::save(const std::map<std::string, Session>& sessions) {
  if (file_.empty()) return true;
  if (blocked_) return false;
  const std::int64_t now = nowMs();
  QJsonArray list;
  for (const auto& [token, s] : sessions) {
    // Expired sessions are dropped on every save, so the file holds only live ones.
    if (s.expiresAtMs <= now) continue;
    list.append(QJsonObject{{"token", QString::fromStdString(s.token)},
                            {"userId", QString::number(s.userId)},
                            {"userName", QString::fromStdString(s.userName)},
                            {"expiresAt", QString::number(s.expiresAtMs)}});
  }
  const QByteArray text = QJsonDocument(QJsonObject{{"sessions", list}}).toJson();
  std::error_code ec;
  // The error is ignored here; a missing folder surfaces as a failed replaceFileDurably.
  std::filesystem::create_directories(std::filesystem::path(file_).parent_path(), ec);
  std::string error;
  if (sim::replaceFileDurably(file_, std::string_view(text.constData(), static_cast<std::size_t>(text.size())), &error,
                              /*ownerOnly=*/true)) {
    storageError_.clear();
    return true;
  }
  // Said once while it keeps failing the same way.
  if (error != storageError_)
    std::cerr << "local_gateway: " << error << "; the session was not handed out" << std::endl;
  // Remembering the error keeps repeats of the same failure from being printed again; a success
  // clears it.
  storageError_ = error;
  return false;
}

}  // namespace velkan::local_gateway
