/*
 * Sends each save or open path request either to a replacement function installed with
 * setSaveChooser or setOpenChooser, or to a window-modal platform file dialog. The replacements
 * live in function-local statics. They exist from first use and stay until set again, and an empty
 * function sends the request back to the dialog.
 */
#include "pages/strategy/share/file_chooser.h"

#include <QPointer>

#include "widgets/file_dialog.h"

namespace velkan::share {
namespace {

SaveChooser& saveChooser() {
  static SaveChooser chooser;
  return chooser;
}
OpenChooser& openChooser() {
  static OpenChooser chooser;
  return chooser;
}

// open() rather than exec(): the dialog is window-modal and the event loop keeps running.
void showDialog(QWidget* context, QFileDialog::AcceptMode mode, const QString& fileName, PathChosen done) {
  auto* dialog = makeFileDialog(context ? context->window() : nullptr);
  // WA_DeleteOnClose frees the dialog when it closes, since this function keeps no pointer to it.
  dialog->setAttribute(Qt::WA_DeleteOnClose);
  dialog->setAcceptMode(mode);
  // Saving accepts a name that does not exist yet; opening requires an existing file.
  dialog->setFileMode(mode == QFileDialog::AcceptSave ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
  if (!fileName.isEmpty()) dialog->selectFile(fileName);
  QPointer<QWidget> alive(context);
  // done runs only while the context widget still exists and a path was chosen; with a null
  // context the QPointer is null from the start, so done never runs.
  QObject::connect(dialog, &QFileDialog::fileSelected, dialog, [alive, done = std::move(done)](const QString& path) {
    if (alive && !path.isEmpty()) done(path);
  });
  dialog->open();
}

}  // namespace

void chooseSavePath(QWidget* context, const QString& fileName, PathChosen done) {
  if (saveChooser()) return saveChooser()(context, fileName, std::move(done));
  showDialog(context, QFileDialog::AcceptSave, fileName, std::move(done));
}

void chooseOpenPath(QWidget* context, PathChosen done) {
  if (openChooser()) return openChooser()(context, std::move(done));
  showDialog(context, QFileDialog::AcceptOpen, {}, std::move(done));
}

void setSaveChooser(SaveChooser chooser) { saveChooser() = std::move(chooser); }
void setOpenChooser(OpenChooser chooser) { openChooser() = std::move(chooser); }

}  // namespace velkan::share
