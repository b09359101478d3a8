#pragma once
// What failed to load while the gateway could not be reached loads again once it answers: a list
// on screen whose last load failed reloads once, without the user reopening its page.
//
//   onGatewayReturn(view, [this] { if (failed()) reload(); });
//
// The return is the first answer of any call after calls that could not reach the gateway
// (grpc/reachability.h), so it comes with the next poll of whatever is on screen.

#include <QObject>
#include <functional>

namespace velkan {

// Runs `reload` at every return of the gateway while `owner` lives.
void onGatewayReturn(QObject* owner, std::function<void()> reload);

}  // namespace velkan
