#include "code_editor_controller.h"

#include <memory>

#include "framework/storage.h"

namespace velkan {

CodeEditorController& CodeEditorController::instance() {
  if (auto* registered = Registry::findOrNull<CodeEditorController>()) return *registered;
  return *Registry::put(std::make_unique<CodeEditorController>());
}

void CodeEditorController::onInit() {
  QSettings& store = storage();
  bool ok = false;
  const double stored = store.value(kFontSizeKey).toDouble(&ok);
  // A value that is not a number is left out, as a missing one is.
  if (ok && stored > 0) fontSize.set(stored);
  const QVariant name = store.value(kThemeKey);
  if (name.isValid()) theme.set(name.toString());
}

void CodeEditorController::setFontSize(double size) {
  fontSize.set(size);
  storage().setValue(kFontSizeKey, size);
}

}  // namespace velkan
