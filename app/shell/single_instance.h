#pragma once
// One running copy per settings folder. A second copy on the same settings would renew the
// session's token under the first one (whose next request then ends its session, and its logout
// the second one's saved session) and write the same files; so a second start asks the running
// copy to bring its window forward and ends without touching anything. Copies on other settings
// folders run side by side.
//
//   velkan::SingleInstance instance;            // once the application object exists
//   switch (instance.claim()) { ... }

#include <QLocalServer>
#include <QLockFile>
#include <QObject>
#include <QString>
#include <QStringList>
#include <memory>

class QLocalSocket;

namespace velkan {

class SingleInstance : public QObject {
  Q_OBJECT
 public:
  enum class Outcome {
    First,       // no other copy runs on these settings: this one goes on and listens
    HandedOver,  // the running copy brings its window forward: this one ends
    Unanswered,  // a copy runs on these settings but does not answer: this one ends all the same
  };

  // On the settings folder of the store (framework/storage.h).
  SingleInstance();
  ~SingleInstance() override;

  Outcome claim();

 private:
  void listen();
  bool handOver(bool held);
  void answer(QLocalSocket* socket);
  // The note beside the lock that says where the running copy listens.
  QString addressFile() const;
  // Where a running copy may listen, the place it noted first.
  QStringList runningCopyAddresses() const;

  QString folder_;
  QString socketPath_;
  std::unique_ptr<QLockFile> lock_;
  QLocalServer server_;
};

// Tells the user that a copy runs on these settings but does not answer; returns the exit code.
int showRunningElsewhere();

}  // namespace velkan
