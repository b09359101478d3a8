/*
 * Gives the resource folder that holds the editor page's files.
 */
#include "assets/editor/editor_page.h"

namespace velkan {

QString editorPageFolder() { return QStringLiteral(":/assets/editor"); }

}  // namespace velkan
