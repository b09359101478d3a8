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
// A short id of the settings folder's place, the same at every start on it (16 hex digits).
// What belongs to one settings folder but lives outside it (the session token in the keychain,
// the running copy's handle) goes by it, so that another home never reads or removes it.
QString storageId();

}  // namespace velkan
