// File upload (product service) and the app log report (administration service).
#include "local_gateway/services/upload_service.h"

#include <filesystem>
#include <fstream>
#include <memory>

#include "command/admin_commands.h"
#include "command/product_commands.h"
#include "goproto/quant/admin/admin.pb.h"
#include "local_gateway/http_responder.h"
#include "local_gateway/local_gateway.h"
#include "local_gateway/services.h"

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

UploadService::UploadService(std::string dataDir, HttpResponder& http) : dataDir_(std::move(dataDir)), http_(http) {
  handlers_.on(gateway::cmd::FILE_UPLOAD_REQ_CMD,
               [this](const FileUploadReq& request, const CallInfo&) { return upload(request); });
  handlers_.on(gateway::cmd::APP_LOG_UPLOAD_REQ_CMD, [](const AppLogsUploadReq& request, const CallInfo&) {
    if (request.logcontent().empty()) return HandlerResult::error("日志地址为空");
    return HandlerResult::ok(AppLogsUploadRsp{});
  });
}

UploadService::~UploadService() {
  std::lock_guard lock(mutex_);
  for (const auto& path : paths_) http_.removeRoute(path);
}

void UploadService::failUpload(int n) {
  std::lock_guard lock(mutex_);
  failAt_ = seen_ + n;
}

std::string UploadService::keep(std::string content) {
  std::lock_guard lock(mutex_);
  const std::string path = "/files/" + std::to_string(paths_.size() + 1);
  auto body = std::make_shared<const std::string>(std::move(content));
  http_.route(path, [body](const HttpRequest&) {
    return HttpReply{.headers = {{"Content-Type", contentTypeOf(*body)}}, .body = *body};
  });
  paths_.push_back(path);
  return http_.url(path);
}

std::optional<std::string> UploadService::content(const std::string& url) const {
  std::string path;
  {
    std::lock_guard lock(mutex_);
    for (const auto& p : paths_)
      if (http_.url(p) == url) path = p;
  }
  if (path.empty()) return std::nullopt;
  return http_.answer(HttpRequest{.method = "GET", .path = path}).body;
}

int UploadService::uploads() const {
  std::lock_guard lock(mutex_);
  return stored_;
}

HandlerResult UploadService::upload(const FileUploadReq& request) {
  int number = 0;
  {
    std::lock_guard lock(mutex_);
    number = ++seen_;
    if (number == failAt_) {
      failAt_.reset();
      return HandlerResult::error(kFailureText);
    }
  }
  if (request.content().empty()) return HandlerResult::error("文件内容为空");
  const bool gzip = request.contenttype() == "application/gzip";
  // The copy on disk is named by us, never by the client, so nothing outside the folder can be
  // written.
  const std::string name = "upload-" + std::to_string(number) + (gzip ? ".gz" : ".bin");
  // An address for a file that was not kept would point at nothing.
  if (!writeCopy(name, request.content())) return HandlerResult::error("文件保存失败，请稍后重试", kNotStoredCode);
  FileUploadRsp response;
  response.set_ossurl(keep(request.content()));
  {
    std::lock_guard lock(mutex_);
    ++stored_;
  }
  return HandlerResult::ok(response);
}

// Keeps a copy under the data folder, when there is one, so that it can be looked at; false
// when it could not be written there.
bool UploadService::writeCopy(const std::string& name, const std::string& content) const {
  if (dataDir_.empty()) return true;
  std::error_code ec;
  const auto dir = std::filesystem::path(dataDir_) / "uploads";
  std::filesystem::create_directories(dir, ec);
  if (ec) return false;
  std::ofstream out(dir / name, std::ios::binary);
  out.write(content.data(), static_cast<std::streamsize>(content.size()));
  out.close();
  return !out.fail();
}

std::unique_ptr<Service> makeUploadService(const ServiceSetup& setup) {
  return std::make_unique<UploadService>(setup.options.dataDir, setup.http);
}

}  // namespace velkan::local_gateway
