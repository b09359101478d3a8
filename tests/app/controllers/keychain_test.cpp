// Runs against the real secret service of a private D-Bus session (scripts/with-keyring).
#include <gtest/gtest.h>

#include <QUuid>
#include <cstdlib>

#include "controllers/credential_store.h"
#include "qt_app.h"

using velkan::CredentialStore;

namespace {

// Waits up to 20 s for the answer. If none comes it records a failure and returns an unavailable
// result with the error "no answer".
CredentialStore::ReadResult readNow(CredentialStore& store, const QString& key) {
  std::optional<CredentialStore::ReadResult> out;
  store.read(key, nullptr, [&](const CredentialStore::ReadResult& r) { out = r; });
  EXPECT_TRUE(velkan::test::waitUntil([&] { return out.has_value(); }, 20000));
  return out.value_or(CredentialStore::ReadResult{std::nullopt, false, "no answer"});
}

// Copies the callback's error into error, so the caller can show why the keychain refused.
bool writeNow(CredentialStore& store, const QString& key, const QString& secret, QString* error) {
  std::optional<bool> out;
  store.write(key, secret, nullptr, [&](bool ok, const QString& e) {
    out = ok;
    *error = e;
  });
  EXPECT_TRUE(velkan::test::waitUntil([&] { return out.has_value(); }, 20000));
  return out.value_or(false);
}

// Like writeNow, a missing answer within 20 s counts as failure.
bool removeNow(CredentialStore& store, const QString& key) {
  std::optional<bool> out;
  store.remove(key, nullptr, [&](bool ok, const QString&) { out = ok; });
  EXPECT_TRUE(velkan::test::waitUntil([&] { return out.has_value(); }, 20000));
  return out.value_or(false);
}

}  // namespace

TEST(KeychainCredentialStore, WritesReadsReplacesAndRemovesTheToken) {
  velkan::test::app();
  // A service name of its own, so a run never meets an earlier run's entries.
  velkan::KeychainCredentialStore store("velkan-test-" + QUuid::createUuid().toString(QUuid::WithoutBraces));

  QString error;
  // A first write that fails means there is no secret service. The test is skipped unless
  // VELKAN_REQUIRE_KEYCHAIN is set, in which case it fails.
  if (!writeNow(store, "user", "token-one", &error)) {
    if (std::getenv("VELKAN_REQUIRE_KEYCHAIN")) FAIL() << "keychain unavailable: " << error.toStdString();
    GTEST_SKIP() << "no secret service here; run through scripts/with-keyring";
  }
  auto first = readNow(store, "user");
  ASSERT_TRUE(first.available) << first.error.toStdString();
  EXPECT_EQ(first.value, QString("token-one"));

  ASSERT_TRUE(writeNow(store, "user", "token-two", &error)) << error.toStdString();
  EXPECT_EQ(readNow(store, "user").value, QString("token-two"));

  EXPECT_TRUE(removeNow(store, "user"));
  auto gone = readNow(store, "user");
  EXPECT_TRUE(gone.available);
  // After removal the store is still available; only the value is gone.
  EXPECT_FALSE(gone.value);
  EXPECT_TRUE(removeNow(store, "user")) << "removing an absent entry is not a failure";
}

TEST(KeychainCredentialStore, MissingEntryIsNotAnOutage) {
  velkan::test::app();
  velkan::KeychainCredentialStore store("velkan-test-" + QUuid::createUuid().toString(QUuid::WithoutBraces));
  auto r = readNow(store, "never-written");
  // An unavailable answer skips the test like a missing service, unless the keychain is required.
  if (!r.available && !std::getenv("VELKAN_REQUIRE_KEYCHAIN")) GTEST_SKIP() << "no secret service here";
  EXPECT_TRUE(r.available) << r.error.toStdString();
  EXPECT_FALSE(r.value);
}
