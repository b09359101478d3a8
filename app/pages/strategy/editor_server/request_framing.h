#pragma once
// Follows the framing of the HTTP requests on one connection as their bytes arrive, before the
// HTTP server parses them: where each head ends and how long its body is, by its length or its
// chunks. It finds what must not reach the server, which would take a broken length or chunk
// for an empty body: a malformed or contradictory length, a malformed chunk, a transfer coding
// other than chunked, a head or a body above its limit.
//
//   RequestFraming framing(maxBody, maxHead);
//   if (framing.feed(bytes) != RequestFraming::Verdict::Fine) ... answer framing's status, close

#include <cstdint>
#include <string>
#include <string_view>

namespace velkan {

class RequestFraming {
 public:
  enum class Verdict {
    Fine,
    BadRequest,     // 400: a malformed length, chunk or head
    TooLarge,       // 413: a body above the limit
    HeadTooLarge,   // 431: a head above the limit
    UnknownCoding,  // 501: a transfer coding other than chunked
  };

  RequestFraming(std::int64_t maxBody, std::int64_t maxHead) : maxBody_(maxBody), maxHead_(maxHead) {}

  // Takes the next bytes of the connection. Once a verdict is not Fine it stays.
  Verdict feed(std::string_view bytes);
  Verdict verdict() const { return verdict_; }
  // Whether part of a request's head has come and the rest has not.
  bool inHead() const { return state_ == State::Head && headBytes_ > 0; }

  static int statusOf(Verdict verdict);
  static const char* reasonOf(Verdict verdict);

 private:
  enum class State { Head, Body, ChunkSize, ChunkData, ChunkDataEnd, Trailer };

  // One line of the head, the chunk sizes or the trailer has ended (without its line break).
  void endLine();
  void endHead();
  void headerLine(std::string_view line);
  void startNextRequest();
  void fail(Verdict v) { verdict_ = v; }

  const std::int64_t maxBody_;
  const std::int64_t maxHead_;
  Verdict verdict_ = Verdict::Fine;
  State state_ = State::Head;
  std::string line_;
  std::int64_t headBytes_ = 0;  // of the head or trailer being read
  bool requestLine_ = false;    // the head's first line has been read
  // What the head says about the body.
  bool chunked_ = false;
  bool hasLength_ = false;
  bool hasCoding_ = false;
  std::int64_t length_ = 0;
  // The body being read.
  std::int64_t remaining_ = 0;
  std::int64_t bodyBytes_ = 0;
  bool sawCr_ = false;
};

}  // namespace velkan
