#pragma once

// The text form of a message written to log lines: one "name: value" line per field that
// holds a value (repeated fields give one line per element), nested messages as
// "name {" ... "}" blocks indented by two blanks, at any depth.
//
// The log file leaves the machine when the user uploads it, so nothing private is written:
// - every field whose name contains "password" in any case, every VerifyCode and every
//   token/Token, and the account record's authSecret, salt, passcode and secretQRCodeUrl
//   are shown as "******";
// - BankAccount, IdentifiedCardNo, CustomerName and LongCustomerName show only their last
//   four characters, as "****1234" (values of four characters or fewer are fully masked);
// - every bytes field is shown as its length only, e.g. "<1234 bytes>".

#include <google/protobuf/message.h>

#include <string>

namespace velkan::gateway {

std::string maskedText(const google::protobuf::Message& message);

}  // namespace velkan::gateway
