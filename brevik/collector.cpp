/*
 * Builds Collector objects that hold either a collection function or the reason there is none.
 * open loads a shared library, resolves its entry point and keeps the library handle, which the
 * destructor closes. openBeside finds the binary holding this code and opens kLibraryName in its
 * directory. Failures return an unavailable collector with an empty function and a reason, not a
 * null pointer.
 */
#include "collector.h"

#include <dlfcn.h>

#include <utility>

namespace ctp_info {

namespace {

using EntryPoint = int (*)(char*, int&);

// What `int CTP_GetSystemInfo(char*, int&)` is called once compiled as C++.
constexpr const char* kMangledEntry = "_Z17CTP_GetSystemInfoPcRi";
constexpr const char* kPlainEntry = "CTP_GetSystemInfo";

// dlerror also clears the pending error, so each message is reported once.
std::string lastDlError(const std::string& fallback) {
  const char* e = dlerror();
  return e ? std::string(e) : fallback;
}

}  // namespace

Collector::Collector(CollectFunction collect, std::string reason, void* library)
    : collect_(std::move(collect)), reason_(std::move(reason)), library_(library) {}

Collector::~Collector() {
  if (library_) dlclose(library_);
}

std::shared_ptr<const Collector> Collector::fromFunction(CollectFunction collect) {
  return std::shared_ptr<const Collector>(new Collector(std::move(collect), {}, nullptr));
}

std::shared_ptr<const Collector> Collector::unavailable(std::string reason) {
  return std::shared_ptr<const Collector>(new Collector({}, std::move(reason), nullptr));
}

std::shared_ptr<const Collector> Collector::open(const std::string& path) {
  // Clears any stale error so that a dlopen failure reports its own message.
  dlerror();
  void* library = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!library) return unavailable(lastDlError(path + ": cannot be opened"));
  void* entry = dlsym(library, kMangledEntry);
  if (!entry) entry = dlsym(library, kPlainEntry);
  if (!entry) {
    // The unavailable collector keeps no handle, so the library is closed here.
    dlclose(library);
    return unavailable(path + ": no entry point CTP_GetSystemInfo");
  }
  auto* function = reinterpret_cast<EntryPoint>(entry);
  return std::shared_ptr<const Collector>(new Collector(function, {}, library));
}

std::shared_ptr<const Collector> Collector::openBeside() {
  Dl_info info{};
  if (dladdr(reinterpret_cast<void*>(&Collector::openBeside), &info) == 0 || !info.dli_fname) {
    return unavailable("cannot locate the plug-in library to find its collection library");
  }
  const std::string self = info.dli_fname;
  const auto slash = self.rfind('/');
  // A file name without a slash resolves to the current directory.
  const std::string dir = slash == std::string::npos ? std::string(".") : self.substr(0, slash);
  return open(dir + '/' + kLibraryName);
}

}  // namespace ctp_info
