/*
 * Builds resource paths for images shipped under the assets prefix.
 */
#include "assets/assets.h"

namespace velkan {

QString assetPath(const QString& name) { return QStringLiteral(":/assets/") + name; }

}  // namespace velkan
