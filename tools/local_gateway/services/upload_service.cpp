// File upload (product service) and the app log report (administration service).
#include "local_gateway/services/upload_service.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>

#include "command/admin_commands.h"
#include "command/product_commands.h"
#include "goproto/quant/admin/admin.pb.h"
#include "local_gateway/http_responder.h"
#include "local_gateway/local_gateway.h"
#include "local_gateway/services.h"
#include "local_gateway/sim/durable_file.h"
#include "local_gateway/sim/kept_state.pb.h"
#include "local_gateway/sim/kept_store.h"

namespace velkan::local_gateway {

using goproto::quant::admin::AppLogsUploadReq;
using goproto::quant::admin::AppLogsUploadRsp;
using goproto::quant::product::FileUploadReq;
using goproto::quant::product::FileUploadRsp;

namespace {

// Pictures are served with their own type so a browser shows them; anything else as bytes.
std::string contentTypeOf(const std::string& content) {
  if (content.starts_with("\x89PNG")) return "image/png";
  if (content.starts_with("\xFF\xD8\xFF")) return "image/jpeg";
  if (content.starts_with("GIF8")) return "image/gif";
  return "application/octet-stream";
}

}  // namespace

UploadService::UploadService(std::string dataDir, HttpResponder& http, sim::KeptStore& kept)
    : dataDir_(std::move(dataDir)), http_(http), kept_(kept) {
  handlers_.on(gateway::cmd::FILE_UPLOAD_REQ_CMD,
               [this](const FileUploadReq& request, const CallInfo&) { return upload(request); });
  handlers_.on(gateway::cmd::APP_LOG_UPLOAD_REQ_CMD, [](const AppLogsUploadReq& request, const CallInfo&) {
    if (request.logcontent().empty()) return HandlerResult::error("日志地址为空");
    return HandlerResult::ok(AppLogsUploadRsp{});
  });
  if (dataDir_.empty()) return;
  const auto folder = std::filesystem::path(dataDir_) / "uploads";
  // Read from the disk when asked for: the files may be large, and most are never asked for again.
  for (const auto& [number, upload] : kept_.state().uploads()) {
    const auto file = folder / upload.file();
    serve(number, [file]() -> std::optional<std::string> {
      std::ifstream in(file, std::ios::binary);
      if (!in) return std::nullopt;
      return std::string(std::istreambuf_iterator<char>(in), {});
    });
    next_ = std::max(next_, number + 1);
  }
  // Nor the number of a file an earlier run wrote without keeping it, or before uploads were kept.
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
    const std::string name = entry.path().stem().string();
    if (name.rfind("upload-", 0) == 0 && name.find_first_not_of("0123456789", 7) == std::string::npos &&
        name.size() > 7 && name.size() < 17)
      next_ = std::max<std::int64_t>(next_, std::stoll(name.substr(7)) + 1);
  }
}

UploadService::~UploadService() {
  std::lock_guard lock(mutex_);
  for (const auto& path : paths_) http_.removeRoute(path);
}

void UploadService::failUpload(int n) {
  std::lock_guard lock(mutex_);
  failAt_ = seen_ + n;
}

std::string UploadService::serve(std::int64_t number, std::function<std::optional<std::string>()> content) {
  const std::string path = "/files/" + std::to_string(number);
  http_.route(path, [content = std::move(content)](const HttpRequest&) {
    auto body = content();
    if (!body) return HttpReply{.status = 404};
    const std::string type = contentTypeOf(*body);
    return HttpReply{.headers = {{"Content-Type", type}}, .body = std::move(*body)};
  });
  paths_.push_back(path);
  return path;
}

std::optional<std::string> UploadService::content(const std::string& url) const {
  std::string path;
  {
    std::lock_guard lock(mutex_);
    for (const auto& p : paths_)
      if (http_.url(p) == url) path = p;
  }
  if (path.empty()) return std::nullopt;
  return http_.answer(HttpRequest{.method = "GET", .path = path, .query = {}, .headers = {}}).body;
}

int UploadService::uploads() const {
  std::lock_guard lock(mutex_);
  return stored_;
}

HandlerResult UploadService::upload(const FileUploadReq& request) {
  {
    std::lock_guard lock(mutex_);
    if (++seen_ == failAt_) {
      failAt_.reset();
      return HandlerResult::error(kFailureText);
    }
  }
  if (request.content().empty()) return HandlerResult::error("文件内容为空");
  const bool gzip = request.contenttype() == "application/gzip";
  // One at a time: the number, the file and what is kept of it go together.
  sim::KeptAccess lock(mutex_, kept_);
  const std::int64_t number = next_;
  // The copy on disk is named by us, never by the client, so nothing outside the folder can be
  // written.
  const std::string name = "upload-" + std::to_string(number) + (gzip ? ".gz" : ".bin");
  // An address for a file that was not kept would point at nothing.
  if (!writeCopy(name, request.content())) return HandlerResult::error("文件保存失败，请稍后重试", kNotStoredCode);
  kept::State change;
  (*change.mutable_uploads())[number].set_file(name);
  if (!kept_.keep(change)) return bookRefusal(sim::notKeptRefusal());
  ++next_;
  auto body = std::make_shared<const std::string>(request.content());
  const std::string url = http_.url(serve(number, [body] { return std::optional<std::string>(*body); }));
  ++stored_;
  if (!lock.release()) return bookRefusal(sim::notKeptRefusal());
  FileUploadRsp response;
  response.set_ossurl(url);
  return HandlerResult::ok(response);
}

// Keeps a copy under the data folder, when there is one, whole and on disk before it is answered;
// false when it could not be written there.
bool UploadService::writeCopy(const std::string& name, const std::string& content) const {
  if (dataDir_.empty()) return true;
  std::error_code ec;
  const auto dir = std::filesystem::path(dataDir_) / "uploads";
  std::filesystem::create_directories(dir, ec);
  if (ec) return false;
  return sim::replaceFileDurably(dir / name, content, nullptr);
}

std::unique_ptr<Service> makeUploadService(const ServiceSetup& setup) {
  return std::make_unique<UploadService>(setup.options.dataDir, setup.http, setup.kept);
}

}  // namespace velkan::local_gateway
