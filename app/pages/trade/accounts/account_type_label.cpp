#include "pages/trade/accounts/account_type_label.h"

#include <QEvent>

namespace velkan {

AccountTypeLabel::AccountTypeLabel(int accountType, QWidget* parent)
    : QLabel(accountType == 1 ? QStringLiteral("模拟") : QStringLiteral("实盘"), parent), type_(accountType) {
  setFixedSize(28, 16);
  setAlignment(Qt::AlignCenter);
  QFont f = font();
  f.setPixelSize(9);
  setFont(f);
  restyle();
}

void AccountTypeLabel::changeEvent(QEvent* event) {
  QLabel::changeEvent(event);
  if (event->type() == QEvent::PaletteChange) restyle();
}

void AccountTypeLabel::restyle() {
  // The primary colour for simulated accounts, the error colour for real ones; white text on both.
  const QColor fill = type_ == 1 ? palette().color(QPalette::Highlight) : QColor(0xBA, 0x1A, 0x1A);
  const QString sheet = QStringLiteral("QLabel{background:%1;color:#ffffff;border-radius:3px;}").arg(fill.name());
  if (styleSheet() != sheet) setStyleSheet(sheet);
}

}  // namespace velkan
