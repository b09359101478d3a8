#pragma once
// The local gateway's hold on its data folder: one gateway per folder. Two would load the same
// book and write over each other's snapshot and journal, and one that is started by mistake
// beside a running one would damage it on its way out. The lock is held on the folder itself,
// locked while the gateway runs and released by the system when the process ends, however it
// ends; no file in the folder can undo it (the lock file only names the holder's process, for the
// message of the next one, and may be deleted). A start that is refused writes nothing.
//
//   std::string error;
//   auto lock = DataFolderLock::take(folder, &error);   // before anything in it is read
//   if (!lock) ... error names the folder and the process that holds it

#include <memory>
#include <string>

namespace velkan::local_gateway {

class DataFolderLock {
 public:
  // The holder's process number, in the folder.
  static constexpr const char* kFileName = "local_gateway.lock";

  // Creates the folder when it is missing and takes its lock; none with *error when another
  // process holds it or it cannot be taken.
  static std::unique_ptr<DataFolderLock> take(const std::string& folder, std::string* error);
  ~DataFolderLock();
  DataFolderLock(const DataFolderLock&) = delete;
  DataFolderLock& operator=(const DataFolderLock&) = delete;

 private:
  explicit DataFolderLock(int fd) : fd_(fd) {}
  int fd_;
};

}  // namespace velkan::local_gateway
