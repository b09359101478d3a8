#pragma once
// Reads the first QR code of a picture (a camera frame, a screen grab). Pure and thread-safe,
// so the scan runs it on a worker thread.
//
//   if (auto text = decodeQrCode(frame)) ...   // the code's text, possibly empty

#include <QImage>
#include <QString>
#include <optional>

namespace velkan {

// The text of the first QR code found, or nothing when the picture holds none. A code drawn
// light on dark (a screen in the dark theme) is read too.
std::optional<QString> decodeQrCode(const QImage& image);

}  // namespace velkan
