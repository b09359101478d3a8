#pragma once
// A request whose answer never came or could not be read (the connection failed once it was
// sent, the deadline passed, the bytes did not decode) may have been carried out all the same.
// Sending it again could do it twice. Instead the list it adds to is read again, a few times, and
// what it made is looked for there; to tell that apart from what was there already, the list is
// read just before the request leaves too.
//
//   // At the press, before the request leaves:
//   before_ = ListBefore::read(fetchOrders(), [](const OrdersRsp& rsp) -> const auto& { return rsp.orderlist(); });
//   before_->whenKnown(this, kListBeforeWait, [this] { send(before_->ids()); });
//   ...
//   // The answer was lost:
//   check_ = new OutcomeCheck(kOutcomeReadings, [this](OutcomeCheck::Seen seen) {
//     fetchOrders().then([seen](const Orders& o) { seen(made(o) ? Sighting::found : Sighting::absent); })
//                  .fail([seen](const GatewayError&) { seen(Sighting::unread); });
//   }, [this](OutcomeCheck::Verdict v) { tell(v); }, this);
//
// The verdict is `found` as soon as a reading shows what the request made; `notFound` once every
// reading has ended and at least one of them read the list; `unchecked` when none could, since
// "not found" needs a list read after the attempt. Without the list of before nothing tells what
// the request made from what was there: the caller then does not look, and says so.

#include <QObject>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <vector>

namespace velkan {

// How long an attempt waits at most for the list of before.
inline constexpr std::chrono::milliseconds kListBeforeWait{500};
// When, after an answer was lost, the list is read again.
inline const std::vector<std::chrono::milliseconds> kOutcomeReadings{
    std::chrono::milliseconds(1000), std::chrono::milliseconds(2000), std::chrono::milliseconds(4000)};

// The IDs a list held just before an attempt.
class ListBefore : public std::enable_shared_from_this<ListBefore> {
 public:
  using Ids = std::set<std::int64_t>;

  // The list read by `call`, a gateway call just made: the IDs of the records (anything with an
  // `id()`) that `records` finds in its reply; none when the call fails.
  template <class Call, class Records>
  static std::shared_ptr<ListBefore> read(Call call, Records records) {
    std::shared_ptr<ListBefore> before(new ListBefore);
    call.then([before, records](const auto& reply) {
          Ids ids;
          for (const auto& record : records(reply)) ids.insert(record.id());
          before->settle(std::move(ids));
        })
        .fail([before](const auto&) { before->settle(std::nullopt); });
    return before;
  }

  // Runs `next` once the list has come or failed, or once `atMost` has passed, whichever is
  // first (at once when it has already): a list that does not come never holds an attempt up.
  void whenKnown(QObject* context, std::chrono::milliseconds atMost, std::function<void()> next);
  // The IDs once they came, and only then: a list that comes after the request left may hold
  // what the request made.
  std::optional<Ids> ids() const;

 private:
  ListBefore() = default;
  void settle(std::optional<Ids> ids);

  bool asking_ = true;
  std::optional<Ids> ids_;
  std::function<void()> waiting_;
};

// The readings of a list after a lost answer, one at each delay from the start, and their verdict,
// after which the check goes by itself. Deleting it sooner ends it: no reading starts, and none
// that is under way counts any more.
class OutcomeCheck : public QObject {
  Q_OBJECT
 public:
  enum class Sighting { found, absent, unread };
  enum class Verdict { found, notFound, unchecked };
  // Tells the check what one reading saw (once per reading).
  using Seen = std::function<void(Sighting)>;

  OutcomeCheck(std::vector<std::chrono::milliseconds> delays, std::function<void(Seen)> read,
               std::function<void(Verdict)> verdict, QObject* parent);

  bool settled() const { return settled_; }

 private:
  void saw(Sighting sighting);
  void settle(Verdict verdict);

  std::function<void(Seen)> read_;
  std::function<void(Verdict)> verdict_;
  std::size_t readings_;
  std::size_t ended_ = 0;
  bool listed_ = false;  // a reading read the list
  bool settled_ = false;
};

}  // namespace velkan
