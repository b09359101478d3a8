/*
 * Ties the list of before to its call and a timeout, and gathers an outcome check's timed readings
 * into one verdict; late answers are dropped once settled, and the check deletes itself after its
 * verdict.
 */
#include "framework/outcome_check.h"

#include <QPointer>
#include <QTimer>
#include <utility>

namespace velkan {

void ListBefore::settle(std::optional<Ids> ids) {
  if (!asking_) return;
  asking_ = false;
  ids_ = std::move(ids);
  // Taken out first, so the timeout finds nothing and the step runs once.
  if (auto next = std::exchange(waiting_, nullptr)) next();
}

void ListBefore::whenKnown(QObject* context, std::chrono::milliseconds atMost, std::function<void()> next) {
  if (!asking_) return next();
  waiting_ = std::move(next);
  QTimer::singleShot(atMost, context, [before = shared_from_this()] {
    if (auto next = std::exchange(before->waiting_, nullptr)) next();
  });
}

std::optional<ListBefore::Ids> ListBefore::ids() const { return asking_ ? std::nullopt : ids_; }

OutcomeCheck::OutcomeCheck(std::vector<std::chrono::milliseconds> delays, std::function<void(Seen)> read,
                           std::function<void(Verdict)> verdict, QObject* parent)
    : QObject(parent), read_(std::move(read)), verdict_(std::move(verdict)), readings_(delays.size()) {
  if (delays.empty()) {
    // Delivered on a zero timer, so the verdict comes after the constructor returns.
    QTimer::singleShot(0, this, [this] { settle(Verdict::unchecked); });
    return;
  }
  for (const auto delay : delays)
    QTimer::singleShot(delay, this, [this] {
      if (settled_) return;
      read_([self = QPointer<OutcomeCheck>(this)](Sighting sighting) {
        if (self) self->saw(sighting);
      });
    });
}

void OutcomeCheck::saw(Sighting sighting) {
  if (settled_) return;
  if (sighting == Sighting::found) return settle(Verdict::found);
  listed_ = listed_ || sighting == Sighting::absent;
  // Readings may end in any order; the verdict waits for the last of them.
  if (++ended_ < readings_) return;
  // Three readings unread, absent, unread: the third makes ended_ 3, and listed_ gives notFound.
  settle(listed_ ? Verdict::notFound : Verdict::unchecked);
}

void OutcomeCheck::settle(Verdict verdict) {
  settled_ = true;
  // The owner may delete the check from its verdict; else it goes by itself.
  QPointer<OutcomeCheck> self(this);
  // Copied, since the verdict may delete this check and its function.
  auto told = verdict_;
  told(verdict);
  if (self) deleteLater();
}

}  // namespace velkan
