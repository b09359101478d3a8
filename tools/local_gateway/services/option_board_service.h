#pragma once
// The option board's service of the local gateway: the option varieties (5307), the underlyings
// of a variety (5309) and the board of one underlying (5311), read from the simulated market's
// option instruments at its clock, so that the board, the newest bars and the instrument lists
// agree. A board lists calls and puts shuffled and carries numbers of its own in the fields the
// app computes (implied volatility to rho), which the app must overwrite.
//
// Test controls (LocalGateway::service<OptionBoardService>()) put the replies the app must mend
// or handle on the wire.

#include <chrono>
#include <string>

#include "local_gateway/service.h"

namespace velkan::local_gateway {

class OptionBoardService : public Service {
 public:
  // The board of `underlyingId` becomes calls and puts at 3000, 3100 and 3200 priced at a 25%
  // volatility, and the underlying's price 3150; an empty id ends it.
  virtual void setThreeStrikeChain(const std::string& underlyingId) = 0;
  // Boards leave two puts out and list one put at a strike no call has.
  virtual void setShortPutList(bool on) = 0;
  // The second call of every board carries ExpireDate 20250231, which is no day.
  virtual void setBadExpireDate(bool on) = 0;
  // The next board answers this much later; later ones at once.
  virtual void delayNextBoard(std::chrono::milliseconds delay) = 0;
  virtual int boardsAnswered() const = 0;
};

}  // namespace velkan::local_gateway
