/*
 * Checks the terminal record in two ways: cleanField and formatRecord get constructed items and
 * their output is compared, and the built collection library is loaded with dlopen and run on this
 * machine. When the test runs as root, the library also runs in a child that has dropped its
 * privileges. expectWellFormed is the shared check every record passes; it ties each empty field
 * to its bit in the returned code through kWidths and kBits. Library calls go through
 * collectWithLibrary, which looks the entry up by its mangled name and watches for writes past the
 * reported length.
 */
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "ctp_collect/terminal_record.h"

namespace velkan::ctp_collect {
namespace {

// Widths of the record's fields in order, the version tag first, as the library's header lays out.
constexpr std::size_t kWidths[] = {4, 36, 32, 15, 17, 32, 36, 32, 24, 32};
// The bit each field's absence sets in the code, indexed like kWidths. The version tag at index 0
// has none, and the nine item bits together make 0x1FF.
constexpr int kBits[] = {0, 0x001, 0x002, 0x004, 0x008, 0x010, 0x020, 0x040, 0x080, 0x100};

std::vector<std::string> fieldsOf(const std::string& record) {
  std::vector<std::string> out;
  std::string field;
  std::istringstream in(record);
  while (std::getline(in, field, '@')) out.push_back(field);
  // getline drops a field that follows a final '@', so it is added back here. For example,
  // "VSI1@@" gives "VSI1" and "" from getline, then a third, empty field from this line. An empty
  // record gives no fields at all.
  if (!record.empty() && record.back() == '@') out.emplace_back();
  return out;
}

// What every record keeps: printable ASCII, the tag, ten fields within their widths, and an empty
// field exactly where the code has the item's bit.
void expectWellFormed(const std::string& record, int code) {
  ASSERT_LE(record.size(), kRecordCapacity);
  for (char c : record) ASSERT_TRUE(c >= 0x20 && c < 0x7F) << "byte " << int(static_cast<unsigned char>(c));
  const auto fields = fieldsOf(record);
  ASSERT_EQ(fields.size(), std::size(kWidths)) << record;
  EXPECT_EQ(fields[0], kVersionTag);
  // Only the nine item bits may be set in the code.
  EXPECT_EQ(code & ~0x1FF, 0) << code;
  for (std::size_t i = 1; i < fields.size(); ++i) {
    EXPECT_LE(fields[i].size(), kWidths[i]) << "field " << i << ": " << fields[i];
    // A field must be empty exactly when its bit is set, in both directions.
    EXPECT_EQ(fields[i].empty(), (code & kBits[i]) != 0) << "field " << i << " code " << code;
  }
}

TEST(TerminalRecordTest, CleanFieldReplacesSeparatorsAndControlsAndCuts) {
  struct Case {
    std::string in;
    std::size_t width;
    std::string out;
  } cases[] = {
      {"  Debian 12 \n", 36, "Debian 12"},
      {"a@b", 10, "a_b"},
      {"tab\there\x01\x7F", 20, "tab_here__"},
      {"主机", 10, "______"},  // UTF-8 bytes are not printable ASCII
      {"0123456789", 4, "0123"},
      {" \t\r\n", 8, ""},
      {"", 8, ""},
  };
  // What these cases require: the ends are trimmed of whitespace, and '@', control bytes, DEL and
  // each non-ASCII byte become '_'. The two CJK characters are six UTF-8 bytes and give six
  // underscores. The result is then cut to the width.
  for (const auto& c : cases) EXPECT_EQ(cleanField(c.in, c.width), c.out) << c.in;
}

TEST(TerminalRecordTest, FieldsInOrderWithBitsForWhatIsMissing) {
  TerminalItems all{"debian 12 Linux 6.1.0", "host",  "192.0.2.7",
                    "52:54:00:12:34:56",     "SN123", "GenuineIntel 000906EA BFEBFBFF",
                    "Maker Board 1.0",       "BS-1",  "Maker 1.2 01/02/2020"};
  char buffer[kRecordCapacity];
  // The length starts negative, so the test shows formatRecord sets the length itself instead of
  // relying on its starting value.
  int length = -5;
  EXPECT_EQ(formatRecord(all, buffer, length), 0);
  const std::string record(buffer, static_cast<std::size_t>(length));
  EXPECT_EQ(record,
            "VSI1@debian 12 Linux 6.1.0@host@192.0.2.7@52:54:00:12:34:56@SN123@GenuineIntel 000906EA BFEBFBFF@"
            "Maker Board 1.0@BS-1@Maker 1.2 01/02/2020");
  expectWellFormed(record, 0);

  TerminalItems some = all;
  some.ipv4.reset();
  some.boardSerial.reset();
  // A blank value counts as missing just as a reset one does. The code therefore gets the IPv4,
  // board serial and host name bits.
  some.hostName = "  ";  // blank counts as missing
  some.os = "a@b\x02";
  const int code = formatRecord(some, buffer, length);
  EXPECT_EQ(code, kMissingIpv4 | kMissingBoardSerial | kMissingHostName);
  const std::string partial(buffer, static_cast<std::size_t>(length));
  expectWellFormed(partial, code);
  // The OS field keeps its slot with '@' and the control byte replaced, so "a@b\x02" becomes
  // "a_b_".
  EXPECT_EQ(fieldsOf(partial)[1], "a_b_");

  const TerminalItems none;
  // Default items are all missing: every bit is set, and the record is the tag followed by nine
  // separators with nothing between them.
  EXPECT_EQ(formatRecord(none, buffer, length), 0x1FF);
  EXPECT_EQ(std::string(buffer, static_cast<std::size_t>(length)), "VSI1@@@@@@@@@");
}

TEST(TerminalRecordTest, LongestValuesStayWithinTheBuffer) {
  const std::string huge(1000, 'x');
  TerminalItems items{huge, huge, huge, huge, huge, huge, huge, huge, huge};
  char buffer[kRecordCapacity];
  int length = 0;
  EXPECT_EQ(formatRecord(items, buffer, length), 0);
  const std::string record(buffer, static_cast<std::size_t>(length));
  expectWellFormed(record, 0);
  const auto fields = fieldsOf(record);
  // Each 1000-byte value is cut to exactly its width. The whole record is then 260 bytes of tag
  // and fields plus 9 separators, 269 in all.
  for (std::size_t i = 1; i < fields.size(); ++i) EXPECT_EQ(fields[i].size(), kWidths[i]);
}

using Entry = int (*)(char*, int&);

struct Collected {
  int code = 0;
  int length = 0;
  std::string bytes;
  bool untouchedTail = true;  // nothing written past `length`
};

// Through the built library, looked up by the C++ name its callers use.
Collected collectWithLibrary() {
  void* lib = dlopen(BREVIK_COLLECT_LIBRARY, RTLD_NOW | RTLD_LOCAL);
  if (!lib) {
    ADD_FAILURE() << dlerror();
    return {};
  }
  // The mangled symbol for CTP_GetSystemInfo(char*, int&), which matches Entry.
  auto entry = reinterpret_cast<Entry>(dlsym(lib, "_Z17CTP_GetSystemInfoPcRi"));
  EXPECT_NE(entry, nullptr);
  Collected c;
  if (entry) {
    // The buffer runs 64 bytes past the record capacity, filled with one byte value. A write
    // beyond the reported length then shows up as a changed byte instead of landing outside the
    // vector.
    std::vector<char> buffer(kRecordCapacity + 64, '\x5A');
    c.code = entry(buffer.data(), c.length);
    // The tail is checked only when the length is in range; out-of-range lengths are left to the
    // caller's assertions.
    if (c.length >= 0 && static_cast<std::size_t>(c.length) <= kRecordCapacity) {
      c.bytes.assign(buffer.data(), static_cast<std::size_t>(c.length));
      for (std::size_t i = static_cast<std::size_t>(c.length); i < buffer.size(); ++i) {
        if (buffer[i] != '\x5A') c.untouchedTail = false;
      }
    }
  }
  dlclose(lib);
  return c;
}

TEST(CtpCollectTest, RecordFromThisMachine) {
  const Collected c = collectWithLibrary();
  ASSERT_GE(c.length, 0);
  ASSERT_LE(c.length, static_cast<int>(kRecordCapacity));
  EXPECT_TRUE(c.untouchedTail);
  expectWellFormed(c.bytes, c.code);
  // Items every Linux machine has.
  EXPECT_EQ(c.code & (kMissingOs | kMissingHostName | kMissingCpu), 0) << c.bytes;
  // Serials the firmware tables keep for root, or that a container hides, are reported missing.
  const bool serialReadable = access("/sys/class/dmi/id/board_serial", R_OK) == 0;
  // When this process cannot read the board serial file, the library cannot report the serial
  // either, so its bit must be set.
  if (!serialReadable) {
    EXPECT_NE(c.code & kMissingBoardSerial, 0) << c.code;
  }
  // A second load and call on the same machine must give byte-identical output.
  EXPECT_EQ(collectWithLibrary().bytes, c.bytes) << "the same machine gives the same record";
}

TEST(CtpCollectTest, NeedsNoRoot) {
  if (geteuid() != 0) {
    const Collected c = collectWithLibrary();
    expectWellFormed(c.bytes, c.code);
    // The test is not running as root, so the board serial must be reported missing.
    EXPECT_NE(c.code & kMissingBoardSerial, 0);
    return;
  }
  // Running as root: collect again in a child that gave up root for "nobody". The build folder
  // may sit where "nobody" cannot reach it (a clone under /root), so the child loads a copy.
  namespace fs = std::filesystem;
  char folderTemplate[] = "/tmp/ctp_collect_XXXXXX";
  ASSERT_NE(mkdtemp(folderTemplate), nullptr);
  const fs::path folder(folderTemplate);
  const fs::path library = folder / fs::path(BREVIK_COLLECT_LIBRARY).filename();
  fs::copy_file(BREVIK_COLLECT_LIBRARY, library);
  fs::permissions(folder, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                              fs::perms::others_read | fs::perms::others_exec);
  // The folder gets mode 0755 and the library 0644, so the unprivileged child can enter the folder
  // and map the library.
  fs::permissions(library,
                  fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read | fs::perms::others_read);
  // Removes the copied folder when the test ends, including an early return from a failed ASSERT.
  struct RemoveFolder {
    fs::path path;
    ~RemoveFolder() {
      std::error_code ignored;
      fs::remove_all(path, ignored);
    }
  } removeFolder{folder};
  int pipeFds[2];
  ASSERT_EQ(pipe(pipeFds), 0);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    close(pipeFds[0]);
    // The group is dropped first because, once setuid has given up root, the process may no longer
    // change its group. Each failing step exits with its own status (3, 4 or 5), so the parent's
    // status check shows where the child stopped.
    if (setgid(65534) != 0 || setuid(65534) != 0) _exit(3);
    void* lib = dlopen(library.c_str(), RTLD_NOW | RTLD_LOCAL);
    auto entry = lib ? reinterpret_cast<Entry>(dlsym(lib, "_Z17CTP_GetSystemInfoPcRi")) : nullptr;
    if (!entry) _exit(4);
    char buffer[kRecordCapacity] = {};
    int length = 0;
    const int code = entry(buffer, length);
    const std::string out = std::to_string(code) + ' ' + std::string(buffer, static_cast<std::size_t>(length));
    if (write(pipeFds[1], out.data(), out.size()) != static_cast<ssize_t>(out.size())) _exit(5);
    // _exit ends the child without running the exit handlers and buffer flushes it inherited from
    // the test process.
    _exit(0);
  }
  // The parent closes its write end so that read returns 0 once the child has closed the other end
  // by exiting.
  close(pipeFds[1]);
  std::string out;
  char chunk[512];
  for (ssize_t n; (n = read(pipeFds[0], chunk, sizeof chunk)) > 0;) out.append(chunk, static_cast<std::size_t>(n));
  close(pipeFds[0]);
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  // The child wrote "<code> <record>". The record may contain spaces, so only the first space
  // splits the two.
  const auto space = out.find(' ');
  ASSERT_NE(space, std::string::npos);
  const int code = std::stoi(out.substr(0, space));
  const std::string record = out.substr(space + 1);
  expectWellFormed(record, code);
  EXPECT_EQ(code & (kMissingOs | kMissingHostName | kMissingCpu), 0) << record;
  EXPECT_NE(code & kMissingBoardSerial, 0) << "only root may read the board serial";
}

}  // namespace
}  // namespace velkan::ctp_collect
