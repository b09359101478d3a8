#pragma once
// Command descriptors of the product service (only the file upload).

#include "command/command_enums.h"
#include "goproto/quant/product/product.pb.h"

namespace velkan::gateway::cmd {

namespace product = ::goproto::quant::product;

inline constexpr Command<ProductCmd::FILE_UPLOAD_REQ_CMD, product::FileUploadReq, product::FileUploadRsp>
    FILE_UPLOAD_REQ_CMD{};

}  // namespace velkan::gateway::cmd
