#include "framework/storage.h"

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
  if (!store()) store() = std::make_unique<QSettings>(storageFile(), QSettings::IniFormat);
  return *store();
}

void setStorageFile(const QString& path) {
  fileOverride() = path;
  store().reset();
}

}  // namespace velkan
