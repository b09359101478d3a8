#pragma once
// File uploads of the local gateway: every uploaded file is written to "uploads/upload-<n>" in the
// data folder and kept (KeptStore) before it is answered, and served back over the web responder
// at "/files/<n>", the address the upload answers with, so pictures the app uploads can be
// fetched again, after a restart too; no number is given twice. A test can make one upload of the
// coming ones fail.
//
//   auto& uploads = gateway.service<UploadService>();
//   uploads.failUpload(2);                       // the second upload from now is refused

#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "goproto/quant/product/product.pb.h"
#include "local_gateway/service.h"

namespace velkan::local_gateway {

class UploadService final : public Service {
 public:
  static constexpr const char* kFailureText = "文件上传失败，请稍后重试";

  // Serves the uploads `kept` holds.
  UploadService(std::string dataDir, HttpResponder& http, sim::KeptStore& kept);
  ~UploadService() override;

  // The `n`-th upload from now (1 = the next one) answers kFailureText and keeps nothing.
  void failUpload(int n);
  // The content served at `url`, if it is one of ours.
  std::optional<std::string> content(const std::string& url) const;
  // Uploads answered with an address so far.
  int uploads() const;

 private:
  HandlerResult upload(const goproto::quant::product::FileUploadReq& request);
  bool writeCopy(const std::string& name, const std::string& content) const;
  // Serves upload `number` with what `content` gives (nothing: gone); its path.
  std::string serve(std::int64_t number, std::function<std::optional<std::string>()> content);

  std::string dataDir_;
  HttpResponder& http_;
  sim::KeptStore& kept_;
  mutable std::mutex mutex_;
  std::vector<std::string> paths_;  // served, in upload order
  std::int64_t next_ = 1;           // the number of the next upload's address and file
  int seen_ = 0;                    // uploads asked for, also the refused ones
  std::optional<int> failAt_;       // the value of seen_ that fails
  int stored_ = 0;
};

}  // namespace velkan::local_gateway
