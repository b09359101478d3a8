#pragma once
// The release check of the local gateway: no newer release unless one is offered (from the
// command line or by a test), and then a release above the asking app's version whose installer
// the gateway serves over its web responder, with the faults a download must survive.
//
//   auto& upgrade = gateway.service<UpgradeService>();
//   upgrade.offer({.kind = UpgradeOffer::Kind::Forced});            // the defaults below
//   upgrade.offer({.kind = UpgradeOffer::Kind::Normal, .chunks = {300, 300, 400}, .fileSize = 1000});

#include <chrono>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "goproto/quant/admin/admin.pb.h"
#include "local_gateway/service.h"

namespace velkan::local_gateway {

struct UpgradeOffer {
  enum class Kind { None, Normal, Forced };
  Kind kind = Kind::None;
  // The release; empty version: the asking app's version with its last number raised.
  std::string appVersion{};
  std::string notes = "1. 行情列表加载更快\n2. 修复若干已知问题";
  std::int64_t updateTime = 1765760400000;  // milliseconds; 0: unknown
  // The installer's address; empty: the gateway's own download of the served file.
  std::string appUrl{};
  // The served file and how it is served.
  std::size_t fileSize = 1 << 20;
  std::vector<std::size_t> chunks{};
  std::chrono::milliseconds pace{0};
  bool contentLength = true;
  std::optional<std::size_t> closeAfter{};
  int status = 200;
  // The download first answers with a redirect to the file.
  bool redirect = false;
  // The record's digest: of another file, or none.
  bool wrongCheckSum = false;
  bool emptyCheckSum = false;
};

class UpgradeService final : public Service {
 public:
  static constexpr const char* kInstallerPath = "/downloads/installer.exe";
  static constexpr const char* kRedirectPath = "/downloads/latest";

  explicit UpgradeService(HttpResponder& http);
  ~UpgradeService() override;

  // Replaces the offer; Kind::None takes it back.
  void offer(UpgradeOffer offer);
  UpgradeOffer current() const;
  // The release record answered to an app of `version`.
  goproto::quant::admin::AppUpgradeGetLastVersionRsp answer(const std::string& version) const;
  // Release checks received.
  int checks() const;
  // The served installer and its SHA-256 in hex.
  std::string file() const;
  std::string checkSum() const;

 private:
  HttpResponder& http_;
  mutable std::mutex mutex_;
  UpgradeOffer offer_;
  std::string file_;
  mutable int checks_ = 0;
};

// "1.2.3" → "1.2.4"; a version without a number gets ".1".
std::string nextVersion(const std::string& version);

}  // namespace velkan::local_gateway
