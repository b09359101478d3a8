#include "widgets/file_dialog.h"

#include <QDateTime>
#include <QFileSystemModel>
#include <QIdentityProxyModel>

namespace velkan {
namespace {

constexpr int kModifiedColumn = 3;

// The dialog's list writes the times of the files in the system's locale ("16 Dec 2026" under
// the C locale): here they read as the app's other times do.
class AppTimes : public QIdentityProxyModel {
 public:
  using QIdentityProxyModel::QIdentityProxyModel;
  QVariant data(const QModelIndex& index, int role) const override {
    if (role == Qt::DisplayRole && index.column() == kModifiedColumn)
      if (const auto* files = qobject_cast<const QFileSystemModel*>(sourceModel()))
        return files->lastModified(mapToSource(index)).toString(QStringLiteral("yyyy-MM-dd HH:mm"));
    return QIdentityProxyModel::data(index, role);
  }
};

}  // namespace

QFileDialog* makeFileDialog(QWidget* parent, const QString& caption) {
  auto* dialog = new QFileDialog(parent, caption);
  dialog->setOption(QFileDialog::DontUseNativeDialog);
  dialog->setProxyModel(new AppTimes(dialog));
  return dialog;
}

}  // namespace velkan
