#pragma once
// One registration function per gateway service, each in its own file.

#include "local_gateway/local_gateway.h"

namespace velkan::local_gateway {

// The inner code of a reply whose change could not be kept (a file not written): the change
// did not happen, and the app must not be told it did.
inline constexpr std::uint32_t kNotStoredCode = 500;

void registerAccountService(LocalGateway& gateway);
void registerAdminService(LocalGateway& gateway);
void registerQGateService(LocalGateway& gateway);
void registerQuoteService(LocalGateway& gateway);
void registerUploadService(LocalGateway& gateway);

}  // namespace velkan::local_gateway
