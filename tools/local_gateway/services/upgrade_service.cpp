/*
 * Answers the app's last-version request from the current UpgradeOffer and serves the matching
 * installer through the HTTP responder. offer() swaps in a new offer under the mutex, rebuilds the
 * installer bytes and routes two paths: the installer path returns a reply fixed at offer time,
 * and the redirect path answers 302 to the installer path. answer() reads the same offer under
 * that mutex, counts each check and derives the version, address and checksum from the offer. The
 * destructor takes both routes down again.
 */
#include "local_gateway/services/upgrade_service.h"

#include <QByteArray>
#include <QCryptographicHash>
#include <cctype>

#include "command/admin_commands.h"
#include "local_gateway/http_responder.h"
#include "local_gateway/services.h"

namespace velkan::local_gateway {
namespace {

// The same size always gives the same bytes, so the digest answer() reports matches what the route
// serves; size 0 gives an empty file.
std::string makeFile(std::size_t size) {
  std::string s(size, '\0');
  // Starts like a Windows program, then a fixed pattern.
  for (std::size_t i = 0; i < size; ++i) s[i] = static_cast<char>((i * 167 + 13) % 251);
  if (size >= 2) s[0] = 'M', s[1] = 'Z';
  return s;
}

std::string sha256(const std::string& data) {
  return QCryptographicHash::hash(QByteArray::fromStdString(data), QCryptographicHash::Sha256).toHex().toStdString();
}

}  // namespace

// Scans back over trailing digits and raises that number: "1.2.9" stops at index 4, 9 becomes 10,
// giving "1.2.10"; "beta" has no trailing digit and becomes "beta.1".
std::string nextVersion(const std::string& version) {
  std::size_t end = version.size();
  std::size_t start = end;
  while (start > 0 && std::isdigit(static_cast<unsigned char>(version[start - 1]))) --start;
  if (start == end) return version + ".1";
  return version.substr(0, start) + std::to_string(std::stoll(version.substr(start, end - start)) + 1);
}

UpgradeService::UpgradeService(HttpResponder& http) : http_(http) {
  // The default offer is Kind::None, so both routes exist from the start while answer() reports no
  // release.
  offer({});
  // Asked also before a login: the user's ID is optional.
  handlers_.on(gateway::cmd::APP_UPGRADE_GET_LAST_VERSION_REQ_CMD,
               [this](const goproto::quant::admin::AppUpgradeGetLastVersionReq& req, const CallInfo&) {
                 return HandlerResult::ok(answer(req.version()));
               });
}

UpgradeService::~UpgradeService() {
  http_.removeRoute(kInstallerPath);
  http_.removeRoute(kRedirectPath);
}

void UpgradeService::offer(UpgradeOffer offer) {
  std::lock_guard lock(mutex_);
  offer_ = std::move(offer);
  file_ = makeFile(offer_.fileSize);
  // The reply is captured by value in the route, so it reflects this offer only; any status other
  // than 200 serves "not found" instead of the file.
  HttpReply reply{.status = offer_.status,
                  .body = offer_.status == 200 ? file_ : std::string("not found"),
                  .chunks = offer_.chunks,
                  .pace = offer_.pace,
                  .contentLength = offer_.contentLength,
                  .closeAfter = offer_.closeAfter};
  reply.headers.push_back({"Content-Type", "application/octet-stream"});
  http_.route(kInstallerPath, [reply](const HttpRequest&) { return reply; });
  http_.route(kRedirectPath, [](const HttpRequest&) {
    return HttpReply{.status = 302, .headers = {{"Location", kInstallerPath}}};
  });
}

UpgradeOffer UpgradeService::current() const {
  std::lock_guard lock(mutex_);
  return offer_;
}

std::string UpgradeService::file() const {
  std::lock_guard lock(mutex_);
  return file_;
}

// file() copies under the lock, so the hash is computed outside it.
std::string UpgradeService::checkSum() const { return sha256(file()); }

int UpgradeService::checks() const {
  std::lock_guard lock(mutex_);
  return checks_;
}

goproto::quant::admin::AppUpgradeGetLastVersionRsp UpgradeService::answer(const std::string& version) const {
  std::lock_guard lock(mutex_);
  // Counted before the Kind::None check, so up-to-date answers count too.
  ++checks_;
  goproto::quant::admin::AppUpgradeGetLastVersionRsp rsp;
  if (offer_.kind == UpgradeOffer::Kind::None) return rsp;  // up to date
  auto* info = rsp.mutable_info();
  info->set_id(42);
  info->set_platform("windows");
  // Example: no appVersion and an app asking with "2.0.7" is offered "2.0.8".
  info->set_appversion(offer_.appVersion.empty() ? nextVersion(version) : offer_.appVersion);
  info->set_upgradecontent(offer_.notes);
  info->set_updatetime(offer_.updateTime);
  info->set_upgradetype(offer_.kind == UpgradeOffer::Kind::Forced ? 2 : 1);
  // An explicit appUrl wins; otherwise the responder's address of the redirect or installer path.
  info->set_appurl(!offer_.appUrl.empty() ? offer_.appUrl
                                          : http_.url(offer_.redirect ? kRedirectPath : kInstallerPath));
  // emptyCheckSum takes precedence over wrongCheckSum; the wrong digest hashes different content
  // from the served file.
  if (offer_.emptyCheckSum)
    info->set_checksum("");
  else if (offer_.wrongCheckSum)
    info->set_checksum(sha256(file_ + "other"));
  else
    info->set_checksum(sha256(file_));
  return rsp;
}

std::unique_ptr<Service> makeUpgradeService(const ServiceSetup& setup) {
  return std::make_unique<UpgradeService>(setup.http);
}

}  // namespace velkan::local_gateway
