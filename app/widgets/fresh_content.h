#pragma once
// What a reply has just put on screen (a row that a reload brought and no row before it showed):
// what the user looks at, and often opens, next. Toasts keep off it for a while (notify.h), so
// that the answer to a request does not hide what the request brought.
//
//   velkan::markFresh(rowView);   // the window hears of it and its toasts make room

#include <QEvent>
#include <chrono>

class QWidget;

namespace velkan {

// How long content counts as fresh: as long as the toast that came with it stays up.
inline constexpr std::chrono::milliseconds kFreshFor{6000};

// Marks `w` fresh from now on for kFreshFor, and tells its window (freshContentEvent, posted).
void markFresh(QWidget* w);
bool isFresh(const QWidget* w);
// The event a window gets when something in it was marked fresh.
QEvent::Type freshContentEvent();

}  // namespace velkan
