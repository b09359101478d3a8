#pragma once
#include <QString>

namespace velkan {

// The resource path of an image shipped with the program, such as "splash-bg.png".
QString assetPath(const QString& name);

}  // namespace velkan
