// The strategy share record file: what is written, and which files are refused.
#include <gtest/gtest.h>

#include <google/protobuf/util/message_differencer.h>

#include <filesystem>
#include <fstream>
#include <random>

#include "pages/strategy/rules/strategy.h"

namespace velkan::gateway::rules::strategy {
namespace {

namespace sp = goproto::quant::strategy;

sp::StrategyShareInfo shareReply() {
  sp::StrategyShareInfo info;
  info.set_id(31);
  info.set_userid(5);
  info.set_strategyid(77);
  info.set_sharetype(2);
  info.set_isencrypt(true);
  // The length argument of 20 keeps the whole literal, including its embedded zero byte, so the
  // content round-trips as binary rather than stopping at the first NUL.
  info.set_content(std::string("\x01\x02\x00\xff packed strategy", 20));
  info.set_expiretime(604800);
  info.set_password("import-pw");
  info.set_updatetime(1700000000);
  return info;
}

// Gives each test its own scratch folder under the system temp directory and removes it
// afterwards.
class ShareRecordFile : public ::testing::Test {
 protected:
  void SetUp() override {
    // The folder name combines the run's random seed with the test name, so two tests or two runs
    // never share a folder.
    dir_ = std::filesystem::temp_directory_path() /
           ("share_record_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "_" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(dir_);
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }

  // Writes the given bytes unchanged in binary mode, for files that did not come from
  // writeShareRecordFile.
  std::filesystem::path writeRaw(const std::string& name, const std::string& bytes) {
    const auto path = dir_ / name;
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
  }

  std::filesystem::path dir_;
};

TEST(ShareRecord, ExportThenImportGivesTheRecordWithoutItsPassword) {
  const sp::StrategyShareInfo reply = shareReply();
  const std::string bytes = encodeShareRecord(reply);
  // The encoded record must not contain the password anywhere, so a shared file never carries it.
  EXPECT_EQ(bytes.find("import-pw"), std::string::npos);

  const auto imported = decodeShareRecord(bytes);
  ASSERT_TRUE(imported.ok()) << imported.warning();
  sp::StrategyShareInfo expected = reply;
  // Decoding should give back every field of the reply except the password, which export dropped.
  expected.clear_password();
  EXPECT_TRUE(google::protobuf::util::MessageDifferencer::Equals(*imported, expected));

  // The password typed on import goes into the request only.
  const auto req = importFromRecord(*imported, "typed");
  EXPECT_EQ(req.info().password(), "typed");
  EXPECT_EQ(req.info().content(), reply.content());
}

TEST(ShareRecord, RefusesBytesThatAreNoShareRecord) {
  std::mt19937 random(7);
  std::string noise(4096, '\0');
  // A fixed seed of 7 makes the 4096 noise bytes the same on every run, so a failure can be
  // repeated.
  for (char& byte : noise) byte = static_cast<char>(random());

  sp::StrategyShareInfo withoutContent = shareReply();
  withoutContent.clear_content();
  sp::StrategyShareInfo withoutType = shareReply();
  withoutType.clear_sharetype();
  sp::StrategyShareInfo unknownType = shareReply();
  unknownType.set_sharetype(9);
  // A text file decodes as nothing useful.
  const std::string text = "just some notes\n";

  // Each case is built to be refused: nothing at all, noise, plain text, messages missing content
  // or share type, an unknown share type 9, and a valid record cut to its first 9 bytes.
  const std::pair<const char*, std::string> cases[] = {
      {"empty", ""},
      {"random", noise},
      {"text", text},
      {"no content", withoutContent.SerializeAsString()},
      {"no share type", withoutType.SerializeAsString()},
      {"unknown share type", unknownType.SerializeAsString()},
      {"truncated", encodeShareRecord(shareReply()).substr(0, 9)},
  };
  for (const auto& [name, bytes] : cases) {
    SCOPED_TRACE(name);
    const auto imported = decodeShareRecord(bytes);
    ASSERT_FALSE(imported.ok());
    EXPECT_FALSE(imported.warning().empty());
  }
}

TEST(ShareRecord, RefusesOversizedBytes) {
  sp::StrategyShareInfo big = shareReply();
  // Content of exactly the limit pushes the serialized message over it once the other fields are
  // added.
  big.set_content(std::string(kShareRecordMaxBytes, 'x'));
  EXPECT_FALSE(decodeShareRecord(big.SerializeAsString()).ok());
  sp::StrategyShareInfo justFits = shareReply();
  // Leaving 64 bytes spare leaves room for the remaining fields' encoding, so the whole message
  // stays within the limit.
  justFits.set_content(std::string(kShareRecordMaxBytes - 64, 'x'));
  EXPECT_TRUE(decodeShareRecord(justFits.SerializeAsString()).ok());
}

TEST_F(ShareRecordFile, WriteThenReadRoundTrips) {
  const auto path = dir_ / "strategy.share";
  ASSERT_EQ(writeShareRecordFile(path, shareReply()), std::nullopt);
  // A successful write leaves no ".part" temporary file behind.
  EXPECT_FALSE(std::filesystem::exists(dir_ / "strategy.share.part"));
  const auto imported = readShareRecordFile(path);
  ASSERT_TRUE(imported.ok()) << imported.warning();
  EXPECT_EQ(imported->strategyid(), 77);
  EXPECT_TRUE(imported->password().empty());
}

TEST_F(ShareRecordFile, RefusesOversizedEmptyAndMissingFiles) {
  const auto oversized = dir_ / "big.share";
  {
    std::ofstream out(oversized, std::ios::binary);
    // Seeking to the limit and writing one byte makes a file one byte over the limit without
    // writing its contents by hand.
    out.seekp(static_cast<std::streamoff>(kShareRecordMaxBytes));
    out.put('x');
  }
  // The split literal keeps "\x03" from running on into the hex digits of "abc".
  const std::filesystem::path cases[] = {oversized, writeRaw("empty.share", ""), dir_ / "missing.share",
                                         writeRaw("noise.share",
                                                  "\x0a\x03"
                                                  "abc")};
  for (const auto& path : cases) {
    SCOPED_TRACE(path.filename().string());
    const auto imported = readShareRecordFile(path);
    ASSERT_FALSE(imported.ok());
    EXPECT_FALSE(imported.warning().empty());
  }
}

TEST_F(ShareRecordFile, FailedWriteKeepsTheOldFile) {
  const auto path = dir_ / "strategy.share";
  ASSERT_EQ(writeShareRecordFile(path, shareReply()), std::nullopt);
  const auto before = std::filesystem::file_size(path);
  // A folder in the way of the temporary file makes the write fail.
  std::filesystem::create_directory(dir_ / "strategy.share.part");
  sp::StrategyShareInfo other = shareReply();
  other.set_content("other");
  // The write reports an error because the temporary path is taken, and the size check below shows
  // the earlier file was not replaced.
  EXPECT_NE(writeShareRecordFile(path, other), std::nullopt);
  EXPECT_EQ(std::filesystem::file_size(path), before);
}

}  // namespace
}  // namespace velkan::gateway::rules::strategy
