#pragma once
// The app's own files that cannot be written (a full disk, a read-only home): each one is told
// once per run, to the handler the app installs, on the UI thread.
//
//   reportWriteFailure(WrittenFile::Settings, path);   // from the writer, on any thread
//   setWriteFailureHandler([](WrittenFile what, const QString& path) { ... });

#include <QString>
#include <functional>

namespace velkan {

enum class WrittenFile { Settings, Log };

using WriteFailureHandler = std::function<void(WrittenFile what, const QString& path)>;

// Callable from any thread, also from inside the log's own output: it never logs and never
// waits for the handler. A file already reported is not reported again.
void reportWriteFailure(WrittenFile what, const QString& path);
// Installs (or with an empty handler removes) what tells the user. Failures reported while no
// handler was installed reach this one on the next turn of the event loop.
void setWriteFailureHandler(WriteFailureHandler handler);
// Forgets what was reported (tests).
void resetWriteFailures();

}  // namespace velkan
