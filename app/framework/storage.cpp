#include "framework/storage.h"

#include <QCryptographicHash>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <memory>

#include "utils/write_failure/write_failure.h"

namespace velkan {
namespace {

// The store checks each write of its file: one that fails (a full disk, a read-only folder)
// leaves the change on screen but not on disk, so the user is told once where it could not go.
class CheckedSettings : public QSettings {
 public:
  using QSettings::QSettings;

 protected:
  bool event(QEvent* event) override {
    const bool write = event->type() == QEvent::UpdateRequest;
    const bool handled = QSettings::event(event);
    if (write && status() == QSettings::AccessError) reportWriteFailure(WrittenFile::Settings, fileName());
    return handled;
  }
};

std::unique_ptr<QSettings>& store() {
  static std::unique_ptr<QSettings> s;
  return s;
}

QString& fileOverride() {
  static QString path;
  return path;
}

}  // namespace

QString storageFile() {
  if (!fileOverride().isEmpty()) return fileOverride();
  return QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation) + QStringLiteral("/settings.ini");
}

QSettings& storage() {
  if (!store()) {
    const QString path = storageFile();
    // The settings are the user's alone. Made owner-only before the store first writes: its
    // writes replace the file but keep the mode they find.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    if (file.open(QIODevice::Append, QFile::ReadOwner | QFile::WriteOwner))
      file.setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    store() = std::make_unique<CheckedSettings>(path, QSettings::IniFormat);
  }
  return *store();
}

QString storageId() {
  const QString folder = QFileInfo(storageFile()).absolutePath();
  // The same folder reached through a link is the same folder.
  const QString canonical = QDir(folder).canonicalPath();
  const QString place = canonical.isEmpty() ? QDir::cleanPath(folder) : canonical;
  return QString::fromLatin1(QCryptographicHash::hash(place.toUtf8(), QCryptographicHash::Sha256).toHex().left(16));
}

void setStorageFile(const QString& path) {
  fileOverride() = path;
  store().reset();
}

}  // namespace velkan
