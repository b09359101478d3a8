#pragma once
// The file dialog of every page: the toolkit's own, which speaks the app's language (the
// platform's speaks the desktop's), with the times of the files written as the app writes times.
//
//   auto* dialog = makeFileDialog(window(), QStringLiteral("选择图片"));
//   dialog->setAttribute(Qt::WA_DeleteOnClose);
//   dialog->open();

#include <QFileDialog>
#include <QString>

class QWidget;

namespace velkan {

QFileDialog* makeFileDialog(QWidget* parent, const QString& caption = {});

}  // namespace velkan
