// File upload (product service) and the app log report (administration service).
#include <atomic>
#include <filesystem>
#include <fstream>

#include "command/admin_commands.h"
#include "command/product_commands.h"
#include "goproto/quant/admin/admin.pb.h"
#include "goproto/quant/product/product.pb.h"
#include "local_gateway/services.h"

namespace velkan::local_gateway {

namespace {

std::atomic<int> uploadCount{0};

// Keeps an uploaded file under the data folder, when there is one, so that it can be looked at;
// false when it could not be written there.
bool keep(const LocalGateway& gateway, const std::string& name, const std::string& content) {
  if (gateway.options().dataDir.empty()) return true;
  std::error_code ec;
  const auto dir = std::filesystem::path(gateway.options().dataDir) / "uploads";
  std::filesystem::create_directories(dir, ec);
  if (ec) return false;
  std::ofstream out(dir / name, std::ios::binary);
  out.write(content.data(), static_cast<std::streamsize>(content.size()));
  out.close();
  return !out.fail();
}

}  // namespace

void registerUploadService(LocalGateway& gateway) {
  using goproto::quant::admin::AppLogsUploadReq;
  using goproto::quant::admin::AppLogsUploadRsp;
  using goproto::quant::product::FileUploadReq;
  using goproto::quant::product::FileUploadRsp;

  gateway.handlers().on(gateway::cmd::FILE_UPLOAD_REQ_CMD, [](const FileUploadReq& request, const CallInfo& call) {
    if (request.content().empty()) return HandlerResult::error("文件内容为空");
    const bool gzip = request.contenttype() == "application/gzip";
    // The name is ours, never the client's, so nothing outside the folder can be written.
    const std::string name = "upload-" + std::to_string(++uploadCount) + (gzip ? ".gz" : ".bin");
    // An address for a file that was not kept would point at nothing.
    if (!keep(call.gateway, name, request.content()))
      return HandlerResult::error("文件保存失败，请稍后重试", kNotStoredCode);
    FileUploadRsp response;
    response.set_ossurl("https://oss.local/uploads/" + std::to_string(request.userid()) + "/" + name);
    return HandlerResult::ok(response);
  });

  gateway.handlers().on(gateway::cmd::APP_LOG_UPLOAD_REQ_CMD, [](const AppLogsUploadReq& request, const CallInfo&) {
    if (request.logcontent().empty()) return HandlerResult::error("日志地址为空");
    return HandlerResult::ok(AppLogsUploadRsp{});
  });
}

}  // namespace velkan::local_gateway
