// The local gateway program on a data folder that another gateway holds, or whose storage lets it
// down. A start that cannot serve the folder stops with the reason and leaves every file as it
// was; a change that cannot be kept is answered as an error; each problem is said once on the
// error output, with the file and what was kept or set aside; and no change answered as done is
// missing after a kill -9 and a restart.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "command/account_commands.h"
#include "command/admin_commands.h"
#include "command/velkan_commands.h"
#include "command/wire.h"
#include "local_gateway/gateway_process.h"
#include "local_gateway/service.h"
#include "local_gateway/sim/market.h"
#include "local_gateway/raw_client.h"

namespace velkan::local_gateway {
namespace {

namespace fs = std::filesystem;
using goproto::quant::msg::Msg;

// Of this run alone: a file system a run that crashed left mounted stays out of the way.
fs::path freshFolder(const std::string& name) {
  const fs::path folder = fs::path(::testing::TempDir()) / (name + "_" + std::to_string(::getpid()));
  fs::remove_all(folder);
  fs::create_directories(folder);
  return folder;
}

std::string fileText(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

void writeFile(const fs::path& file, const std::string& text) {
  std::ofstream(file, std::ios::binary | std::ios::trunc) << text;
}

// Every file under the folder by its path in it, with its size and a hash of its bytes
// ("folder" for a folder). The lock file is left out: whoever holds the folder writes its process
// number in it.
std::map<std::string, std::string> folderContents(const fs::path& folder) {
  std::map<std::string, std::string> out;
  for (const auto& entry : fs::recursive_directory_iterator(folder)) {
    const std::string name = fs::relative(entry.path(), folder).string();
    if (entry.path().filename() == "local_gateway.lock") continue;
    const std::string bytes = entry.is_directory() ? std::string() : fileText(entry.path());
    out[name] = entry.is_directory()
                    ? "folder"
                    : std::to_string(bytes.size()) + " bytes, hash " + std::to_string(std::hash<std::string>()(bytes));
  }
  return out;
}

std::size_t occurrences(const std::string& text, const std::string& part) {
  std::size_t n = 0;
  for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size())) ++n;
  return n;
}

// A file system of its own (a small tmpfs) under `at`, where the machine lets tests mount one: a
// disk that fills up, a folder that turns read-only. Its data folder is `data()`.
class SmallDisk {
 public:
  explicit SmallDisk(fs::path at) : at_(std::move(at)) {
    fs::create_directories(at_);
    mounted_ = ::mount("tmpfs", at_.c_str(), "tmpfs", 0, "size=2m") == 0;
    fs::create_directories(data());
  }
  ~SmallDisk() {
    if (mounted_) ::umount2(at_.c_str(), MNT_DETACH);
  }
  SmallDisk(const SmallDisk&) = delete;
  SmallDisk& operator=(const SmallDisk&) = delete;

  bool mounted() const { return mounted_; }
  fs::path data() const { return at_ / "data"; }
  bool readOnly() { return ::mount(nullptr, at_.c_str(), nullptr, MS_REMOUNT | MS_RDONLY, "size=2m") == 0; }
  // Takes all the room but about `left` bytes.
  void fill(std::size_t left) {
    const fs::path filler = at_ / "filler";
    {
      std::ofstream out(filler, std::ios::binary);
      const std::string block(64 * 1024, 'x');
      while (out.write(block.data(), std::streamsize(block.size())) && out.flush()) {
      }
    }
    const auto size = fs::file_size(filler);
    fs::resize_file(filler, size > left ? size - left : 0);
  }
  void unfill() { fs::remove(at_ / "filler"); }

 private:
  fs::path at_;
  bool mounted_ = false;
};

// The demo user's simulated account through a gateway: buys that rest far below the market, each
// at a price of its own (from the `first` tick above the lower limit on), so that every one
// answered as done can be looked for after a restart.
class Trader {
 public:
  explicit Trader(const std::string& endpoint, int first = 0) : client_(endpoint), next_(first) {
    goproto::quant::account::AccountLoginReq login;
    login.set_username("demo");
    login.set_password("demo123");
    if (auto in = client_.call(gateway::cmd::ACCOUNT_LOGIN_REQ_CMD, gateway::kSelectorAccount, login))
      token_ = in->token();
    goproto::quant::admin::UserInstrumentTradingListReq records;
    records.set_investorid(kAccount);
    records.set_tradertype(1);
    auto listed =
        client_.call(gateway::cmd::USER_INSTRUMENT_TRADING_LIST_REQ_CMD, gateway::kSelectorAdmin, records, token_);
    if (listed && listed->infolist_size()) route_ = listed->infolist(0).serveraddr();
    rb_ = market_.mainContract("rb");
    if (rb_) base_ = (std::ceil(market_.quote(*rb_).downLimit / rb_->priceTick) + 1) * rb_->priceTick;
  }
  bool ready() const { return !token_.empty() && !route_.empty() && rb_; }

  // One more buy; true when it was answered as done. `inner` gets the inner reply.
  bool buy(Msg* inner = nullptr) {
    goproto::quant::velkan::OrderActionReq req;
    req.set_ordertype(goproto::quant::velkan::ORDER_TYPE_OPEN);
    req.set_buydirection(0);
    req.set_orderprice(base_ + double(next_++) * rb_->priceTick);
    req.set_ordervolume(1);
    req.set_exchangeid(rb_->exchangeId);
    req.set_instrumentid(rb_->instrumentId);
    req.set_investorid(kAccount);
    Msg reply;
    const bool done =
        client_.call(gateway::cmd::ORDER_ACTION_REQ_CMD, gateway::kSelectorTrading, req, token_, &reply, route_)
            .has_value();
    if (done) answered_.insert(cents(req.orderprice()));
    if (inner) *inner = reply;
    return done;
  }
  // The prices of the account's orders, as the gateway answers them.
  std::set<long long> kept() {
    goproto::quant::admin::InvestorOrderListReq req;
    req.set_investorid(kAccount);
    req.mutable_page()->set_pagesize(5000);
    std::set<long long> out;
    if (auto listed = client_.call(gateway::cmd::INVESTOR_ORDER_LIST_REQ, gateway::kSelectorAdmin, req, token_))
      for (const auto& o : listed->orderlist()) out.insert(cents(o.orderprice()));
    return out;
  }
  const std::set<long long>& answered() const { return answered_; }
  // A new strategy saved as the editor saves one; true when it was answered as done.
  bool saveStrategy(const std::string& label, Msg* inner = nullptr) {
    goproto::quant::strategy::StrategyEditReq req;
    req.mutable_mainconfig()->set_label(label);
    req.mutable_mainconfig()->set_investorid(kAccount);
    Msg reply;
    const bool done =
        client_.call(gateway::cmd::USER_STRATEGY_EDIT_REQ_CMD, gateway::kSelectorAdmin, req, token_, &reply)
            .has_value();
    if (inner) *inner = reply;
    return done;
  }
  // The labels of the user's strategies, as the gateway answers them.
  std::set<std::string> strategies() {
    goproto::quant::admin::GetAiStrategyInfoListReq req;
    req.set_wantnum(5000);
    std::set<std::string> out;
    if (auto listed = client_.call(gateway::cmd::GET_AI_STRATEGY_LIST_REQ_CMD, gateway::kSelectorAdmin, req, token_))
      for (const auto& s : listed->infolist()) out.insert(s.strategylabel());
    return out;
  }
  // Goes on with the buys answered to `before`, on another gateway.
  void takeOver(const Trader& before) {
    answered_ = before.answered_;
    next_ = before.next_;
  }

 private:
  static constexpr const char* kAccount = "S10001";
  static long long cents(double price) { return std::llround(price * 100); }

  Client client_;
  sim::Market market_;
  const sim::Instrument* rb_ = nullptr;
  double base_ = 0;
  int next_ = 0;
  std::string token_;
  std::string route_;
  std::set<long long> answered_;
};

std::set<long long> missingFrom(const std::set<long long>& answered, const std::set<long long>& kept) {
  std::set<long long> out;
  for (auto price : answered)
    if (!kept.count(price)) out.insert(price);
  return out;
}

// A second gateway started on the folder of a running one goes away without a write, whether its
// port is the first one's or one of its own, and whether the lock file is still there or someone
// deleted it; the first one loses nothing it answered.
TEST(LocalGatewayProgram, ASecondGatewayOnTheFolderLeavesTheFirstOneAlone) {
  const fs::path data = freshFolder("second_gateway_data");
  GatewayProcess first(LOCAL_GATEWAY_PROGRAM, {"--data", data.string()});
  std::string error;
  ASSERT_TRUE(first.start(&error)) << error;
  auto trader = std::make_unique<Trader>(first.endpoint());
  ASSERT_TRUE(trader->ready());
  const std::string firstPort = first.endpoint().substr(first.endpoint().rfind(':') + 1);
  const fs::path lockFile = data / "local_gateway.lock";
  struct Case {
    const char* name;
    std::vector<std::string> port;
    std::string said;
    bool deleteLockFile = false;
  };
  const Case cases[] = {
      {"on the first one's port", {"--port", firstPort}, "127.0.0.1:" + firstPort + ": the port is already in use"},
      {"on a port of its own", {}, "the data folder " + data.string() + " is in use by another local gateway"},
      {"with the lock file deleted", {}, "the data folder " + data.string() + " is in use by another local gateway",
       true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    for (int i = 0; i < 20; ++i) ASSERT_TRUE(trader->buy());
    if (c.deleteLockFile) ASSERT_TRUE(fs::remove(lockFile));
    const auto before = folderContents(data);
    const bool lockFileBefore = fs::exists(lockFile);
    std::vector<std::string> arguments{"--data", data.string()};
    arguments.insert(arguments.end(), c.port.begin(), c.port.end());
    GatewayProcess second(LOCAL_GATEWAY_PROGRAM, arguments);
    const bool served = second.start(&error);
    second.kill();
    EXPECT_FALSE(served) << "the second gateway serves the folder beside the first";
    EXPECT_EQ(second.exitCode(), 1);
    EXPECT_NE(second.errors().find(c.said), std::string::npos) << second.errors();
    EXPECT_EQ(folderContents(data), before) << "the second gateway wrote in the folder";
    EXPECT_EQ(fs::exists(lockFile), lockFileBefore) << "the second gateway wrote in the folder";
    for (int i = 0; i < 20; ++i) ASSERT_TRUE(trader->buy()) << "the first gateway stopped keeping changes";
  }
  first.kill();
  ASSERT_TRUE(first.start(&error)) << error;
  Trader after(first.endpoint());
  EXPECT_EQ(missingFrom(trader->answered(), after.kept()), std::set<long long>());
  first.stop();
}

// A folder with a snapshot and changes after it, from a gateway that stopped and then one that
// was killed. With `earlierSnapshot`, a gateway stopped once more before the last one, and the
// snapshot the first one left is copied there.
fs::path folderWithHistory(const std::string& name, std::set<long long>* answered,
                           const fs::path& earlierSnapshot = {}) {
  const fs::path data = freshFolder(name);
  GatewayProcess program(LOCAL_GATEWAY_PROGRAM, {"--data", data.string()});
  std::string error;
  const int runs = earlierSnapshot.empty() ? 2 : 3;
  for (int run = 0; run < runs; ++run) {
    const bool last = run == runs - 1;
    EXPECT_TRUE(program.start(&error)) << error;
    Trader trader(program.endpoint(), 100 * run);
    EXPECT_TRUE(trader.ready());
    for (int i = 0; i < 10 * (1 + last); ++i) EXPECT_TRUE(trader.buy());
    answered->insert(trader.answered().begin(), trader.answered().end());
    if (!last)
      program.stop();
    else
      program.kill();
    if (run == 0 && !earlierSnapshot.empty()) fs::copy_file(data / "trading_book.json", earlierSnapshot);
  }
  EXPECT_TRUE(fs::exists(data / "trading_book.json"));
  EXPECT_GT(fs::file_size(data / "trading_book.journal"), 0u);
  return data;
}

// Flips one byte of the journal, at `at` or by default in its middle: inside a record, and not
// its last.
void damageJournal(const fs::path& data, std::optional<std::size_t> at = std::nullopt) {
  std::string journal = fileText(data / "trading_book.journal");
  const std::size_t byte = at.value_or(journal.size() / 2);
  journal[byte] = static_cast<char>(journal[byte] ^ 0x10);
  writeFile(data / "trading_book.journal", journal);
}

// A folder the gateway cannot serve as it is: the start stops with the reason, names the file,
// and writes nothing; once the folder is put right, nothing that was answered is missing.
TEST(LocalGatewayProgram, AFolderItCannotServeStopsTheStartAndStaysAsItWas) {
  std::set<long long> answered;
  const fs::path earlier = freshFolder("cannot_serve_earlier") / "trading_book.json";
  const fs::path history = folderWithHistory("cannot_serve_history", &answered, earlier);
  enum class Disk { Any, Small, SmallOrFileLimit };
  struct Case {
    const char* name;
    Disk disk;
    std::function<void(const fs::path& data, SmallDisk* disk, GatewayProcess& program)> spoil;
    std::vector<std::string> files;  // named in the reason ("" the folder)
    const char* why;
  };
  const Case cases[] = {
      {"the snapshot cut short",
       Disk::Any,
       [](const fs::path& data, SmallDisk*, GatewayProcess&) {
         fs::resize_file(data / "trading_book.json", fs::file_size(data / "trading_book.json") / 2);
       },
       {"trading_book.json"},
       "cannot be read"},
      {"the snapshot empty",
       Disk::Any,
       [](const fs::path& data, SmallDisk*, GatewayProcess&) { fs::resize_file(data / "trading_book.json", 0); },
       {"trading_book.json"},
       "cannot be read"},
      {"a folder in the snapshot's place",
       Disk::Any,
       [](const fs::path& data, SmallDisk*, GatewayProcess&) {
         fs::remove(data / "trading_book.json");
         fs::create_directory(data / "trading_book.json");
       },
       {"trading_book.json"},
       "cannot be read"},
      {"a folder in the journal's place",
       Disk::Any,
       [](const fs::path& data, SmallDisk*, GatewayProcess&) {
         fs::remove(data / "trading_book.journal");
         fs::create_directory(data / "trading_book.journal");
       },
       {"trading_book.journal"},
       "Is a directory"},
      // The journal holds the changes after a snapshot that is gone: served, the book would lack
      // every change the snapshot held, and its next snapshot would make that for good.
      {"the snapshot gone beside a later journal",
       Disk::Any,
       [](const fs::path& data, SmallDisk*, GatewayProcess&) { fs::remove(data / "trading_book.json"); },
       {"trading_book.json", "trading_book.journal"},
       "do not follow"},
      {"an older snapshot put back",
       Disk::Any,
       [&earlier](const fs::path& data, SmallDisk*, GatewayProcess&) {
         fs::copy_file(earlier, data / "trading_book.json", fs::copy_options::overwrite_existing);
       },
       {"trading_book.json", "trading_book.journal"},
       "do not follow"},
      {"the other kept data's snapshot cut short",
       Disk::Any,
       [](const fs::path& data, SmallDisk*, GatewayProcess&) {
         fs::resize_file(data / "kept.json", fs::file_size(data / "kept.json") / 2);
       },
       {"kept.json"},
       "cannot be read"},
      {"a read-only folder",
       Disk::Small,
       [](const fs::path&, SmallDisk* disk, GatewayProcess&) { ASSERT_TRUE(disk->readOnly()); },
       {""},
       "Read-only file system"},
      {"a damaged journal on a full disk",
       Disk::SmallOrFileLimit,
       [](const fs::path& data, SmallDisk* disk, GatewayProcess& program) {
         // In the first record: what is to be set aside is nearly the whole journal.
         damageJournal(data, 30);
         if (disk->mounted())
           disk->fill(0);
         else
           program.setFileSizeLimit(1024);  // room for what it says, not for the copy
       },
       {"trading_book.journal"},
       "could not be set aside"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path root = freshFolder("cannot_serve_case");
    std::unique_ptr<SmallDisk> disk;
    if (c.disk != Disk::Any) disk = std::make_unique<SmallDisk>(root / "disk");
    if (c.disk == Disk::Small && !disk->mounted()) {
      std::cout << "[  SKIPPED ] " << c.name << ": this machine does not let tests mount a file system\n";
      continue;
    }
    const fs::path data = disk ? disk->data() : root / "data";
    fs::copy(history, data, fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    GatewayProcess program(LOCAL_GATEWAY_PROGRAM, {"--data", data.string()});
    c.spoil(data, disk.get(), program);
    const auto before = folderContents(data);
    std::string error;
    const bool served = program.start(&error);
    program.kill();
    EXPECT_FALSE(served) << "the gateway served a folder it cannot read or write";
    EXPECT_EQ(program.exitCode(), 1);
    const std::string said = program.errors();
    EXPECT_NE(said.find("local_gateway: "), std::string::npos) << said;
    for (const auto& file : c.files)
      EXPECT_NE(said.find((file.empty() ? data : data / file).string()), std::string::npos) << said;
    EXPECT_NE(said.find(c.why), std::string::npos) << said;
    EXPECT_EQ(folderContents(data), before) << "a start that failed changed the folder";
  }
  // The history itself serves, with every change answered.
  GatewayProcess program(LOCAL_GATEWAY_PROGRAM, {"--data", history.string()});
  std::string error;
  ASSERT_TRUE(program.start(&error)) << error;
  Trader trader(program.endpoint());
  EXPECT_EQ(missingFrom(answered, trader.kept()), std::set<long long>());
  program.stop();
}

// A disk that fills up while the gateway serves, or a limit on the size of its files: the change
// that cannot be written is refused as not kept, the gateway says so once, and what it shows and
// what a restart finds are exactly the changes answered as done.
TEST(LocalGatewayProgram, AFullDiskRefusesTheChangeItCannotKeep) {
  for (const bool fileLimit : {false, true}) {
    SCOPED_TRACE(fileLimit ? "a file-size limit" : "a full disk");
    const fs::path root = freshFolder("full_disk");
    std::unique_ptr<SmallDisk> disk;
    if (!fileLimit) {
      disk = std::make_unique<SmallDisk>(root / "disk");
      if (!disk->mounted()) {
        std::cout << "[  SKIPPED ] a full disk: this machine does not let tests mount a file system\n";
        continue;
      }
    }
    const fs::path data = disk ? disk->data() : root / "data";
    GatewayProcess program(LOCAL_GATEWAY_PROGRAM, {"--data", data.string()});
    // A write past the limit raises SIGXFSZ, which ends a program that does not expect it.
    if (fileLimit) program.setFileSizeLimit(16 * 1024);
    std::string error;
    ASSERT_TRUE(program.start(&error)) << error;
    Trader trader(program.endpoint());
    ASSERT_TRUE(trader.ready());
    for (int i = 0; i < 5; ++i) ASSERT_TRUE(trader.buy());
    if (disk) disk->fill(8 * 1024);

    Msg refused;
    int tries = 0;
    while (tries++ < 2000 && trader.buy(&refused)) {
    }
    ASSERT_LT(tries, 2000) << "every change was answered as done, though the disk is full";
    EXPECT_TRUE(program.running()) << "the gateway ended on the write it could not make";
    EXPECT_EQ(refused.code(), kNotStoredCode);
    EXPECT_FALSE(refused.errmsg().empty());
    for (int i = 0; i < 5; ++i) EXPECT_FALSE(trader.buy());
    EXPECT_EQ(trader.kept(), trader.answered()) << "the gateway shows changes it refused";
    const std::string said = program.errors();
    EXPECT_EQ(occurrences(said, "cannot append to " + (data / "trading_book.journal").string()), 1u) << said;

    // What the gateway keeps besides the book the same way, refused in the book's words.
    std::set<std::string> saved;
    Msg strategyRefused;
    for (int i = 0; i < 2000; ++i) {
      const std::string label = "策略" + std::to_string(i);
      if (!trader.saveStrategy(label, &strategyRefused)) break;
      saved.insert(label);
    }
    EXPECT_EQ(strategyRefused.code(), kNotStoredCode);
    EXPECT_EQ(strategyRefused.errmsg(), refused.errmsg());
    auto shown = trader.strategies();
    for (const auto& label : saved) EXPECT_TRUE(shown.count(label)) << label;
    EXPECT_EQ(shown.count("策略" + std::to_string(saved.size())), 0u) << "the gateway shows a strategy it refused";

    program.kill();
    if (disk) disk->unfill();
    program.setFileSizeLimit(0);
    ASSERT_TRUE(program.start(&error)) << error;
    Trader after(program.endpoint());
    after.takeOver(trader);
    EXPECT_EQ(after.kept(), trader.answered());
    shown = after.strategies();
    for (const auto& label : saved) EXPECT_TRUE(shown.count(label)) << label << " is gone after the restart";
    EXPECT_EQ(shown.count("策略" + std::to_string(saved.size())), 0u);
    EXPECT_TRUE(after.buy()) << "changes are kept again once there is room";
    EXPECT_TRUE(after.saveStrategy("有空间了"));
    program.stop();
  }
}

// Start-up on what an earlier run or the command line left: a folder another process once held,
// the files a kill inside a snapshot's write left beside it, and no folder at all.
TEST(LocalGatewayProgram, StartUpOnWhatWasLeftBehind) {
  std::string error;
  // The lock file names a process long gone while another one holds the lock: the message must
  // not send the user after the dead one.
  {
    const fs::path data = freshFolder("stale_lock");
    pid_t dead = ::fork();
    if (dead == 0) ::_exit(0);
    ASSERT_GT(dead, 0);
    ::waitpid(dead, nullptr, 0);
    writeFile(data / "local_gateway.lock", std::to_string(dead) + "\n");
    const int held = ::open(data.c_str(), O_RDONLY | O_DIRECTORY);
    ASSERT_GE(held, 0);
    ASSERT_EQ(::flock(held, LOCK_EX | LOCK_NB), 0);
    GatewayProcess second(LOCAL_GATEWAY_PROGRAM, {"--data", data.string()});
    EXPECT_FALSE(second.start(&error));
    EXPECT_EQ(second.exitCode(), 1);
    EXPECT_NE(second.errors().find("is in use by another local gateway"), std::string::npos) << second.errors();
    EXPECT_EQ(second.errors().find("process " + std::to_string(dead)), std::string::npos)
        << "names a process that is gone: " << second.errors();
    ::close(held);

    // A gateway that holds it is named.
    GatewayProcess first(LOCAL_GATEWAY_PROGRAM, {"--data", data.string()});
    ASSERT_TRUE(first.start(&error)) << error;
    EXPECT_FALSE(second.start(&error));
    EXPECT_NE(second.errors().find("(process " + std::to_string(first.processId()) + ")"), std::string::npos)
        << second.errors();
    first.stop();
  }
  // A kill inside a snapshot's write leaves the new copy beside the snapshot; the next start
  // removes it, whole or not, and keeps the snapshot it was to replace.
  {
    std::set<long long> answered;
    const fs::path data = folderWithHistory("leftover_snapshot", &answered);
    const char* leftovers[] = {"trading_book.json.new", "kept.json.new", "sessions.json.new"};
    for (const char* file : leftovers) writeFile(data / file, "{\"half a sna");
    GatewayProcess program(LOCAL_GATEWAY_PROGRAM, {"--data", data.string()});
    ASSERT_TRUE(program.start(&error)) << error;
    for (const char* file : leftovers) EXPECT_FALSE(fs::exists(data / file)) << file << " is still there";
    Trader trader(program.endpoint());
    EXPECT_EQ(missingFrom(answered, trader.kept()), std::set<long long>());
    program.stop();
  }
  // No folder: nothing could be kept, so nothing would be answered truthfully.
  {
    GatewayProcess program(LOCAL_GATEWAY_PROGRAM, {"--data", ""});
    EXPECT_FALSE(program.start(&error)) << "serves while keeping nothing";
    EXPECT_EQ(program.exitCode(), 2);
    EXPECT_NE(program.errors().find("--data"), std::string::npos) << program.errors();
  }
}

// Files the gateway can do without, or in part: it says what it set aside and where, goes on, and
// a second incident keeps the first one's copy.
TEST(LocalGatewayProgram, WhatCannotBeReadIsSetAsideAndSaid) {
  std::string error;
  // Users: a damaged users file drops them, and the next registration must not get the ID of one
  // whose records the book and the sessions still hold.
  {
    const fs::path data = freshFolder("damaged_users");
    GatewayProcess program(LOCAL_GATEWAY_PROGRAM, {"--data", data.string()});
    auto registerUser = [&](const std::string& name, const std::string& phone) {
      Client client(program.endpoint());
      goproto::quant::account::VerifyCodeSendReq send;
      send.set_phone(phone);
      EXPECT_TRUE(client.call(gateway::cmd::VERIFY_CODE_SEND_REQ_CMD, gateway::kSelectorAccount, send));
      const std::string said = program.output();
      const std::string marker = "SMS code for " + phone + ": ";
      const auto at = said.rfind(marker);
      goproto::quant::account::AccountRegisterReq req;
      req.set_username(name);
      req.set_phone(phone);
      req.set_password("pw-" + name);
      req.set_verifycode(at == std::string::npos ? "" : said.substr(at + marker.size(), 6));
      auto answer = client.call(gateway::cmd::ACCOUNT_REGISTER_REQ_CMD, gateway::kSelectorAccount, req);
      EXPECT_TRUE(answer);
      std::vector<std::string> accounts;
      if (!answer) return std::make_pair(std::int64_t(0), accounts);
      auto listed = client.call(gateway::cmd::GET_USER_ACCOUNT_TRADING_INFO_REQ_CMD, gateway::kSelectorAdmin,
                                goproto::quant::admin::GetUserAccountTradingInfoReq(), answer->token());
      if (listed)
        for (const auto& a : listed->infolist()) accounts.push_back(a.investorid());
      return std::make_pair(answer->accountinfo().id(), accounts);
    };
    ASSERT_TRUE(program.start(&error)) << error;
    const auto [alice, aliceAccounts] = registerUser("alice", "13900000001");
    ASSERT_EQ(aliceAccounts.size(), 1u);
    program.stop();
    writeFile(data / "users.json", "{\"users\": [{\"id\": \"2");
    ASSERT_TRUE(program.start(&error)) << error;
    const std::string said = program.errors();
    EXPECT_NE(said.find((data / "users.json").string()), std::string::npos) << said;
    EXPECT_NE(said.find((data / "users.json.unreadable").string()), std::string::npos) << said;
    EXPECT_EQ(fileText(data / "users.json.unreadable"), "{\"users\": [{\"id\": \"2");
    const auto [bob, bobAccounts] = registerUser("bob", "13900000002");
    EXPECT_NE(bob, alice) << "a new user got the ID of one the book still holds";
    for (const auto& account : bobAccounts) EXPECT_NE(account, aliceAccounts[0]) << "bob sees alice's account";
    program.stop();
  }
  // The journal: a damaged change in the middle. The book keeps what came before it, and the
  // damaged change with everything after it is set aside, never cut unsaid.
  {
    std::set<long long> answered;
    const fs::path data = folderWithHistory("damaged_journal", &answered);
    damageJournal(data);
    const std::string journal = fileText(data / "trading_book.journal");
    GatewayProcess program(LOCAL_GATEWAY_PROGRAM, {"--data", data.string()});
    ASSERT_TRUE(program.start(&error)) << error;
    const std::string said = program.errors();
    EXPECT_NE(said.find((data / "trading_book.journal").string() + " is damaged"), std::string::npos) << said;
    EXPECT_NE(said.find((data / "trading_book.journal.unreadable").string()), std::string::npos) << said;
    const std::string aside = fileText(data / "trading_book.journal.unreadable");
    ASSERT_FALSE(aside.empty());
    ASSERT_LT(aside.size(), journal.size());
    EXPECT_EQ(journal.substr(journal.size() - aside.size()), aside) << "the damaged change and all after it";
    EXPECT_EQ(journal.substr(0, journal.size() - aside.size()), fileText(data / "trading_book.journal"))
        << "the journal keeps what came before the damage, byte for byte";
    program.stop();
  }
  // Two incidents in a row: each one's copy is kept.
  {
    const fs::path data = freshFolder("two_incidents");
    GatewayProcess program(LOCAL_GATEWAY_PROGRAM, {"--data", data.string()});
    for (const std::string spoilt : {"first damage", "second damage"}) {
      SCOPED_TRACE(spoilt);
      ASSERT_TRUE(program.start(&error)) << error;
      Trader trader(program.endpoint());
      EXPECT_TRUE(trader.ready());
      program.stop();
      writeFile(data / "sessions.json", "sessions: " + spoilt);
      writeFile(data / "users.json", "users: " + spoilt);
      ASSERT_TRUE(program.start(&error)) << error;
      program.stop();
    }
    for (const std::string file : {"sessions.json", "users.json"}) {
      EXPECT_EQ(fileText(data / (file + ".unreadable")), file.substr(0, file.find('.')) + ": first damage");
      EXPECT_EQ(fileText(data / (file + ".unreadable.2")), file.substr(0, file.find('.')) + ": second damage");
    }
  }
}

}  // namespace
}  // namespace velkan::local_gateway
