#pragma once
#include <QByteArray>

namespace velkan {

// The gzip form of `data` (deflate at `level`, window bits 15, memory level 8, default
// strategy); empty when zlib fails.
QByteArray gzipCompress(const QByteArray& data, int level = 6);
// The data of a gzip stream, for checks; empty on a broken stream.
QByteArray gzipDecompress(const QByteArray& data);

}  // namespace velkan
