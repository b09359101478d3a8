#pragma once
// The formula engine's shared library, opened by file name at run time; the app never links it.
//
//   EngineLibrary& lib = EngineLibrary::shared();     // opened on first use, kept for the process
//   if (auto fn = lib.resolve("ic_reset")) ...          // nullptr (and errorString()) when missing

#include <QLibrary>
#include <QString>
#include <QStringList>
#include <memory>

namespace velkan {

class EngineLibrary {
 public:
  // The file beside the program first (where the build and the installer put it), then the
  // system's usual search for shared libraries.
  static QStringList defaultCandidates();
  // The process-wide library over defaultCandidates(); never unloaded.
  static EngineLibrary& shared();

  explicit EngineLibrary(QStringList candidates);
  EngineLibrary(const EngineLibrary&) = delete;
  EngineLibrary& operator=(const EngineLibrary&) = delete;

  // Opens the library on the first call; false (with errorString()) when no candidate loads.
  bool isLoaded();
  // Why the library or a function is unavailable; empty while everything asked for was found.
  QString errorString() const { return error_; }
  // The C function `name`, or nullptr when the library or the function is missing.
  QFunctionPointer resolve(const char* name);

 private:
  QStringList candidates_;
  std::unique_ptr<QLibrary> library_;
  bool tried_ = false;
  QString error_;
};

}  // namespace velkan
