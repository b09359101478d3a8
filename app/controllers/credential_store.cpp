/*
 * Keeps secrets by key, either in the operating system's keychain through QtKeychain jobs or in a
 * map for tests, and hands every answer to a callback on a later turn of the event loop. A single
 * process-wide slot holds the store in use; `credentialStore()` fills it with a keychain store on
 * first use unless `setCredentialStore` put another there first. A read tells "nothing stored" (no
 * value, still available) apart from a failure (not available, with the error text). Each callback
 * is dropped when its non-null `context` has been destroyed before the answer.
 */
#include "controllers/credential_store.h"

#include <qt6keychain/keychain.h>
#include <QPointer>
#include <QTimer>

namespace velkan {
namespace {

// Function-local static, so the slot exists before any other code asks for it; it stays empty
// until `credentialStore()` or `setCredentialStore` fills it.
std::shared_ptr<CredentialStore>& installed() {
  static std::shared_ptr<CredentialStore> store;
  return store;
}

// Runs `f` on a later turn of the event loop unless `context` is gone by then.
void later(QObject* context, std::function<void()> f) {
  // `guarded` separates a null context, whose callback always runs, from a context destroyed
  // later, which the QPointer then reads as null; without the flag every null context would drop
  // its callback.
  QPointer<QObject> guard(context);
  bool guarded = context != nullptr;
  // A zero-delay single shot queues `f` on the event loop, so the memory store answers later just
  // as the keychain jobs do, never inside the call.
  QTimer::singleShot(0, [guard, guarded, f = std::move(f)] {
    if (guarded && guard.isNull()) return;
    f();
  });
}

template <class Job>
Job* prepare(const QString& service, const QString& key) {
  auto* job = new Job(service);
  // The job deletes itself after `finished`, so nothing here keeps or frees the pointer.
  job->setAutoDelete(true);
  // A keychain that cannot be reached must never turn into a plain-text file.
  job->setInsecureFallback(false);
  job->setKey(key);
  return job;
}

}  // namespace

KeychainCredentialStore::KeychainCredentialStore(QString service) : service_(std::move(service)) {}

void KeychainCredentialStore::read(const QString& key, QObject* context, ReadDone done) {
  auto* job = prepare<QKeychain::ReadPasswordJob>(service_, key);
  QPointer<QObject> guard(context);
  bool guarded = context != nullptr;
  // Same guard rule as `later`: a destroyed context skips the callback, but the job still finishes
  // and deletes itself.
  QObject::connect(job, &QKeychain::Job::finished, [guard, guarded, done](QKeychain::Job* j) {
    if (guarded && guard.isNull()) return;
    auto* r = static_cast<QKeychain::ReadPasswordJob*>(j);
    ReadResult result;
    // EntryNotFound falls through both branches: no value, `available` stays true and the error
    // stays empty; any other error marks the storage unavailable.
    if (r->error() == QKeychain::NoError) {
      result.value = r->textData();
    } else if (r->error() != QKeychain::EntryNotFound) {
      result.available = false;
      result.error = r->errorString();
    }
    done(result);
  });
  job->start();
}

void KeychainCredentialStore::write(const QString& key, const QString& secret, QObject* context, WriteDone done) {
  auto* job = prepare<QKeychain::WritePasswordJob>(service_, key);
  job->setTextData(secret);
  QPointer<QObject> guard(context);
  bool guarded = context != nullptr;
  QObject::connect(job, &QKeychain::Job::finished, [guard, guarded, done](QKeychain::Job* j) {
    if (guarded && guard.isNull()) return;
    done(j->error() == QKeychain::NoError, j->errorString());
  });
  job->start();
}

void KeychainCredentialStore::remove(const QString& key, QObject* context, WriteDone done) {
  auto* job = prepare<QKeychain::DeletePasswordJob>(service_, key);
  QPointer<QObject> guard(context);
  bool guarded = context != nullptr;
  QObject::connect(job, &QKeychain::Job::finished, [guard, guarded, done](QKeychain::Job* j) {
    if (guarded && guard.isNull()) return;
    // A missing entry counts as removed, so removal is idempotent and the error text is empty on
    // every success.
    bool ok = j->error() == QKeychain::NoError || j->error() == QKeychain::EntryNotFound;
    done(ok, ok ? QString() : j->errorString());
  });
  job->start();
}

void MemoryCredentialStore::read(const QString& key, QObject* context, ReadDone done) {
  ReadResult result;
  // With the store switched off, reads fail the way an unreachable keychain does, with `available`
  // false and a fixed message.
  if (!available_) {
    result.available = false;
    result.error = QStringLiteral("credential storage unavailable");
  } else if (auto it = secrets_.find(key); it != secrets_.end()) {
    result.value = it->second;
  }
  // The result is computed now and copied into the lambda, so a write made after this call does
  // not change the answer.
  later(context, [done, result] { done(result); });
}

void MemoryCredentialStore::write(const QString& key, const QString& secret, QObject* context, WriteDone done) {
  // The map changes at once, before the callback runs, so `peek` sees the new secret immediately;
  // while unavailable nothing is stored and the callback gets false.
  if (available_) secrets_[key] = secret;
  bool ok = available_;
  later(context, [done, ok] { done(ok, ok ? QString() : QStringLiteral("credential storage unavailable")); });
}

void MemoryCredentialStore::remove(const QString& key, QObject* context, WriteDone done) {
  if (available_) secrets_.erase(key);
  bool ok = available_;
  later(context, [done, ok] { done(ok, ok ? QString() : QStringLiteral("credential storage unavailable")); });
}

// Synchronous and ignores `available_`, so a test can inspect contents even while the store fails
// its calls.
std::optional<QString> MemoryCredentialStore::peek(const QString& key) const {
  auto it = secrets_.find(key);
  if (it == secrets_.end()) return std::nullopt;
  return it->second;
}

CredentialStore& credentialStore() {
  auto& store = installed();
  // Passing an empty pointer to `setCredentialStore` makes the next call create a fresh keychain
  // store.
  if (!store) store = std::make_shared<KeychainCredentialStore>();
  return *store;
}

void setCredentialStore(std::shared_ptr<CredentialStore> store) { installed() = std::move(store); }

}  // namespace velkan
