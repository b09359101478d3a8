/*
 * Exercises the route table, where routes::provide puts a factory under a route name,
 * routes::provided says whether a name has a usable factory, and routes::build calls that factory
 * with an optional QVariant argument or returns nullptr when there is none. The table is shared
 * state, so TearDown clears it after every test, and each test starts with no name provided.
 */
#include <gtest/gtest.h>

#include <QLabel>
#include <memory>

#include "framework/route_names.h"
#include "framework/routes.h"
#include "qt_app.h"

namespace velkan {
namespace {

class RoutesTest : public ::testing::Test {
 protected:
  // A QApplication must exist before any QLabel or other widget is built.
  void SetUp() override { test::app(); }
  // Clearing here keeps a factory provided in one test from answering builds in the next.
  void TearDown() override { routes::clear(); }
};

// A name no group provides builds nothing, so the entry that would open it stays hidden.
TEST_F(RoutesTest, AnUnprovidedNameBuildsNothing) {
  EXPECT_FALSE(routes::provided(routes::kDashboard));
  EXPECT_EQ(routes::build(routes::kDashboard), nullptr);
  // Passing nullptr as the factory leaves the name unprovided, so provided stays false and build
  // with an argument of 2 still returns nullptr.
  routes::provide(routes::kCreateOrder, nullptr);  // an empty factory provides nothing either
  EXPECT_FALSE(routes::provided(routes::kCreateOrder));
  EXPECT_EQ(routes::build(routes::kCreateOrder, 2), nullptr);
}

TEST_F(RoutesTest, TheProvidedFactoryBuildsWithTheArgumentUntilCleared) {
  // The factory receives build's second argument: 3 arrives as a QVariant, and toString turns it
  // into the label text "3".
  routes::provide(routes::kCreateOrder, [](const QVariant& tab) { return new QLabel(tab.toString()); });
  ASSERT_TRUE(routes::provided(routes::kCreateOrder));
  // The built widget has no parent, so the unique_ptr owns it and deletes it at the end of the
  // test.
  std::unique_ptr<QWidget> page(routes::build(routes::kCreateOrder, 3));
  auto* label = qobject_cast<QLabel*>(page.get());
  ASSERT_NE(label, nullptr);
  EXPECT_EQ(label->text(), "3");
  EXPECT_FALSE(routes::provided(routes::kDashboard)) << "names stay apart";

  // Providing the same name a second time replaces the factory; the next build, with no argument,
  // uses only the new one.
  routes::provide(routes::kCreateOrder, [](const QVariant&) { return new QLabel("second"); });
  std::unique_ptr<QWidget> replaced(routes::build(routes::kCreateOrder));
  EXPECT_EQ(qobject_cast<QLabel*>(replaced.get())->text(), "second");

  // After clear, the name that was provided builds nothing again.
  routes::clear();
  EXPECT_EQ(routes::build(routes::kCreateOrder), nullptr);
}

}  // namespace
}  // namespace velkan
