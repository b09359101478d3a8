#pragma once
// The platform's save and open dialogs of the share files, shown without blocking the event
// loop: the answer arrives later through `done`, and never when the user cancels. Tests put
// answers of their own in place of the dialogs.
//
//   chooseSavePath(this, QStringLiteral("MA金叉做多"), [](const QString& path) { ... });

#include <QString>
#include <functional>

class QWidget;

namespace velkan::share {

using PathChosen = std::function<void(const QString& path)>;
// Proposes `fileName` in the save dialog; any file type.
void chooseSavePath(QWidget* context, const QString& fileName, PathChosen done);
// One existing file of any type.
void chooseOpenPath(QWidget* context, PathChosen done);

// Replaces the dialogs (tests); an empty function puts the platform's dialog back.
using SaveChooser = std::function<void(QWidget* context, const QString& fileName, PathChosen done)>;
using OpenChooser = std::function<void(QWidget* context, PathChosen done)>;
void setSaveChooser(SaveChooser chooser);
void setOpenChooser(OpenChooser chooser);

}  // namespace velkan::share
