#include <gtest/gtest.h>

#include <QPointer>
#include <QTimer>

#include "framework/observable.h"
#include "framework/registry.h"
#include "qt_app.h"

namespace velkan {
namespace {

struct Counts {
  int inits = 0;
  int closes = 0;
};

class Alpha : public Controller {
 public:
  explicit Alpha(Counts* c, int id = 0) : counts(c), id(id) {}
  void onInit() override { ++counts->inits; }
  void onClose() override { ++counts->closes; }
  Counts* counts;
  int id;
};
class Beta : public Alpha {
 public:
  using Alpha::Alpha;
};

class RegistryTest : public ::testing::Test {
 protected:
  void SetUp() override { test::app(); }
  void TearDown() override {
    Registry::reset();
    test::flushDeletes();
  }
  // The controllers a test leaves registered count their close in TearDown: the counts must
  // outlive the test body, so they belong to the fixture, not to the body's stack.
  Counts counts;
};

// One row: put a controller of `type` under `tag` with `id`; `expectId` is the id of the
// instance the registry hands back.
struct PutCase {
  char type;
  const char* tag;
  int id;
  int expectId;
};

TEST_F(RegistryTest, PutKeepsTheFirstInstancePerTypeAndTag) {
  const PutCase cases[] = {
      {'A', "", 1, 1},  {'A', "", 2, 1},   // same type, no tag: the first one stays
      {'A', "x", 3, 3}, {'A', "x", 4, 3},  // a tag is its own slot
      {'B', "", 5, 5},  {'B', "x", 6, 6},  // another type (even a subclass) is its own slot
      {'A', "y", 7, 7},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(1, c.type) + "/" + c.tag + "/" + std::to_string(c.id));
    Alpha* kept = c.type == 'A' ? Registry::put(std::make_unique<Alpha>(&counts, c.id), c.tag)
                                : Registry::put(std::make_unique<Beta>(&counts, c.id), c.tag);
    EXPECT_EQ(kept->id, c.expectId);
  }
  // Init ran once for each distinct slot, never for the dropped instances.
  EXPECT_EQ(counts.inits, 5);
  EXPECT_EQ(Registry::size(), 5);
  EXPECT_EQ(Registry::find<Alpha>().id, 1);
  EXPECT_EQ(Registry::find<Alpha>("x").id, 3);
  EXPECT_EQ(Registry::find<Beta>("x").id, 6);
  EXPECT_EQ(Registry::findOrNull<Beta>("y"), nullptr);
}

TEST_F(RegistryTest, LookupOfUnregisteredTypeFailsAndChangesNothing) {
  EXPECT_THROW(Registry::find<Alpha>(), NotRegistered);
  EXPECT_EQ(Registry::findOrNull<Alpha>(), nullptr);
  EXPECT_FALSE(Registry::isRegistered<Alpha>());
  EXPECT_EQ(Registry::size(), 0);
  Registry::put(std::make_unique<Alpha>(&counts), "t");
  EXPECT_THROW(Registry::find<Alpha>(), NotRegistered);  // registered only under a tag
}

TEST_F(RegistryTest, RemoveClosesOnceAndAllowsANewInstance) {
  QPointer<Alpha> first = Registry::put(std::make_unique<Alpha>(&counts, 1));
  EXPECT_TRUE(Registry::remove<Alpha>());
  EXPECT_FALSE(Registry::remove<Alpha>());
  EXPECT_EQ(counts.closes, 1);
  test::flushDeletes();
  EXPECT_TRUE(first.isNull());
  EXPECT_EQ(Registry::put(std::make_unique<Alpha>(&counts, 2))->id, 2);
  EXPECT_EQ(counts.inits, 2);
}

TEST_F(RegistryTest, ResetClosesDestroysAndStopsTimers) {
  int ticks = 0;
  QPointer<Alpha> a = Registry::put(std::make_unique<Alpha>(&counts, 1));
  QPointer<Beta> b = Registry::put(std::make_unique<Beta>(&counts, 2));
  a->every(5, [&] { ++ticks; });
  a->startTimers();
  ASSERT_TRUE(test::waitUntil([&] { return ticks > 0; }));

  Registry::reset();
  EXPECT_EQ(counts.closes, 2);
  EXPECT_EQ(Registry::size(), 0);
  EXPECT_FALSE(a->timersRunning());
  const int before = ticks;
  test::waitUntil([] { return false; }, 50);
  EXPECT_EQ(ticks, before);  // nothing polls after the session ended
  test::flushDeletes();
  EXPECT_TRUE(a.isNull());
  EXPECT_TRUE(b.isNull());
  EXPECT_THROW(Registry::find<Alpha>(), NotRegistered);
}

TEST_F(RegistryTest, ResetFromInsideAControllerIsSafe) {
  class Resetter : public Controller {
   public:
    void logout() { Registry::reset(); }
  };
  auto* r = Registry::put(std::make_unique<Resetter>());
  Registry::put(std::make_unique<Alpha>(&counts));
  r->logout();  // the caller is still on the stack: destruction waits for the event loop
  EXPECT_EQ(Registry::size(), 0);
  test::flushDeletes();
}

TEST_F(RegistryTest, InitMayRegisterFurtherControllers) {
  class Parent : public Controller {
   public:
    explicit Parent(Counts* c) : counts(c) {}
    void onInit() override { Registry::put(std::make_unique<Alpha>(counts, 9)); }
    Counts* counts;
  };
  Registry::put(std::make_unique<Parent>(&counts));
  EXPECT_EQ(Registry::find<Alpha>().id, 9);
  EXPECT_EQ(counts.inits, 1);
}

TEST_F(RegistryTest, AliasFindsTheSameInstanceWithoutASecondInitOrClose) {
  QPointer<Beta> owner = Registry::put(std::make_unique<Beta>(&counts, 1));
  EXPECT_EQ(Registry::alias<Alpha>(owner.data(), "grid"), owner.data());
  EXPECT_EQ(&Registry::find<Alpha>("grid"), owner.data());
  EXPECT_EQ(counts.inits, 1);

  // A slot already taken keeps its instance; the alias is not added.
  Registry::put(std::make_unique<Alpha>(&counts, 2), "taken");
  EXPECT_EQ(Registry::alias<Alpha>(owner.data(), "taken")->id, 2);

  // Removing the alias leaves the owner registered and alive.
  EXPECT_TRUE(Registry::remove<Alpha>("grid"));
  test::flushDeletes();
  ASSERT_FALSE(owner.isNull());
  EXPECT_EQ(counts.closes, 0);
  EXPECT_EQ(Registry::findOrNull<Beta>(), owner.data());

  // Removing the owner drops every alias with it and closes once.
  Registry::alias<Alpha>(owner.data(), "a");
  Registry::alias<Alpha>(owner.data(), "b");
  EXPECT_TRUE(Registry::removeInstance(owner.data()));
  EXPECT_EQ(Registry::findOrNull<Alpha>("a"), nullptr);
  EXPECT_EQ(Registry::findOrNull<Alpha>("b"), nullptr);
  EXPECT_EQ(counts.closes, 1);
  test::flushDeletes();
  EXPECT_TRUE(owner.isNull());

  // Reset closes an aliased instance once.
  auto* again = Registry::put(std::make_unique<Beta>(&counts, 3));
  Registry::alias<Alpha>(again, "c");
  Registry::reset();
  EXPECT_EQ(counts.closes, 3);  // the "taken" one and `again`
  EXPECT_EQ(Registry::size(), 0);

  // An instance nobody registered cannot be aliased.
  Beta loose(&counts, 4);
  EXPECT_THROW(Registry::alias<Alpha>(&loose, "d"), std::logic_error);
}

TEST(ObservableTest, WatchRebuildsOnChangeWhileTheViewLives) {
  test::app();
  Rx<int> n{1};
  Rx<QString> s;
  int builds = 0;
  auto* view = new QObject;
  watch(
      view, [&] { ++builds; }, n, s);
  EXPECT_EQ(builds, 1);
  n.set(2);
  n.set(2);  // same value: no rebuild
  s.set(QStringLiteral("x"));
  n.update([](int& v) { v += 1; });
  EXPECT_EQ(builds, 4);
  EXPECT_EQ(n(), 3);
  delete view;
  n.set(7);
  EXPECT_EQ(builds, 4);
}

}  // namespace
}  // namespace velkan
