/*
 * Keeps the simulated users on disk as one JSON object whose "users" array holds a record per
 * user, with the ID as a decimal string and the salt and digest in base64. load reads the whole
 * file into a map keyed by ID, and save writes the whole map back through a QSaveFile, so the old
 * file is replaced only when the new one commits. When load finds no readable array it moves the
 * file aside, or, if that fails, sets blocked_, after which every save returns false; the guard
 * only works if load runs before save. Passwords go through digestSecret and secretMatches, and
 * accountRecord copies only non-credential fields.
 */
#include "local_gateway/sim/users.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>

#include <filesystem>
#include <iostream>

#include "local_gateway/sim/durable_file.h"
#include "local_gateway/sim/secret_digest.h"

namespace velkan::local_gateway::sim {

// Salt and digest both come from the one digestSecret call, so the pair always matches; the
// previous pair is lost.
void setPassword(User& user, const std::string& password) {
  auto kept = digestSecret(password);
  user.salt = std::move(kept.salt);
  user.digest = std::move(kept.digest);
}

// The stored salt and digest are handed back to secretMatches, which does the comparison.
bool passwordMatches(const User& user, const std::string& password) {
  return secretMatches({user.salt, user.digest}, password);
}

goproto::quant::db_model::Admin accountRecord(const User& user) {
  goproto::quant::db_model::Admin a;
  a.set_id(user.id);
  a.set_name(user.name);
  a.set_phone(user.phone);
  a.set_invitecode(user.inviteCode);
  a.set_datecreated(user.created);
  // The status is set to 1 for every user, whatever the record holds.
  a.set_status(1);
  return a;
}

// An empty dataDir leaves file_ empty, so load returns no users and save reports success without
// writing.
UserFile::UserFile(const std::string& dataDir) {
  if (!dataDir.empty()) file_ = QDir(QString::fromStdString(dataDir)).filePath("users.json");
}

std::map<std::int64_t, User> UserFile::load() {
  std::map<std::int64_t, User> users;
  // A missing file is not an error: it yields an empty map and leaves blocked_ false.
  if (file_.isEmpty() || !QFileInfo::exists(file_)) return users;
  QFile f(file_);
  QJsonParseError parsed{};
  // A file that fails to open or parse gives a null document whose object() is empty, so it takes
  // the same branch below as a file without a "users" array.
  const QJsonDocument document =
      f.open(QIODevice::ReadOnly) ? QJsonDocument::fromJson(f.readAll(), &parsed) : QJsonDocument();
  f.close();
  const QJsonValue listed = document.object().value("users");
  if (!listed.isArray()) {
    // Dropped in silence, its users would be gone, and the next one registered would get the ID
    // of one of them.
    const std::filesystem::path path = file_.toStdString();
    std::filesystem::path aside;
    std::string why;
    if (setAside(path, &aside, &why)) {
      std::cerr << "local_gateway: the users in " << path.string() << " could not be read and were moved to "
                << aside.string() << "; the users it held cannot log in until it is put back" << std::endl;
    } else {
      // From here on save refuses every write for this UserFile, so the unreadable file stays
      // where it is.
      blocked_ = true;
      std::cerr << "local_gateway: the users in " << path.string() << " could not be read nor set aside (" << why
                << "); no user is kept until it is put right" << std::endl;
    }
    return users;
  }
  int skipped = 0;
  for (const auto& v : listed.toArray()) {
    QJsonObject o = v.toObject();
    User u;
    // toLongLong gives 0 for a missing or non-numeric ID, which the check below rejects; "42"
    // becomes 42, "abc" becomes 0.
    u.id = o.value("id").toString().toLongLong();
    u.name = o.value("name").toString().toStdString();
    u.phone = o.value("phone").toString().toStdString();
    u.inviteCode = o.value("inviteCode").toString().toStdString();
    u.created = o.value("created").toString().toStdString();
    u.salt = QByteArray::fromBase64(o.value("salt").toString().toLatin1());
    u.digest = QByteArray::fromBase64(o.value("digest").toString().toLatin1());
    // Only the digest is required; a record with an empty salt is kept.
    if (u.id <= 0 || u.name.empty() || u.digest.isEmpty()) {
      ++skipped;
      continue;
    }
    // A repeated ID overwrites the earlier entry and is not counted as skipped.
    users[u.id] = u;
  }
  if (skipped > 0)
    std::cerr << "local_gateway: " << skipped << " entries of " << file_.toStdString()
              << " lack an ID, a name or a password and were left out" << std::endl;
  return users;
}

bool UserFile::save(const std::map<std::int64_t, User>& users) const {
  if (file_.isEmpty()) return true;
  if (blocked_) return false;
  QJsonArray list;
  for (const auto& [id, u] : users) {
    // The ID is written as a string, the form load reads back.
    list.append(QJsonObject{{"id", QString::number(u.id)},
                            {"name", QString::fromStdString(u.name)},
                            {"phone", QString::fromStdString(u.phone)},
                            {"inviteCode", QString::fromStdString(u.inviteCode)},
                            {"created", QString::fromStdString(u.created)},
                            {"salt", QString::fromLatin1(u.salt.toBase64())},
                            {"digest", QString::fromLatin1(u.digest.toBase64())}});
  }
  // Creates the folder when absent; a failure here shows up as open or commit failing below.
  QDir().mkpath(QFileInfo(file_).absolutePath());
  QSaveFile f(file_);
  if (f.open(QIODevice::WriteOnly)) {
    f.write(QJsonDocument(QJsonObject{{"users", list}}).toJson());
    // Clearing the remembered problem lets a later failure be reported again, even one with the
    // same text.
    if (f.commit()) {
      lastProblem_.clear();
      return true;
    }
  }
  // Said once while it keeps failing the same way.
  const std::string problem = "cannot write " + file_.toStdString() + ": " + f.errorString().toStdString();
  if (problem != lastProblem_) std::cerr << "local_gateway: " << problem << "; the change was refused" << std::endl;
  // lastProblem_ is mutable so that the const save can remember it.
  lastProblem_ = problem;
  return false;
}

}  // namespace velkan::local_gateway::sim
