// The push stream's inbox between gRPC's thread and the UI thread: bounded in messages and bytes
// however much arrives, one wake-up per emptying, and replies and a session's end kept over
// notifications when something has to give way.
#include <gtest/gtest.h>

#include "command/wire.h"
#include "goproto/quant/push/push.pb.h"
#include "grpc/push_inbox.h"

namespace velkan::gateway::testing {
namespace {

using goproto::quant::msg::Msg;

Msg pushed(std::uint32_t cmd, std::size_t bodyBytes = 16, std::uint32_t code = 0) {
  Msg m;
  m.set_cmd(cmd);
  m.set_code(code);
  m.set_body(std::string(bodyBytes, 'x'));
  return m;
}

TEST(PushInbox, StaysWithinItsBoundsAndCountsWhatGaveWay) {
  struct Case {
    const char* name;
    PushInbox::Limits limits;
    std::size_t bodyBytes;
    std::size_t kept;
  } cases[] = {
      {"by messages", {.messages = 100, .bytes = 1 << 30}, 16, 100},
      {"by bytes", {.messages = 100000, .bytes = 64 * 1024}, 1024, 64 * 1024 / (1024 + sizeof(Msg))},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PushInbox inbox(c.limits);
    EXPECT_TRUE(inbox.add(pushed(kBarePushCmd, c.bodyBytes))) << "the first one wakes the UI thread";
    inbox.add(pushed(1, c.bodyBytes));  // a reply
    for (int i = 0; i < 20000; ++i) EXPECT_FALSE(inbox.add(pushed(kNotificationPushCmd, c.bodyBytes)));
    inbox.add(pushed(1, c.bodyBytes, kSessionEndedCode));

    PushInbox::Batch all = inbox.take(1 << 30);
    EXPECT_FALSE(all.more);
    EXPECT_EQ(all.messages.size(), c.kept);
    EXPECT_EQ(all.droppedNotifications.size() + all.messages.size(), 20003u);
    EXPECT_EQ(all.droppedOthers, 0u);
    ASSERT_GE(all.messages.size(), 3u);
    EXPECT_EQ(all.messages[0].cmd(), kBarePushCmd) << "the oldest notifications gave way, not the replies";
    EXPECT_EQ(all.messages[1].cmd(), 1u);
    EXPECT_EQ(all.messages.back().code(), kSessionEndedCode);
    EXPECT_TRUE(inbox.take(10).droppedNotifications.empty()) << "counted once";
  }
}

// Notifications that give way are named by their IDs, oldest first, so that one sent twice can be
// counted once; one that cannot be read is named 0.
TEST(PushInbox, NotificationsThatGiveWayAreNamedByTheirIds) {
  PushInbox inbox({.messages = 3, .bytes = 1 << 20});
  Msg unreadable = pushed(kNotificationPushCmd);
  unreadable.set_body("\xff\xff");
  inbox.add(unreadable);
  for (std::int64_t id : {11, 12, 11, 13, 14}) {
    goproto::quant::push::Notification n;
    n.set_id(id);
    Msg m = pushed(kNotificationPushCmd);
    m.set_body(n.SerializeAsString());
    inbox.add(m);
  }
  PushInbox::Batch all = inbox.take(10);
  EXPECT_EQ(all.messages.size(), 3u);
  EXPECT_EQ(all.droppedNotifications, (std::vector<std::int64_t>{0, 11, 12}));
}

TEST(PushInbox, WakesOncePerEmptyingAndHandsOutSlices) {
  PushInbox inbox;
  EXPECT_TRUE(inbox.add(pushed(kNotificationPushCmd)));
  for (int i = 0; i < 9; ++i) EXPECT_FALSE(inbox.add(pushed(kNotificationPushCmd)));
  PushInbox::Batch slice = inbox.take(4);
  EXPECT_EQ(slice.messages.size(), 4u);
  EXPECT_TRUE(slice.more);
  EXPECT_FALSE(inbox.add(pushed(kNotificationPushCmd))) << "the taker comes back for the rest by itself";
  slice = inbox.take(100);
  EXPECT_EQ(slice.messages.size(), 7u);
  EXPECT_FALSE(slice.more);
  EXPECT_TRUE(inbox.add(pushed(kNotificationPushCmd))) << "emptied: the next one wakes it again";
}

TEST(PushInbox, AMessageLargerThanTheBoundStillGetsThrough) {
  PushInbox inbox({.messages = 10, .bytes = 1024});
  inbox.add(pushed(1, 100));
  inbox.add(pushed(kNotificationPushCmd, 4096));
  PushInbox::Batch all = inbox.take(10);
  ASSERT_EQ(all.messages.size(), 1u);
  EXPECT_EQ(all.messages[0].body().size(), 4096u);
  EXPECT_EQ(all.droppedOthers, 1u);
}

}  // namespace
}  // namespace velkan::gateway::testing
