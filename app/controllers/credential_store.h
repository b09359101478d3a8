#pragma once
// Where the session token lives: the operating system's protected per-user credential storage.
//
//   credentialStore().read("user", this, [](CredentialStore::ReadResult r) { ... });
//   credentialStore().write("user", token, this, [](bool ok) { ... });
//
// Every answer arrives later on the UI event loop, never inside the call. When the storage is
// unavailable the callers simply do without it; a secret never goes anywhere else.

#include <QObject>
#include <QString>
#include <functional>
#include <map>
#include <memory>
#include <optional>

namespace velkan {

class CredentialStore {
 public:
  struct ReadResult {
    std::optional<QString> value;  // absent when nothing is stored or the storage failed
    bool available = true;         // false when the storage could not be asked
    QString error;
  };
  using ReadDone = std::function<void(const ReadResult&)>;
  using WriteDone = std::function<void(bool ok, const QString& error)>;

  virtual ~CredentialStore() = default;
  // Callbacks are dropped when `context` is destroyed before the answer.
  virtual void read(const QString& key, QObject* context, ReadDone done) = 0;
  virtual void write(const QString& key, const QString& secret, QObject* context, WriteDone done) = 0;
  // Removing a key that is not stored succeeds.
  virtual void remove(const QString& key, QObject* context, WriteDone done) = 0;
};

// The operating system's keychain (secret service, keychain or credential manager).
class KeychainCredentialStore : public CredentialStore {
 public:
  explicit KeychainCredentialStore(QString service = QStringLiteral("Orbenta"));
  void read(const QString& key, QObject* context, ReadDone done) override;
  void write(const QString& key, const QString& secret, QObject* context, WriteDone done) override;
  void remove(const QString& key, QObject* context, WriteDone done) override;

 private:
  QString service_;
};

// Kept in memory only; for tests. `setAvailable(false)` makes it fail like a missing keychain.
class MemoryCredentialStore : public CredentialStore {
 public:
  void read(const QString& key, QObject* context, ReadDone done) override;
  void write(const QString& key, const QString& secret, QObject* context, WriteDone done) override;
  void remove(const QString& key, QObject* context, WriteDone done) override;

  void setAvailable(bool available) { available_ = available; }
  std::optional<QString> peek(const QString& key) const;
  std::size_t size() const { return secrets_.size(); }

 private:
  bool available_ = true;
  std::map<QString, QString> secrets_;
};

// The store the session uses; the keychain unless a test installed another.
CredentialStore& credentialStore();
void setCredentialStore(std::shared_ptr<CredentialStore> store);

}  // namespace velkan
