/*
 * Gathers each terminal item from its own Linux source into a TerminalItems: os-release and uname,
 * gethostname, /proc/net/route with getifaddrs and sysfs, /sys/block and /dev/disk/by-id, cpuid or
 * /proc/cpuinfo, and the DMI files. Each helper returns an empty optional when its source cannot
 * be read or gives a blank value, so one missing item leaves the others intact. The address items
 * share one default-route interface. The disk serial is found by choosing a disk, then trying its
 * serial files, then its by-id names.
 */
#include "ctp_collect/terminal_items.h"

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <limits.h>
#include <netinet/in.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/utsname.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <sstream>
#include <string>
#include <vector>

#if defined(__x86_64__) || defined(__i386__)
#include <cpuid.h>
#endif

namespace velkan::ctp_collect {

namespace fs = std::filesystem;

namespace {

constexpr const char* kBlanks = " \t\r\n";

// A string of blanks only becomes empty; "  ab \n" becomes "ab".
std::string trimmed(const std::string& s) {
  const auto first = s.find_first_not_of(kBlanks);
  if (first == std::string::npos) return {};
  return s.substr(first, s.find_last_not_of(kBlanks) - first + 1);
}

// The first line of a small file, trimmed; nothing when it cannot be read or is blank.
std::optional<std::string> firstLine(const std::string& path) {
  std::ifstream in(path);
  if (!in) return std::nullopt;
  std::string line;
  std::getline(in, line);
  // The cap of 4096 bytes bounds what an unexpected file can put into a value.
  if (line.size() > 4096) line.resize(4096);
  line = trimmed(line);
  if (line.empty()) return std::nullopt;
  return line;
}

// Absent parts are skipped and present ones are joined by single spaces, so {"ubuntu", nullopt,
// "Linux 6.1"} gives "ubuntu Linux 6.1". If every part is absent, the result is empty.
std::optional<std::string> joined(std::initializer_list<std::optional<std::string>> parts) {
  std::string out;
  for (const auto& p : parts) {
    if (!p) continue;
    if (!out.empty()) out += ' ';
    out += *p;
  }
  if (out.empty()) return std::nullopt;
  return out;
}

std::string unquoted(std::string v) {
  // Strips one pair of matching quotes, so "\"22.04\"" becomes 22.04. A lone quote, or mismatched
  // quotes, are kept.
  if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front()) v = v.substr(1, v.size() - 2);
  return v;
}

std::optional<std::string> osName() {
  std::optional<std::string> id, version;
  for (const char* path : {"/etc/os-release", "/usr/lib/os-release"}) {
    std::ifstream in(path);
    if (!in) continue;
    std::string line;
    while (std::getline(in, line)) {
      const auto eq = line.find('=');
      if (eq == std::string::npos) continue;
      const std::string key = line.substr(0, eq);
      const std::string value = unquoted(trimmed(line.substr(eq + 1)));
      if (value.empty()) continue;
      if (key == "ID") id = value;
      if (key == "VERSION_ID") version = value;
    }
    // Only the first file that opens is read, so /usr/lib/os-release is used only when
    // /etc/os-release cannot be opened. A repeated key keeps its last value.
    break;
  }
  utsname u{};
  std::optional<std::string> kernel;
  if (uname(&u) == 0) kernel = std::string(u.sysname) + ' ' + u.release;
  return joined({id, version, kernel});
}

std::optional<std::string> hostName() {
  char name[HOST_NAME_MAX + 1] = {};
  // Passing one byte less than the buffer keeps its last byte zero, so a truncated name still ends
  // in NUL.
  if (gethostname(name, sizeof name - 1) != 0) return std::nullopt;
  std::string s = trimmed(name);
  if (s.empty()) return std::nullopt;
  return s;
}

// The interface of the default IPv4 route with the lowest metric (/proc/net/route).
std::optional<std::string> defaultRouteInterface() {
  std::ifstream in("/proc/net/route");
  if (!in) return std::nullopt;
  std::string line;
  std::getline(in, line);  // column names
  std::optional<std::string> best;
  unsigned long bestMetric = 0;
  while (std::getline(in, line)) {
    std::istringstream fields(line);
    std::string iface, destination, gateway, flags, refCount, use, metric, mask;
    if (!(fields >> iface >> destination >> gateway >> flags >> refCount >> use >> metric >> mask)) continue;
    // The route fields are hexadecimal. The route must have flag bit 0x1 set, and a default route
    // is one whose destination and mask are both zero.
    const bool up = (std::strtoul(flags.c_str(), nullptr, 16) & 0x1) != 0;
    if (!up || std::strtoul(destination.c_str(), nullptr, 16) != 0 || std::strtoul(mask.c_str(), nullptr, 16) != 0)
      continue;
    // Interface names never hold "/"; one that did must not steer the paths built from it.
    if (iface.find('/') != std::string::npos || iface == "." || iface == "..") continue;
    const unsigned long m = std::strtoul(metric.c_str(), nullptr, 10);
    // The strict comparison keeps the first listed route when metrics tie.
    if (!best || m < bestMetric) {
      best = iface;
      bestMetric = m;
    }
  }
  return best;
}

std::optional<std::string> ipv4Of(const std::string& iface) {
  ifaddrs* list = nullptr;
  if (getifaddrs(&list) != 0) return std::nullopt;
  std::optional<std::string> found;
  // Stops at the interface's first IPv4 address.
  for (ifaddrs* a = list; a && !found; a = a->ifa_next) {
    if (!a->ifa_addr || a->ifa_addr->sa_family != AF_INET || iface != a->ifa_name) continue;
    char text[INET_ADDRSTRLEN] = {};
    const auto* in = reinterpret_cast<const sockaddr_in*>(a->ifa_addr);
    if (inet_ntop(AF_INET, &in->sin_addr, text, sizeof text)) found = std::string(text);
  }
  freeifaddrs(list);
  return found;
}

std::optional<std::string> macOf(const std::string& iface) {
  auto mac = firstLine("/sys/class/net/" + iface + "/address");
  // An address made only of zeros and colons, such as 00:00:00:00:00:00, counts as missing.
  if (mac && mac->find_first_not_of("0:") == std::string::npos) return std::nullopt;
  return mac;
}

bool isVirtualDisk(const std::string& name) {
  for (const char* prefix : {"loop", "ram", "zram", "dm-", "md", "sr", "fd", "nbd"}) {
    if (name.rfind(prefix, 0) == 0) return true;
  }
  return false;
}

// The whole disk (its name under /sys/block) that holds "/".
std::optional<std::string> rootDisk() {
  struct stat st {};
  if (stat("/", &st) != 0 || major(st.st_dev) == 0) return std::nullopt;  // overlay or tmpfs root
  std::error_code ec;
  const std::string link =
      "/sys/dev/block/" + std::to_string(major(st.st_dev)) + ':' + std::to_string(minor(st.st_dev));
  // Resolves the device-number link to the device's sysfs directory. A partition's directory holds
  // a "partition" file, so its parent is taken as the whole disk: …/sda/sda2 becomes sda.
  fs::path device = fs::canonical(link, ec);
  if (ec) return std::nullopt;
  if (fs::exists(device / "partition", ec)) device = device.parent_path();
  const std::string name = device.filename().string();
  if (name.empty() || !fs::exists(fs::path("/sys/block") / name, ec)) return std::nullopt;
  return name;
}

std::optional<std::string> firstPhysicalDisk() {
  std::error_code ec;
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator("/sys/block", ec)) {
    const std::string name = entry.path().filename().string();
    // Entries without a "device" subdirectory are skipped along with the virtual prefixes.
    if (!isVirtualDisk(name) && fs::exists(entry.path() / "device", ec)) names.push_back(name);
  }
  if (names.empty()) return std::nullopt;
  // Taking the smallest name keeps the choice the same across runs, so nvme0n1 is taken before
  // sda.
  return *std::min_element(names.begin(), names.end());
}

// From a /dev/disk/by-id name such as "ata-Maker_Model_SERIAL": what follows the last "_".
std::optional<std::string> serialFromIds(const std::string& disk) {
  std::error_code ec;
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator("/dev/disk/by-id", ec)) {
    const std::string name = entry.path().filename().string();
    // Skips the wwn- and nvme-eui. names, which do not end in a serial, and the partition links.
    if (name.rfind("wwn-", 0) == 0 || name.rfind("nvme-eui.", 0) == 0 || name.find("-part") != std::string::npos)
      continue;
    std::error_code linkError;
    // Keeps only the links that resolve to the chosen disk; a link that cannot be resolved is
    // dropped.
    if (fs::canonical(entry.path(), linkError).filename() != disk || linkError) continue;
    names.push_back(name);
  }
  if (names.empty()) return std::nullopt;
  const std::string name = *std::min_element(names.begin(), names.end());
  const auto underscore = name.rfind('_');
  const auto dash = name.find('-');
  // With no underscore, the serial is what follows the first dash ("usb-ABC" gives "ABC"). With
  // neither, it is the whole name.
  std::string serial = underscore != std::string::npos ? name.substr(underscore + 1)
                       : dash != std::string::npos     ? name.substr(dash + 1)
                                                       : name;
  if (serial.empty()) return std::nullopt;
  return serial;
}

std::optional<std::string> diskSerial() {
  auto disk = rootDisk();
  if (!disk) disk = firstPhysicalDisk();
  if (!disk) return std::nullopt;
  // The disk's own serial file is tried first, then its device's.
  for (const char* file : {"/serial", "/device/serial"}) {
    if (auto s = firstLine("/sys/block/" + *disk + file)) return s;
  }
  return serialFromIds(*disk);
}

std::optional<std::string> cpuIdentity() {
#if defined(__x86_64__) || defined(__i386__)
  unsigned a = 0, b = 0, c = 0, d = 0;
  if (__get_cpuid(0, &a, &b, &c, &d)) {
    char vendor[13] = {};
    // Leaf 0 returns the 12-character vendor string in EBX, EDX, ECX order; the thirteenth byte
    // stays zero as its terminator.
    std::memcpy(vendor, &b, 4);
    std::memcpy(vendor + 4, &d, 4);
    std::memcpy(vendor + 8, &c, 4);
    unsigned signature = 0, features = 0;
    // When leaf 1 is unavailable, the signature and features stay 0.
    if (__get_cpuid(1, &a, &b, &c, &d)) {
      signature = a;
      features = d;
    }
    char text[40];
    // 12 + 1 + 8 + 1 + 8 = 30 characters, which fits the buffer and the 36-byte field.
    std::snprintf(text, sizeof text, "%s %08X %08X", vendor, signature, features);
    return std::string(text);
  }
#endif
  // Reached on processors other than x86, or when cpuid fails. The first matching key with a value
  // that is not blank wins.
  std::ifstream in("/proc/cpuinfo");
  std::string line;
  while (std::getline(in, line)) {
    const auto colon = line.find(':');
    if (colon == std::string::npos) continue;
    const std::string key = trimmed(line.substr(0, colon));
    if (key == "model name" || key == "Hardware" || key == "Processor" || key == "cpu model") {
      const std::string value = trimmed(line.substr(colon + 1));
      if (!value.empty()) return value;
    }
  }
  return std::nullopt;
}

std::optional<std::string> dmi(const char* name) { return firstLine(std::string("/sys/class/dmi/id/") + name); }

}  // namespace

TerminalItems gatherTerminalItems() {
  TerminalItems items;
  items.os = osName();
  items.hostName = hostName();
  // With no default route, the IPv4 address and the MAC both stay empty.
  if (const auto iface = defaultRouteInterface()) {
    items.ipv4 = ipv4Of(*iface);
    items.mac = macOf(*iface);
  }
  items.diskSerial = diskSerial();
  items.cpu = cpuIdentity();
  items.board = joined({dmi("board_vendor"), dmi("board_name"), dmi("board_version")});
  items.boardSerial = dmi("board_serial");
  items.bios = joined({dmi("bios_vendor"), dmi("bios_version"), dmi("bios_date")});
  return items;
}

}  // namespace velkan::ctp_collect
