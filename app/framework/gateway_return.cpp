#include "framework/gateway_return.h"

#include <QPointer>
#include <vector>

#include "grpc/reachability.h"

namespace velkan {

void onGatewayReturn(QObject* owner, std::function<void()> reload) {
  QObject::connect(gateway::reachability(), &gateway::Reachability::returned, owner, std::move(reload));
}

Reloads::Reloads(QObject* owner) : QObject(owner), probe_(new QTimer(this)) {
  onGatewayReturn(this, [this] { runSoon(); });
  // Whether the gateway answers again is known only by asking: a page whose own loads failed and
  // that polls nothing asks with them. A gateway that answered, if with a refusal, is not asked
  // again before it goes away and returns.
  probe_->setInterval(kProbeInterval);
  connect(probe_, &QTimer::timeout, this, [this] {
    if (gateway::reachability()->away()) runSoon();
  });
}

void Reloads::failed(const std::string& name, std::function<void()> again) {
  again_[name] = std::move(again);
  if (!probe_->isActive()) probe_->start();
}

void Reloads::done(const std::string& name) {
  again_.erase(name);
  if (again_.empty()) probe_->stop();
}

void Reloads::runNow() {
  if (!again_.empty()) run();
}

void Reloads::runSoon() {
  if (again_.empty() || runWaiting_) return;
  const auto since = std::chrono::milliseconds(lastRun_.isValid() ? lastRun_.elapsed() : kReloadGap.count());
  if (since >= kReloadGap) return run();
  runWaiting_ = true;
  QTimer::singleShot(kReloadGap - since, this, [this] {
    runWaiting_ = false;
    run();
  });
}

void Reloads::run() {
  lastRun_.start();
  // One at a time: a step may take another's name off (a whole start that loads that part too),
  // or name itself again when it fails at once; a step may also end the owner, and this with it.
  QPointer<Reloads> alive(this);
  std::vector<std::string> names;
  for (const auto& entry : again_) names.push_back(entry.first);
  for (const std::string& name : names) {
    auto it = again_.find(name);
    if (it == again_.end()) continue;
    std::function<void()> again = std::move(it->second);
    again_.erase(it);
    again();
    if (!alive) return;
  }
  if (again_.empty()) probe_->stop();
}

}  // namespace velkan
