// Sharing strategies: the export dialog's options and its share code with the QR code, and the
// import dialog by code and by file.
#include <QPushButton>

#include "framework/overlay.h"
#include "pages/strategy/list/my_strategy_list.h"
#include "pages/strategy/list/my_strategy_list_controller.h"
#include "pages/strategy/page/strategy_page.h"
#include "pages/strategy/share/export_modal.h"
#include "pages/strategy/share/import_modal.h"
#include "pages/strategy/share/share_type_switch.h"
#include "session_demo/demo.h"

namespace velkan::demo {
namespace {

// Closes every overlay open at the time of the call, leaving none for the next scene.
void closeDialogs() {
  for (Overlay* o : Overlay::open()) o->closeWith();
}

// Looks only in the newest overlay, the last of Overlay::open(), so a Modal in an earlier overlay
// is not found; returns null when none shows within 5 s, with `what` as the failure message.
template <class Modal>
Modal* dialog(Demo& d, const char* what) {
  Modal* found = nullptr;
  d.waitFor(
      [&] {
        const auto open = Overlay::open();
        found = open.isEmpty() ? nullptr : open.last()->findChild<Modal*>();
        return found != nullptr;
      },
      5000, QString::fromLatin1(what));
  return found;
}

const Scene exportScene{830, "strategy export", [](Demo& d) {
                          d.homeTab(HomeTab::Strategy);
                          MyStrategyList* list = nullptr;
                          if (!d.waitFor(
                                  [&] {
                                    list = d.find<MyStrategyList>();
                                    return list && !list->controller().strategies().empty();
                                  },
                                  20000, "the strategy list did not fill"))
                            return;
                          // The dialog is for the first strategy of the filled list.
                          showExportDialog(list->controller().strategies().front());
                          auto* modal = dialog<ExportModal>(d, "the export dialog did not open");
                          if (!modal) return;
                          // The options are shot with type 2 chosen; type 1 is chosen again before
                          // toStep2, so step 2 runs with type 1.
                          modal->findChild<share::ShareTypeSwitch*>()->choose(2);
                          d.shot("strategy-export-options");
                          modal->findChild<share::ShareTypeSwitch*>()->choose(1);
                          modal->toStep2();
                          // The QR shot is taken only once step() reaches 1 after toStep2.
                          if (d.waitFor([&] { return modal->step() == 1; }, 10000, "no share code came"))
                            d.shot("strategy-export-qr");
                          closeDialogs();
                        }};

const Scene importScene{835, "strategy import", [](Demo& d) {
                          auto* page = d.find<StrategyPage>();
                          if (!page) return d.fail(QStringLiteral("the strategy page is not shown"));
                          page->create();
                          // The create dialog is the newest overlay, and its 导入 button is found
                          // there by object name.
                          if (!d.waitFor([] { return !Overlay::open().isEmpty(); }, 5000, "no create dialog")) return;
                          auto* entry =
                              Overlay::open().last()->findChild<QPushButton*>(QStringLiteral("importStrategy"));
                          if (!entry) return d.fail(QStringLiteral("the create dialog has no 导入"));
                          entry->click();
                          auto* modal = dialog<ImportModal>(d, "the import dialog did not open");
                          if (!modal) return;
                          d.shot("strategy-import-code");
                          // Type 1 is shot as the code form and type 2 as the file form; type 1 is
                          // set back before the scan.
                          modal->setShareType(2);
                          d.shot("strategy-import-file");
                          modal->setShareType(1);
                          modal->scan();
                          // The scan dialog opens as a second overlay over the import one, so the
                          // wait is for exactly two.
                          d.waitFor([] { return Overlay::open().size() == 2; }, 5000, "the scan dialog did not open");
                          d.shot("strategy-import-scan");
                          closeDialogs();
                        }};

}  // namespace
}  // namespace velkan::demo
