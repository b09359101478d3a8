#pragma once
// The account service of the local gateway: users kept in "users.json" of its data folder
// (passwords only as salted PBKDF2 digests), SMS codes, image codes after wrong passwords,
// and the renewal of session tokens.
//
// The codes a real gateway would send by SMS or draw for the user are printed on the console
// and readable here, so that scripts and tests can type them.

#include <cstdint>
#include <optional>
#include <string>

#include "local_gateway/service.h"

namespace velkan::local_gateway {

// After this many wrong passwords in a row a login needs the image code.
inline constexpr int kWrongPasswordsBeforeImageCode = 2;

// The test controls of the account simulation (LocalGateway::service<AccountService>()).
class AccountService : public Service {
 public:
  // The SMS code last sent to `phone`, if one is waiting.
  virtual std::optional<std::string> smsCode(const std::string& phone) const = 0;
  // The image code last drawn for the account text `account`, if one is waiting.
  virtual std::optional<std::string> imageCode(const std::string& account) const = 0;
  virtual bool hasUser(const std::string& name) const = 0;
  virtual std::optional<std::int64_t> userId(const std::string& name) const = 0;
};

}  // namespace velkan::local_gateway
