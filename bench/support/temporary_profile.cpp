/*
 * Points HOME and each XDG folder at a same-named subfolder of one temporary directory.
 */
#include "temporary_profile.h"

#include <QDir>

namespace velkan::bench {

TemporaryProfile::TemporaryProfile() {
  for (const char* variable : {"HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME", "XDG_DATA_HOME"})
    qputenv(variable, QDir(dir_.path()).filePath(QString::fromLatin1(variable)).toLocal8Bit());
}

}  // namespace velkan::bench
