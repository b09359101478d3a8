/*
 * Wraps zlib's deflate and inflate with the gzip wrapper: compression runs in one call into a
 * buffer sized beforehand, and decompression runs in fixed chunks. Any zlib failure gives an empty
 * array.
 */
#include "utils/log/gzip.h"

#include <zlib.h>

namespace velkan {

QByteArray gzipCompress(const QByteArray& data, int level) {
  z_stream z{};
  // Window bits 15 plus 16 selects the gzip wrapper.
  if (deflateInit2(&z, level, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY) != Z_OK) return {};
  QByteArray out;
  // deflateBound gives the largest output this input can produce, so a single Z_FINISH call can
  // finish the stream. Any result other than Z_STREAM_END gives an empty array.
  out.resize(static_cast<qsizetype>(deflateBound(&z, static_cast<uLong>(data.size()))));
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
  z.avail_in = static_cast<uInt>(data.size());
  z.next_out = reinterpret_cast<Bytef*>(out.data());
  z.avail_out = static_cast<uInt>(out.size());
  const int rc = deflate(&z, Z_FINISH);
  const auto written = static_cast<qsizetype>(z.total_out);
  deflateEnd(&z);
  if (rc != Z_STREAM_END) return {};
  out.resize(written);
  return out;
}

QByteArray gzipDecompress(const QByteArray& data) {
  z_stream z{};
  if (inflateInit2(&z, 15 + 16) != Z_OK) return {};
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
  z.avail_in = static_cast<uInt>(data.size());
  QByteArray out;
  char buffer[1 << 16];
  int rc = Z_OK;
  while (rc == Z_OK) {
    z.next_out = reinterpret_cast<Bytef*>(buffer);
    z.avail_out = sizeof buffer;
    rc = inflate(&z, Z_NO_FLUSH);
    if (rc != Z_OK && rc != Z_STREAM_END) {
      inflateEnd(&z);
      return {};
    }
    // Each pass appends only what inflate wrote, which is 65536 minus the space left: 536 bytes
    // when 65000 stayed free.
    out.append(buffer, static_cast<qsizetype>(sizeof buffer - z.avail_out));
  }
  inflateEnd(&z);
  return out;
}

}  // namespace velkan
