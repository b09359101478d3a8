#pragma once
// The settings store: plain keys ("theme-mode", "guid", ...) in one INI file per user profile.
//
//   QSettings& s = velkan::storage();  s.value("theme-mode", 0).toInt();

#include <QSettings>
#include <QString>

namespace velkan {

// The store; opened on first use in the application's config location. A write that cannot
// reach the disk is reported once (utils/write_failure).
QSettings& storage();
// Points the store at another file (tests); takes effect at once.
void setStorageFile(const QString& path);
QString storageFile();

}  // namespace velkan
