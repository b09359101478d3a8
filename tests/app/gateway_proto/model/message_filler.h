#pragma once

#include <google/protobuf/message.h>

namespace velkan::test {

// Fills every field of a message by reflection with a value other than its default:
// 64-bit integers beyond 2^53 (uint64 max among them), texts with quotes, escapes and
// Chinese, bytes of every Base64 padding length, two elements per repeated field, two
// entries per map, and nested messages filled down to `maxDepth` (deeper ones are set
// empty). `seed` varies the values so that repeated elements differ.
void fillMessage(google::protobuf::Message& message, int seed = 1, int depth = 0, int maxDepth = 2);

}  // namespace velkan::test
