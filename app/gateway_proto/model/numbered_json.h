#pragma once

// The JSON form in which the app stores messages: an object whose keys are field numbers
// in ascending order.
//
// Values: 64-bit integers as decimal strings (never through a double), 32-bit integers
// and enums as numbers, doubles without a fraction when integral and otherwise in the
// shortest text that reads back exactly, "NaN"/"Infinity"/"-Infinity" as strings, bytes
// in standard Base64, nested messages as objects, repeated fields as arrays, and maps as
// arrays of {"1": key, "2": value} ordered by key.
//
// With proto3 a scalar field assigned its default value does not hold a value, so it is
// left out exactly like an unset field; only message fields (and fields declared
// optional) keep the difference between "set to default" and "unset".

#include <google/protobuf/message.h>

#include <string>
#include <string_view>

#include "model/outcome.h"

namespace velkan::gateway {

std::string toNumberedJson(const google::protobuf::Message& message);

// Replaces the content of `message` with the one read from `text`. Keys that are numbers
// the message does not have are skipped; a key that is not a decimal number, a value of
// the wrong kind or malformed text fails the read, and then `message` is left unchanged.
Outcome fromNumberedJson(std::string_view text, google::protobuf::Message& message);

}  // namespace velkan::gateway
