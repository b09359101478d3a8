// File upload (product service) and the app log report (administration service).
#include <atomic>
#include <filesystem>
#include <fstream>

#include "command/admin_commands.h"
#include "command/product_commands.h"
#include "goproto/quant/admin/admin.pb.h"
#include "goproto/quant/product/product.pb.h"
#include "local_gateway/local_gateway.h"
#include "local_gateway/services.h"

namespace velkan::local_gateway {
namespace {

using goproto::quant::admin::AppLogsUploadReq;
using goproto::quant::admin::AppLogsUploadRsp;
using goproto::quant::product::FileUploadReq;
using goproto::quant::product::FileUploadRsp;

class UploadService final : public Service {
 public:
  explicit UploadService(std::string dataDir) : dataDir_(std::move(dataDir)) {
    handlers_.on(gateway::cmd::FILE_UPLOAD_REQ_CMD,
                 [this](const FileUploadReq& request, const CallInfo&) { return upload(request); });
    handlers_.on(gateway::cmd::APP_LOG_UPLOAD_REQ_CMD, [](const AppLogsUploadReq& request, const CallInfo&) {
      if (request.logcontent().empty()) return HandlerResult::error("日志地址为空");
      return HandlerResult::ok(AppLogsUploadRsp{});
    });
  }

 private:
  HandlerResult upload(const FileUploadReq& request) {
    if (request.content().empty()) return HandlerResult::error("文件内容为空");
    const bool gzip = request.contenttype() == "application/gzip";
    // The name is ours, never the client's, so nothing outside the folder can be written.
    const std::string name = "upload-" + std::to_string(++uploadCount_) + (gzip ? ".gz" : ".bin");
    // An address for a file that was not kept would point at nothing.
    if (!keep(name, request.content())) return HandlerResult::error("文件保存失败，请稍后重试", kNotStoredCode);
    FileUploadRsp response;
    response.set_ossurl("https://oss.local/uploads/" + std::to_string(request.userid()) + "/" + name);
    return HandlerResult::ok(response);
  }

  // Keeps an uploaded file under the data folder, when there is one, so that it can be looked at;
  // false when it could not be written there.
  bool keep(const std::string& name, const std::string& content) const {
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

  std::string dataDir_;
  std::atomic<int> uploadCount_{0};
};

}  // namespace

std::unique_ptr<Service> makeUploadService(const ServiceSetup& setup) {
  return std::make_unique<UploadService>(setup.options.dataDir);
}

}  // namespace velkan::local_gateway
