#pragma once
// The application's root window and its restart, reachable from code that holds no view.

#include <QWidget>
#include <functional>

namespace velkan {

// The root window; overlays, toasts and the restart need it.
QWidget* rootWindow();
void setRootWindow(QWidget* window);
// The root window, or an error when the app has no root window yet.
QWidget* requireRootWindow();

// Restarts the app's tree (after a logout): pages are disposed, every controller is closed and
// destroyed, and a fresh root page is built on the next turn of the event loop.
void restartApp();
void setRestartHandler(std::function<void()> handler);

}  // namespace velkan
