#pragma once
// A profile of the benchmark's own for the app's settings, caches and data: a run starts from
// nothing stored (a login form empty, no setting of an earlier run) and leaves nothing behind in
// the user's folders. Make it first thing in main(), before the application object.
//
//   velkan::bench::TemporaryProfile profile;

#include <QTemporaryDir>

namespace velkan::bench {

class TemporaryProfile {
 public:
  TemporaryProfile();
  // A folder for what the run saves (screenshots of the pages it drives), gone with the profile.
  QString filePath(const QString& name) const { return dir_.filePath(name); }

 private:
  QTemporaryDir dir_;
};

}  // namespace velkan::bench
