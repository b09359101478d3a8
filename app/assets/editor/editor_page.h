#pragma once
#include <QString>

namespace velkan {

// The resource folder of the editor window's page; every file of the page lies directly in it.
QString editorPageFolder();

}  // namespace velkan
