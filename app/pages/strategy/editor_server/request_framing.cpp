/*
 * Follows where each request on one connection ends, fed the connection's bytes in pieces of any
 * size, without keeping any body. A state machine reads the head line by line, then either skips a
 * body of the declared length or reads chunks (a size line, that many bytes, a line break) and a
 * trailer, then returns to the head for the next request. Once a verdict other than Fine is set,
 * feed reads no further and returns it, and statusOf and reasonOf turn it into the answer's status
 * and reason. Only Content-Length and Transfer-Encoding are parsed, and conflicting framing is
 * refused.
 */
#include "request_framing.h"

#include <algorithm>
#include <cstdint>

namespace velkan {
namespace {

// A chunk size with room for extensions; no client of ours sends more.
constexpr std::size_t kMaxChunkLine = 1024;
// Digits of a length that cannot overflow a signed 64-bit number.
constexpr std::size_t kMaxLengthDigits = 18;
// Sixteen hex digits are at most 2^64-1, which fits the unsigned size before it is compared with
// what remains of maxBody_.
constexpr std::size_t kMaxChunkSizeDigits = 16;

// Only spaces and tabs, the blanks HTTP allows around a field value, are stripped.
std::string_view trimmed(std::string_view s) {
  const auto blank = [](char c) { return c == ' ' || c == '\t'; };
  while (!s.empty() && blank(s.front())) s.remove_prefix(1);
  while (!s.empty() && blank(s.back())) s.remove_suffix(1);
  return s;
}

// Compares ASCII letters without case, the way header names and the chunked coding are matched;
// other bytes must be equal.
bool sameName(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; };
           return lower(x) == lower(y);
         });
}

// Gives -1 for any character that is not a hex digit, which the chunk-size parser refuses.
int hexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

int RequestFraming::statusOf(Verdict verdict) {
  switch (verdict) {
    case Verdict::Fine:
      return 200;
    case Verdict::BadRequest:
      return 400;
    case Verdict::TooLarge:
      return 413;
    case Verdict::HeadTooLarge:
      return 431;
    case Verdict::UnknownCoding:
      return 501;
  }
  // Reached only for a value outside the enumerators.
  return 400;
}

const char* RequestFraming::reasonOf(Verdict verdict) {
  switch (verdict) {
    case Verdict::Fine:
      return "OK";
    case Verdict::BadRequest:
      return "Bad Request";
    case Verdict::TooLarge:
      return "Payload Too Large";
    case Verdict::HeadTooLarge:
      return "Request Header Fields Too Large";
    case Verdict::UnknownCoding:
      return "Not Implemented";
  }
  return "Bad Request";
}

// Body and chunk data are skipped in bulk by count, while head, chunk-size and trailer bytes go
// one at a time into line_. For example, with Content-Length 10 and a piece of 4 bytes, remaining_
// goes from 10 to 6 and the next call continues inside the body.
RequestFraming::Verdict RequestFraming::feed(std::string_view bytes) {
  std::size_t i = 0;
  while (verdict_ == Verdict::Fine && i < bytes.size()) {
    switch (state_) {
      case State::Body:
      case State::ChunkData: {
        const auto take = std::min<std::int64_t>(remaining_, std::int64_t(bytes.size() - i));
        remaining_ -= take;
        i += std::size_t(take);
        // The data continues in a later piece.
        if (remaining_ > 0) break;
        if (state_ == State::Body) {
          startNextRequest();
        } else {
          state_ = State::ChunkDataEnd;
          // Reset so that each chunk end allows a single CR.
          sawCr_ = false;
        }
        break;
      }
      case State::ChunkDataEnd: {
        // The chunk's data is followed by its line break and nothing else.
        const char c = bytes[i++];
        // The CR is optional but may come only once and only before the LF.
        if (c == '\r' && !sawCr_)
          sawCr_ = true;
        else if (c == '\n')
          state_ = State::ChunkSize;
        else
          fail(Verdict::BadRequest);
        break;
      }
      case State::Head:
      case State::ChunkSize:
      case State::Trailer: {
        const char c = bytes[i++];
        // Head and trailer bytes count against maxHead_; a chunk-size line is limited by
        // kMaxChunkLine instead.
        if (state_ != State::ChunkSize && ++headBytes_ > maxHead_) {
          fail(Verdict::HeadTooLarge);
          break;
        }
        if (c == '\n') {
          endLine();
          break;
        }
        line_ += c;
        if (state_ == State::ChunkSize && line_.size() > kMaxChunkLine) fail(Verdict::BadRequest);
        break;
      }
    }
  }
  return verdict_;
}

void RequestFraming::endLine() {
  std::string_view line = line_;
  // A CR before the LF is dropped, so CRLF and bare LF endings are treated alike.
  if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  switch (state_) {
    case State::Head:
      if (!requestLine_) {
        // Blank lines before a request line are skipped, as servers do.
        if (!line.empty()) requestLine_ = true;
      } else if (line.empty()) {
        endHead();
      } else {
        headerLine(line);
      }
      break;
    case State::ChunkSize: {
      // chunk-size [; extensions]: the size in hexadecimal, nothing else before the extensions.
      const std::size_t semicolon = line.find(';');
      const std::string_view digits = trimmed(line.substr(0, semicolon));
      if (digits.empty() || digits.size() > kMaxChunkSizeDigits) {
        fail(Verdict::BadRequest);
        break;
      }
      std::uint64_t size = 0;
      for (const char c : digits) {
        const int v = hexValue(c);
        if (v < 0) {
          fail(Verdict::BadRequest);
          return;
        }
        size = size * 16 + std::uint64_t(v);
      }
      // maxBody_ - bodyBytes_ is what earlier chunks left: with 4 MiB allowed and 4 MiB - 10
      // already read, a size of 0x10 is TooLarge.
      if (size > std::uint64_t(maxBody_ - bodyBytes_)) {
        fail(Verdict::TooLarge);
        break;
      }
      // A size of zero ends the data; the trailer is counted afresh against maxHead_.
      if (size == 0) {
        state_ = State::Trailer;
        headBytes_ = 0;
        break;
      }
      bodyBytes_ += std::int64_t(size);
      remaining_ = std::int64_t(size);
      state_ = State::ChunkData;
      break;
    }
    case State::Trailer:
      // Trailer fields are not used; an empty line ends the request.
      if (line.empty()) startNextRequest();
      break;
    case State::Body:
    case State::ChunkData:
    case State::ChunkDataEnd:
      break;
  }
  line_.clear();
}

void RequestFraming::headerLine(std::string_view line) {
  // A continuation line (obsolete folding) could hide a second length from one reader.
  if (line.front() == ' ' || line.front() == '\t') return fail(Verdict::BadRequest);
  const std::size_t colon = line.find(':');
  // A line with no colon, or with an empty name, is malformed.
  if (colon == std::string_view::npos || colon == 0) return fail(Verdict::BadRequest);
  const std::string_view name = line.substr(0, colon);
  // Whitespace between the name and the colon is refused.
  if (name.back() == ' ' || name.back() == '\t') return fail(Verdict::BadRequest);
  const std::string_view value = trimmed(line.substr(colon + 1));
  if (sameName(name, "content-length")) {
    if (value.empty() || value.size() > kMaxLengthDigits ||
        !std::all_of(value.begin(), value.end(), [](char c) { return c >= '0' && c <= '9'; }))
      return fail(Verdict::BadRequest);
    std::int64_t length = 0;
    // At most 18 digits, so the value cannot overflow.
    for (const char c : value) length = length * 10 + (c - '0');
    // A repeated Content-Length is accepted only when it repeats the same value.
    if (hasLength_ && length != length_) return fail(Verdict::BadRequest);
    hasLength_ = true;
    length_ = length;
  } else if (sameName(name, "transfer-encoding")) {
    if (value.empty()) return fail(Verdict::BadRequest);
    // Only a body sent in chunks, as browsers send it; a coding on top of that is not decoded here.
    if (hasCoding_ || !sameName(value, "chunked")) return fail(Verdict::UnknownCoding);
    hasCoding_ = true;
    chunked_ = true;
  }
}

void RequestFraming::endHead() {
  // Both a length and chunks: two readers could split the bytes into requests differently.
  if (hasCoding_ && hasLength_) return fail(Verdict::BadRequest);
  if (chunked_) {
    state_ = State::ChunkSize;
    bodyBytes_ = 0;
    return;
  }
  // Without chunks and without a Content-Length, length_ is 0, so the request has no body and the
  // next head follows at once.
  if (length_ > maxBody_) return fail(Verdict::TooLarge);
  if (length_ == 0) return startNextRequest();
  state_ = State::Body;
  remaining_ = length_;
}

// Resets every per-request field but leaves verdict_ as it is, so a failed connection stays
// failed.
void RequestFraming::startNextRequest() {
  state_ = State::Head;
  headBytes_ = 0;
  requestLine_ = false;
  chunked_ = false;
  hasLength_ = false;
  hasCoding_ = false;
  length_ = 0;
  remaining_ = 0;
  bodyBytes_ = 0;
}

}  // namespace velkan
