#pragma once
// The program's start: the web-view title-bar path, the error guard, locale, theme and the
// root window.

#include <QApplication>
#include <QLocale>
#include <QStringList>

namespace velkan {

// True when the process only serves as the title bar of a web-view window: the first argument
// is "web_view_title_bar" and the second an integer window identifier.
bool isWebViewTitleBar(const QStringList& args);
// Hands the process to the web-view support; returns the exit code.
int runWebViewTitleBar(const QStringList& args);

// The application object, named "Orbenta", speaking Chinese (dates, the toolkit's own texts), with
// the error guard: an exception that escapes an event handler is logged (text, line feed, stack
// trace) and the app keeps running.
class GuardedApplication : public QApplication {
 public:
  GuardedApplication(int& argc, char** argv);
  bool notify(QObject* receiver, QEvent* event) override;
};

// Routes the toolkit's messages and errors that end the process into the log.
void installErrorHooks();
// Loads the toolkit's own translation for `locale` (text field menus, standard buttons);
// false when it is not installed, and the toolkit's texts then stay English.
bool installToolkitTranslations(const QLocale& locale);
// The program's name, which its settings, cache and log folders go by.
void nameApp();
// Stored theme mode, style, font, routes and the root window; throws when the start fails.
void startApp();
// Shown instead of a blank window when the start failed.
void showStartFailure(const QString& reason);

}  // namespace velkan
