#include "lib.h"

#include <spdlog/spdlog.h>

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace velkan {
namespace {

#if defined(Q_OS_WIN)
constexpr char kFileName[] = "tarvine.dll";
#else
constexpr char kFileName[] = "libtarvine.so";
#endif

}  // namespace

QStringList EngineLibrary::defaultCandidates() {
  QStringList out;
  if (QCoreApplication::instance())
    out << QDir(QCoreApplication::applicationDirPath()).filePath(QString::fromLatin1(kFileName));
  // A bare file name makes the loader search the usual places (LD_LIBRARY_PATH, the cache).
  out << QString::fromLatin1(kFileName);
  return out;
}

EngineLibrary& EngineLibrary::shared() {
  static EngineLibrary* library = new EngineLibrary(defaultCandidates());
  return *library;
}

EngineLibrary::EngineLibrary(QStringList candidates) : candidates_(std::move(candidates)) {}

bool EngineLibrary::isLoaded() {
  if (tried_) return library_ != nullptr;
  tried_ = true;
  QStringList failures;
  for (const QString& candidate : candidates_) {
    // An absolute path that does not exist is skipped quietly: the next candidate is the usual
    // search, and only its failure is worth reporting alone.
    if (QDir::isAbsolutePath(candidate) && !QFileInfo::exists(candidate)) {
      failures << QStringLiteral("%1: no such file").arg(candidate);
      continue;
    }
    auto library = std::make_unique<QLibrary>(candidate);
    if (library->load()) {
      library_ = std::move(library);
      spdlog::info("formula engine loaded from {}", library_->fileName().toStdString());
      return true;
    }
    failures << library->errorString();
  }
  error_ = QStringLiteral("formula engine library not found (%1)").arg(failures.join(QStringLiteral("; ")));
  spdlog::error("{}", error_.toStdString());
  return false;
}

QFunctionPointer EngineLibrary::resolve(const char* name) {
  if (!isLoaded()) return nullptr;
  QFunctionPointer fn = library_->resolve(name);
  if (!fn) {
    error_ = QStringLiteral("formula engine library %1 lacks the function %2")
                 .arg(library_->fileName(), QString::fromLatin1(name));
    spdlog::error("{}", error_.toStdString());
  }
  return fn;
}

}  // namespace velkan
