/*
 * Tests MemoryCredentialStore's asynchronous answers. Writes and reads answer through callbacks on
 * a later turn of the event loop. A read of an unknown key gives no value but reports the store as
 * available. A store set unavailable keeps nothing and says so. An answer tied to a context object
 * is dropped once that object is destroyed.
 */
#include <gtest/gtest.h>

#include <QObject>
#include <memory>

#include "controllers/credential_store.h"
#include "qt_app.h"

using velkan::CredentialStore;
using velkan::MemoryCredentialStore;

namespace {

// Each answer is optional, so "not answered yet" differs from a false or empty answer.
struct Answers {
  std::optional<CredentialStore::ReadResult> read;
  std::optional<bool> written;
};

}  // namespace

TEST(MemoryCredentialStore, AnswersLaterAndKeepsSecretsByKey) {
  velkan::test::app();
  MemoryCredentialStore store;
  Answers a;
  store.write("user", "tok-1", nullptr, [&](bool ok, const QString&) { a.written = ok; });
  EXPECT_FALSE(a.written) << "answers must come on a later turn of the event loop";
  ASSERT_TRUE(velkan::test::waitUntil([&] { return a.written.has_value(); }));
  EXPECT_TRUE(*a.written);

  store.read("user", nullptr, [&](const CredentialStore::ReadResult& r) { a.read = r; });
  ASSERT_TRUE(velkan::test::waitUntil([&] { return a.read.has_value(); }));
  EXPECT_EQ(a.read->value, QString("tok-1"));

  a.read.reset();
  store.read("other", nullptr, [&](const CredentialStore::ReadResult& r) { a.read = r; });
  ASSERT_TRUE(velkan::test::waitUntil([&] { return a.read.has_value(); }));
  EXPECT_FALSE(a.read->value);
  EXPECT_TRUE(a.read->available);
}

TEST(MemoryCredentialStore, UnavailableStoreKeepsNothingAndSaysSo) {
  velkan::test::app();
  MemoryCredentialStore store;
  store.setAvailable(false);
  Answers a;
  store.write("user", "tok", nullptr, [&](bool ok, const QString&) { a.written = ok; });
  store.read("user", nullptr, [&](const CredentialStore::ReadResult& r) { a.read = r; });
  ASSERT_TRUE(velkan::test::waitUntil([&] { return a.read.has_value() && a.written.has_value(); }));
  EXPECT_FALSE(*a.written);
  EXPECT_FALSE(a.read->available);
  EXPECT_FALSE(a.read->value);
  EXPECT_EQ(store.size(), 0u);
}

TEST(MemoryCredentialStore, DropsAnswerWhenContextIsGone) {
  velkan::test::app();
  MemoryCredentialStore store;
  bool called = false;
  auto context = std::make_unique<QObject>();
  store.read("user", context.get(), [&](const CredentialStore::ReadResult&) { called = true; });
  context.reset();
  // The condition is never true: this only runs the event loop for 50 ms so that any queued answer
  // could arrive.
  velkan::test::waitUntil([] { return false; }, 50);
  EXPECT_FALSE(called);
}
