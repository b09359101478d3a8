#pragma once
// The bar under the board: one button per underlying of the chosen variety, by its tag. The
// chosen one is a tonal button that does nothing; the others choose their underlying.

#include <QAbstractButton>
#include <QList>
#include <QPointer>
#include <QScrollArea>

#include "pages/quotes/option/options_controller.h"

namespace velkan::options {

class InstrumentsBar : public QScrollArea {
  Q_OBJECT
 public:
  explicit InstrumentsBar(OptionsController* controller, QWidget* parent = nullptr);
  // In the order of the underlyings.
  const QList<QAbstractButton*>& buttons() const { return buttons_; }

 private:
  void rebuild();

  QPointer<OptionsController> c_;
  QList<QAbstractButton*> buttons_;
};

}  // namespace velkan::options
