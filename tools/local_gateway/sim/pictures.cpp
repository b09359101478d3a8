/*
 * Encodes RGB pictures as PNG using zlib's deflate and crc32, and draws seeded cover pictures with
 * it. `encodePng` asks its callback for one row at a time, prefixes each row with a filter byte
 * and compresses all rows into a single IDAT chunk between IHDR and IEND. `templateCover` derives
 * a colour pair and a curve from the seed and hands `encodePng` a row callback that paints them.
 */
#include "local_gateway/sim/pictures.h"

#include <zlib.h>

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <vector>

namespace velkan::local_gateway::sim {
namespace {

// Writes the value big-endian, most significant byte first, as PNG lengths and CRCs require.
void put32(std::string& out, std::uint32_t v) {
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<char>((v >> shift) & 0xFF));
}

// The length counts only the data, while the CRC covers the type and data together, so both are
// gathered into `body` first.
void chunk(std::string& out, const char* type, const std::string& data) {
  put32(out, static_cast<std::uint32_t>(data.size()));
  std::string body(type, 4);
  body += data;
  out += body;
  put32(out, static_cast<std::uint32_t>(
                 crc32(0, reinterpret_cast<const Bytef*>(body.data()), static_cast<uInt>(body.size()))));
}

}  // namespace

std::string encodePng(int width, int height, const std::function<void(int y, std::uint8_t* rgb)>& row) {
  if (width <= 0 || height <= 0) throw std::invalid_argument("a picture needs pixels");
  std::string ihdr;
  put32(ihdr, static_cast<std::uint32_t>(width));
  put32(ihdr, static_cast<std::uint32_t>(height));
  ihdr += std::string("\x08\x02\x00\x00\x00", 5);  // 8 bits, RGB, deflate, no filter, no interlace

  z_stream z{};
  // Z_BEST_SPEED favours encoding time over size.
  if (deflateInit(&z, Z_BEST_SPEED) != Z_OK) throw std::runtime_error("deflateInit failed");
  std::string idat;
  // Each line holds one filter byte plus 3 bytes a pixel, so a width of 4 needs 13 bytes.
  std::vector<std::uint8_t> line(1 + static_cast<std::size_t>(width) * 3);
  std::vector<std::uint8_t> buffer(64 * 1024);
  // Deflate is drained into the buffer until it leaves room unused. When finishing, it keeps going
  // until it reports the stream's end, so no compressed bytes are left behind.
  const auto pump = [&](int flush) {
    int rc = Z_OK;
    do {
      z.next_out = buffer.data();
      z.avail_out = static_cast<uInt>(buffer.size());
      rc = deflate(&z, flush);
      idat.append(reinterpret_cast<const char*>(buffer.data()), buffer.size() - z.avail_out);
    } while (z.avail_out == 0 || (flush == Z_FINISH && rc != Z_STREAM_END));
  };
  for (int y = 0; y < height; ++y) {
    // The callback writes from offset 1, so the filter byte is set again before each row.
    line[0] = 0;  // no filter
    row(y, line.data() + 1);
    z.next_in = line.data();
    z.avail_in = static_cast<uInt>(line.size());
    pump(Z_NO_FLUSH);
  }
  // Finishing flushes whatever deflate still holds, and deflateEnd then frees the stream's state.
  pump(Z_FINISH);
  deflateEnd(&z);

  // The fixed PNG signature comes first, followed by the chunks in the order IHDR, IDAT, IEND.
  std::string out("\x89PNG\r\n\x1a\n", 8);
  chunk(out, "IHDR", ihdr);
  chunk(out, "IDAT", idat);
  chunk(out, "IEND", {});
  return out;
}

std::string templateCover(std::int64_t seed, int width, int height) {
  // Calm two-colour washes, one per seed, with a curve that rises and falls like a price.
  static const std::uint8_t kPalette[][6] = {
      {0x1f, 0x3b, 0x73, 0x4d, 0xaa, 0x90}, {0x5b, 0x2a, 0x86, 0xc1, 0x54, 0x66}, {0x0f, 0x4c, 0x5c, 0xe3, 0xb5, 0x05},
      {0x2d, 0x31, 0x42, 0x4f, 0x86, 0xc6}, {0x6a, 0x1b, 0x4d, 0xf2, 0x8c, 0x28}, {0x14, 0x5a, 0x32, 0xa7, 0xc9, 0x57},
  };
  // The seed's magnitude modulo the palette size picks a row. Its first three bytes are the wash's
  // start colour and its last three the end colour.
  const auto& c = kPalette[static_cast<std::size_t>(std::abs(seed)) % std::size(kPalette)];
  std::vector<int> curve(static_cast<std::size_t>(width));
  // A negative seed gives a negative phase, which only shifts the sines.
  double phase = static_cast<double>(seed % 97) / 7.0;
  for (int x = 0; x < width; ++x) {
    const double t = static_cast<double>(x) / width;
    // Odd and even seeds slant the curve in opposite directions, and two sines of different speeds
    // add the wobble.
    const double v =
        0.55 - 0.25 * t * ((seed % 2) ? 1 : -1) + 0.12 * std::sin(t * 9 + phase) + 0.05 * std::sin(t * 31 + phase * 2);
    // The curve's row is clamped to at least 4 rows from the top and bottom.
    curve[static_cast<std::size_t>(x)] = std::clamp(static_cast<int>(v * height), 4, height - 4);
  }
  return encodePng(width, height, [&](int y, std::uint8_t* rgb) {
    for (int x = 0; x < width; ++x) {
      // The wash runs diagonally: t goes from 0 at the top left towards 1 at the bottom right. The
      // colour moves up to 60% of the way from the start colour to the end colour.
      const double t = (static_cast<double>(x) / width + static_cast<double>(y) / height) / 2;
      std::uint8_t* p = rgb + static_cast<std::ptrdiff_t>(x) * 3;
      for (int k = 0; k < 3; ++k) p[k] = static_cast<std::uint8_t>(c[k] + (c[k + 3] - c[k]) * t * 0.6);
      const int cy = curve[static_cast<std::size_t>(x)];
      // Pixels within 2 rows of the curve form a 5-row light line. Below the curve, each channel
      // moves an eighth of the way to 255, so a channel of 40 becomes 40 + 215/8 = 66.
      if (std::abs(y - cy) <= 2) {
        p[0] = p[1] = p[2] = 0xF5;
      } else if (y > cy) {
        for (int k = 0; k < 3; ++k) p[k] = static_cast<std::uint8_t>(p[k] + (0xFF - p[k]) / 8);
      }
    }
  });
}

}  // namespace velkan::local_gateway::sim
