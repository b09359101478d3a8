#pragma once

// Copies fields between messages of different types by name: every field of the source
// that holds a value and whose JSON name the target also has is merged into the target,
// as if the source were written in the proto3 JSON form and that object merged into the
// target. A singular value replaces the target's, a message is merged into the target's
// message, repeated values are appended and map entries put; names the target lacks are
// ignored. Used to turn records that name an instrument into the short instrument
// identities that pages hand to one another.

#include <google/protobuf/message.h>

#include "model/outcome.h"

namespace velkan::gateway {

// The source travels as a proto3 JSON value tree, not as text, so a map and a message of
// the same name meet through map keys and field names, as they would in JSON.
//
// Fails with a format error when the target's field cannot take the source's value (the
// same name on fields of different kinds, e.g. a string and a nested message, a list and
// a single value, or a text that is not a number going into a number); the target is then
// left unchanged.
Outcome merge(google::protobuf::Message& target, const google::protobuf::Message& source);

}  // namespace velkan::gateway
