/*
 * Renders a digit string as a 24-bit BMP. It fills a pixel buffer with a random light background,
 * draws each digit's 5 by 7 glyph scaled by four at a slightly random spot in its own cell, and
 * puts the 54-byte header in front.
 */
#include "local_gateway/sim/image_code.h"

#include <QRandomGenerator>

#include <array>
#include <cstdint>

namespace velkan::local_gateway::sim {
namespace {

// Digits 0-9 in a 5 by 7 dot font, one row per byte, high bit on the left.
constexpr std::array<std::array<unsigned char, 7>, 10> kDigitFont = {{
    {0x0E, 0x11, 0x13, 0x15, 0x19, 0x11, 0x0E},
    {0x04, 0x0C, 0x04, 0x04, 0x04, 0x04, 0x0E},
    {0x0E, 0x11, 0x01, 0x02, 0x04, 0x08, 0x1F},
    {0x1F, 0x02, 0x04, 0x02, 0x01, 0x11, 0x0E},
    {0x02, 0x06, 0x0A, 0x12, 0x1F, 0x02, 0x02},
    {0x1F, 0x10, 0x1E, 0x01, 0x01, 0x11, 0x0E},
    {0x06, 0x08, 0x10, 0x1E, 0x11, 0x11, 0x0E},
    {0x1F, 0x01, 0x02, 0x04, 0x08, 0x08, 0x08},
    {0x0E, 0x11, 0x11, 0x0E, 0x11, 0x11, 0x0E},
    {0x0E, 0x11, 0x11, 0x0F, 0x01, 0x02, 0x0C},
}};

}  // namespace

// The code drawn as an uncompressed 24-bit BMP picture, a format every image reader knows.
std::string drawCode(const std::string& code) {
  // Each digit gets a 24-pixel cell: its 20-pixel glyph plus a gap. With four digits the picture
  // is 16 + 96 = 112 by 44 pixels.
  constexpr int kScale = 4, kMargin = 8, kCell = 6 * kScale;
  const int width = kMargin * 2 + kCell * static_cast<int>(code.size());
  const int height = kMargin * 2 + 7 * kScale;
  // BMP rows are padded to four bytes; 112 pixels take 336 bytes, which is already a multiple of
  // four.
  const int stride = (width * 3 + 3) & ~3;
  std::string pixels(static_cast<std::size_t>(stride) * height, '\0');
  auto put = [&](int x, int y, unsigned char r, unsigned char g, unsigned char b) {
    // A positive height in the header means rows are stored bottom up, hence height - 1 - y; each
    // pixel is stored blue, green, red.
    std::size_t at = static_cast<std::size_t>(height - 1 - y) * stride + x * 3;
    pixels[at] = static_cast<char>(b);
    pixels[at + 1] = static_cast<char>(g);
    pixels[at + 2] = static_cast<char>(r);
  };
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      // A light speckled background makes the picture a little harder to read by machine.
      unsigned char shade = static_cast<unsigned char>(225 + QRandomGenerator::global()->bounded(30));
      put(x, y, shade, shade, 255);
    }
  for (std::size_t i = 0; i < code.size(); ++i) {
    const auto& glyph = kDigitFont[static_cast<std::size_t>(code[i] - '0')];
    // The left edge moves right by up to 2 pixels and the top lies between 6 and 10, so the
    // 28-pixel-high glyph ends by row 37 of 0 to 43.
    int left = kMargin + static_cast<int>(i) * kCell + QRandomGenerator::global()->bounded(3);
    int top = kMargin - 2 + QRandomGenerator::global()->bounded(5);
    for (int row = 0; row < 7; ++row)
      for (int col = 0; col < 5; ++col) {
        // Bit 4 of a row byte is the leftmost column, so 0x10 >> col tests column col.
        if (!(glyph[row] & (0x10 >> col))) continue;
        for (int dy = 0; dy < kScale; ++dy)
          for (int dx = 0; dx < kScale; ++dx) {
            int x = left + col * kScale + dx, y = top + row * kScale + dy;
            if (x < width && y >= 0 && y < height) put(x, y, 30, 60, 140);
          }
      }
  }
  auto le = [](std::string& out, std::uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) out += static_cast<char>((v >> (8 * i)) & 0xFF);
  };
  std::string bmp = "BM";
  // File header: the total size, a reserved zero, and the pixel data offset of 54 (14 bytes of
  // file header plus the 40-byte info header that follows).
  le(bmp, static_cast<std::uint32_t>(54 + pixels.size()), 4);
  le(bmp, 0, 4);
  le(bmp, 54, 4);
  le(bmp, 40, 4);
  le(bmp, static_cast<std::uint32_t>(width), 4);
  le(bmp, static_cast<std::uint32_t>(height), 4);
  // One plane, 24 bits per pixel, no compression, the pixel data size, then resolution in pixels
  // per metre; no palette counts.
  le(bmp, 1, 2);
  le(bmp, 24, 2);
  le(bmp, 0, 4);
  le(bmp, static_cast<std::uint32_t>(pixels.size()), 4);
  le(bmp, 2835, 4);
  le(bmp, 2835, 4);
  le(bmp, 0, 4);
  le(bmp, 0, 4);
  return bmp + pixels;
}

}  // namespace velkan::local_gateway::sim
