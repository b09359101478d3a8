#pragma once
// What failed to load while the gateway could not be reached, or answered what cannot be read,
// loads again once it answers: a view on screen whose last load failed asks again, without the
// user reopening its page.
//
// A controller names each of its loads that failed, with the step that asks for it again, and
// takes the name off when the load succeeds (or is no longer wanted, an instrument switched):
//
//   reloads_ = new Reloads(this);
//   fetchDetail()
//       .then([this] { reloads_->done("detail"); })
//       .fail([this](const GatewayError&) { reloads_->failed("detail", [this] { fetchDetail(); }); });
//
// At the gateway's return every step still named runs once; one that fails again is named again
// and waits for the next return. The return is the first readable answer of any call after
// calls that could not reach the gateway or could not be read (grpc/reachability.h), so it
// comes with the next poll of whatever is on screen; where nothing polls, the steps themselves
// ask every `kProbeInterval` while the gateway does not answer. A gateway that answers some calls
// and not others returns at every poll: one owner's steps run at most once in `kReloadGap`, the
// later return's run waiting out the rest of it.

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>
#include <chrono>
#include <functional>
#include <map>
#include <string>

namespace velkan {

// Runs `reload` at every return of the gateway while `owner` lives.
void onGatewayReturn(QObject* owner, std::function<void()> reload);

// The loads of one owner that failed, each asked again at the gateway's next return. It goes
// with its owner (its parent), and so do the steps it holds.
class Reloads : public QObject {
 public:
  static constexpr std::chrono::milliseconds kReloadGap{2000};
  static constexpr std::chrono::milliseconds kProbeInterval{5000};

  explicit Reloads(QObject* owner);

  // The load `name` failed: `again` runs at the gateway's next return, in place of what the
  // name held.
  void failed(const std::string& name, std::function<void()> again);
  // The load `name` succeeded, or another load took its place: nothing is asked again for it.
  void done(const std::string& name);
  bool pending(const std::string& name) const { return again_.count(name) > 0; }
  // Runs every step still named now, whether the gateway answers or not: the user's "重试".
  void runNow();

 private:
  // Runs the steps now, or once `kReloadGap` has passed since the last run.
  void runSoon();
  void run();

  std::map<std::string, std::function<void()>> again_;
  QElapsedTimer lastRun_;
  bool runWaiting_ = false;
  QTimer* probe_;  // runs while steps wait
};

}  // namespace velkan
