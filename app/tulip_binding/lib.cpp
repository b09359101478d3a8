/*
 * Loads the shared library on first use from an ordered list of candidate files and resolves
 * functions by name. dylib() keeps one Library for the whole process.
 */
#include "tulip_binding/lib.h"

#include <QCoreApplication>
#include <QLibrary>

namespace velkan::tulip {

struct Library::Handle {
  QLibrary library;
};

Library::Library(std::vector<std::string> candidates) : candidates_(std::move(candidates)) {}

Library::~Library() = default;

void* Library::resolve(const char* name) {
  std::lock_guard lock(mutex_);
  // Only the first call tries to load. The lock makes concurrent first calls wait for that one
  // attempt.
  if (!tried_) {
    tried_ = true;
    std::string failures;
    for (const std::string& file : candidates_) {
      auto handle = std::make_unique<Handle>();
      handle->library.setFileName(QString::fromStdString(file));
      if (handle->library.load()) {
        handle_ = std::move(handle);
        break;
      }
      // Each failed candidate adds its loader message on a new line of the error.
      failures += "\n  " + handle->library.errorString().toStdString();
    }
    if (!handle_) error_ = "Tulip Indicators library not found; tried:" + failures;
  }
  if (!handle_) throw LibraryError(error_);
  if (QFunctionPointer f = handle_->library.resolve(name)) return reinterpret_cast<void*>(f);
  throw LibraryError("Tulip Indicators library " + handle_->library.fileName().toStdString() + " has no function " +
                     name);
}

std::vector<std::string> defaultCandidates() {
  std::vector<std::string> files;
  // applicationDirPath needs an application object, so the bundled path is added only when one
  // exists.
  if (QCoreApplication::instance())
    files.push_back((QCoreApplication::applicationDirPath() + QStringLiteral("/libtulipindicators.so")).toStdString());
  files.push_back("tulipindicators");
  return files;
}

Library& dylib() {
  static Library library(defaultCandidates());
  return library;
}

}  // namespace velkan::tulip
