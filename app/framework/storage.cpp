#include "framework/storage.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <memory>

namespace velkan {
namespace {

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
    store() = std::make_unique<QSettings>(path, QSettings::IniFormat);
  }
  return *store();
}

void setStorageFile(const QString& path) {
  fileOverride() = path;
  store().reset();
}

}  // namespace velkan
