// The broker relays (50, 55): broker logins bind fund accounts on the relay they came through.
#include "local_gateway/services/relay_service.h"

#include "command/divozi_relay_commands.h"
#include "local_gateway/services.h"
#include "local_gateway/sim/trading_book.h"

namespace velkan::local_gateway {

std::optional<std::string> relayRefusal(sim::TradingBook& book, const CallInfo& call, const std::string& investorId) {
  if (!call.session) return std::string("请先登录");
  return book.checkRelay(call.session->userId, investorId, call.inner.bigcmd());
}

namespace {

namespace relay = goproto::quant::divozi_relay;

class Relays final : public Service {
 public:
  explicit Relays(sim::TradingBook& book) : book_(book) {
    handlers_.on(gateway::cmd::DIVOZI_RELAY_LOGIN_REQ_CMD,
                 [this](const relay::UserLoginReq& req, const CallInfo& call) {
                   if (!call.session) return HandlerResult::error("请先登录");
                   return HandlerResult::ok(book_.brokerLogin(call.session->userId, req, call.inner.bigcmd()));
                 });
  }

 private:
  sim::TradingBook& book_;
};

}  // namespace

std::unique_ptr<Service> makeRelayService(const ServiceSetup& setup) { return std::make_unique<Relays>(setup.book); }

}  // namespace velkan::local_gateway
