#pragma once
// Replies that arrive in another order than their requests left.
//
//   auto g = rowsGeneration.next();              // a new list is on its way
//   ... on its reply: if (!rowsGeneration.isCurrent(g)) return;   // the user moved on
//
//   auto n = polls.next();                       // a numbered poll
//   ... on its reply: if (!polls.take(n)) return;                 // a newer one was merged

#include <cstdint>

namespace velkan::quotes {

// Writes of one value where only the latest request may write.
class Generation {
 public:
  std::uint64_t next() { return ++current_; }
  bool isCurrent(std::uint64_t generation) const { return generation == current_; }

 private:
  std::uint64_t current_ = 0;
};

// Numbered requests whose replies must not take the value back in time.
class Sequence {
 public:
  std::uint64_t next() { return ++sent_; }
  // True, and noted, when request `number` is newer than every one whose reply was taken.
  bool take(std::uint64_t number) {
    if (number <= taken_) return false;
    taken_ = number;
    return true;
  }
  // False when a reply newer than request `number` was already taken.
  bool wanted(std::uint64_t number) const { return number > taken_; }

 private:
  std::uint64_t sent_ = 0;
  std::uint64_t taken_ = 0;
};

}  // namespace velkan::quotes
