#pragma once
// Font size and colour theme shared by every code editor, kept in the settings store; and which
// script, if any, is open in the separate editor window.
//
//   auto& c = CodeEditorController::instance();   // registers one on first use
//   c.setFontSize(c.fontSize() + 1);               // stored under "editor-font-size"

#include <QString>

#include "framework/observable.h"
#include "framework/registry.h"

namespace goproto::quant::strategy {
class Strategy;
}

namespace velkan {

class CodeEditorController : public Controller {
  Q_OBJECT
 public:
  static constexpr char kFontSizeKey[] = "editor-font-size";
  static constexpr char kThemeKey[] = "editor-theme";
  static constexpr double kDefaultFontSize = 12;

  Rx<double> fontSize{kDefaultFontSize};
  // Read from the settings store; the app never writes it.
  Rx<QString> theme{QStringLiteral("dracula")};
  // The script that the editor window is editing; while it is open the in-app editors of that
  // script are read-only, so that neither side overwrites the other's changes unseen.
  Rx<const goproto::quant::strategy::Strategy*> windowStrategy{nullptr};

  // The registered controller, registering a new one when there is none.
  static CodeEditorController& instance();

  void onInit() override;
  // Sets the size and writes it to the settings store.
  void setFontSize(double size);
};

}  // namespace velkan
