/*
 * Serializes protobuf records one after another, each followed by the gateway's record separator,
 * and wraps a byte buffer into one gzip member with zlib in a single deflate call.
 */
#include "local_gateway/sim/record_files.h"

#include <zlib.h>

#include <stdexcept>

#include "command/wire.h"

namespace velkan::local_gateway::sim {

void appendRecord(std::string& file, const google::protobuf::MessageLite& record) {
  record.AppendToString(&file);
  file.append(gateway::kRecordSeparator);
}

std::string gzip(std::string_view raw, int level) {
  z_stream z{};
  // 16 + window bits: a gzip header and trailer around the deflate stream.
  if (deflateInit2(&z, level, Z_DEFLATED, 16 + MAX_WBITS, 8, Z_DEFAULT_STRATEGY) != Z_OK) {
    throw std::runtime_error("deflateInit2 failed");
  }
  std::string out;
  // deflateBound plus slack for the gzip header and trailer lets a single Z_FINISH call finish the
  // stream.
  out.resize(deflateBound(&z, static_cast<uLong>(raw.size())) + 32);
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(raw.data()));
  z.avail_in = static_cast<uInt>(raw.size());
  z.next_out = reinterpret_cast<Bytef*>(out.data());
  z.avail_out = static_cast<uInt>(out.size());
  const int rc = deflate(&z, Z_FINISH);
  // The buffer is shrunk to the bytes written and the stream is freed before the result check, so
  // a failed deflate still releases zlib's state before throwing.
  out.resize(z.total_out);
  deflateEnd(&z);
  if (rc != Z_STREAM_END) throw std::runtime_error("deflate did not finish");
  return out;
}

}  // namespace velkan::local_gateway::sim
