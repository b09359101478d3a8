#include "shell/single_instance.h"

#include <spdlog/spdlog.h>

#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QLocalSocket>
#include <QMessageBox>
#include <QSaveFile>
#include <QStandardPaths>
#include <QThread>
#include <QWidget>
#include <cstdio>

#include "framework/root.h"
#include "framework/storage.h"

namespace velkan {
namespace {

constexpr char kForward[] = "forward\n";
constexpr char kDone[] = "ok\n";
// How long a second start waits for the running copy; one whose event loop is that busy is
// hung, and the second start ends all the same.
constexpr int kHandOverMs = 3000;

void bringForward() {
  QWidget* window = rootWindow();
  spdlog::info("another start on these settings: the window comes forward");
  if (!window) return;
  window->setWindowState((window->windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
  window->show();
  window->raise();
  window->activateWindow();
}

}  // namespace

SingleInstance::SingleInstance() : folder_(QFileInfo(storageFile()).absolutePath()) {
  QDir().mkpath(folder_);
  // The handle lives in the user's own runtime folder, named by the settings folder's id: other
  // users cannot reach it, other homes have their own.
  QString runtime = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
  if (runtime.isEmpty()) runtime = QDir::tempPath();
  socketPath_ = runtime + QStringLiteral("/orbenta-%1.sock").arg(storageId());
  lock_ = std::make_unique<QLockFile>(folder_ + QStringLiteral("/instance.lock"));
  // A copy that runs for days still holds its lock; only one whose process is gone left it stale.
  lock_->setStaleLockTime(0);
}

SingleInstance::~SingleInstance() {
  if (server_.isListening()) server_.close();
}

SingleInstance::Outcome SingleInstance::claim() {
  if (lock_->tryLock(0)) {
    listen();
    return Outcome::First;
  }
  const bool held = lock_->error() == QLockFile::LockFailedError;
  if (handOver(held)) return Outcome::HandedOver;
  if (held) return Outcome::Unanswered;
  // No lock can be taken here (a read-only folder) and no copy answered: this one is the first.
  spdlog::warn("the settings folder cannot be locked: {}", folder_.toStdString());
  listen();
  return Outcome::First;
}

void SingleInstance::listen() {
  // Left behind by a copy that ended without closing it; the lock says nobody uses it now.
  QLocalServer::removeServer(socketPath_);
  server_.setSocketOptions(QLocalServer::UserAccessOption);
  if (!server_.listen(socketPath_)) {
    spdlog::warn("later starts cannot reach this one: {}", server_.errorString().toStdString());
    return;
  }
  // A later start from another session of the user has a runtime folder of its own: it finds
  // the handle by what this one notes beside the lock.
  QSaveFile note(addressFile());
  if (!note.open(QIODevice::WriteOnly) || note.write(server_.fullServerName().toUtf8()) < 0 || !note.commit())
    spdlog::warn("starts from other sessions cannot reach this one: {}", note.errorString().toStdString());
  connect(&server_, &QLocalServer::newConnection, this, [this] {
    while (QLocalSocket* socket = server_.nextPendingConnection()) {
      connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
      connect(socket, &QLocalSocket::readyRead, this, [this, socket] { answer(socket); });
      if (socket->bytesAvailable() > 0) answer(socket);
    }
  });
}

void SingleInstance::answer(QLocalSocket* socket) {
  if (!socket->canReadLine()) {
    // Nothing but one short line is ever sent; a peer that sends more is not a copy of the app.
    if (socket->bytesAvailable() > 64) socket->abort();
    return;
  }
  const QByteArray line = socket->readLine(64);
  if (line == kForward) {
    socket->write(kDone);
    socket->flush();
    bringForward();
  }
  socket->disconnectFromServer();
}

QString SingleInstance::addressFile() const { return folder_ + QStringLiteral("/instance.address"); }

QStringList SingleInstance::runningCopyAddresses() const {
  QStringList out;
  // Only a handle of the name this folder's copies give theirs: the note steers where this start
  // connects to.
  QFile note(addressFile());
  if (note.open(QIODevice::ReadOnly)) {
    const QString noted = QString::fromUtf8(note.read(4096)).trimmed();
    const QFileInfo at(noted);
    if (at.isAbsolute() && at.fileName() == QFileInfo(socketPath_).fileName() && noted != socketPath_) out << noted;
  }
  out << socketPath_;
  return out;
}

bool SingleInstance::handOver(bool held) {
  QDeadlineTimer deadline(kHandOverMs);
  while (!deadline.hasExpired()) {
    // Where the running copy noted its handle, then where this session's runtime folder has it.
    for (const QString& address : runningCopyAddresses()) {
      QLocalSocket socket;
      socket.connectToServer(address);
      if (!socket.waitForConnected(int(deadline.remainingTime()))) continue;
      socket.write(kForward);
      if (!socket.waitForBytesWritten(int(deadline.remainingTime()))) return false;
      while (!socket.canReadLine())
        if (deadline.hasExpired() || !socket.waitForReadyRead(int(deadline.remainingTime()))) return false;
      return socket.readLine(64) == kDone;
    }
    // Without a lock held nobody listens; with one, the running copy may be between taking it
    // and listening.
    if (!held) return false;
    QThread::msleep(50);
  }
  return false;
}

int showRunningElsewhere() {
  const QString text = QStringLiteral("Orbenta 已在运行，但没有响应。请等它恢复或将它关闭后再打开。");
  std::fprintf(stderr, "%s\n", text.toLocal8Bit().constData());
  QMessageBox box(QMessageBox::Warning, QStringLiteral("Orbenta"), text, QMessageBox::Ok);
  box.exec();
  return 1;
}

}  // namespace velkan
