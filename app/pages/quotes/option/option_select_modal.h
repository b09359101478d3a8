#pragma once
// The variety picker ("选择期权品种"): the varieties under their exchange names. The chosen
// variety only closes the picker; any other is chosen and then the picker closes.

#include <QList>
#include <QPointer>
#include <QPushButton>
#include <QWidget>

#include "pages/quotes/option/options_controller.h"

namespace velkan::options {

class OptionSelectModal : public QWidget {
  Q_OBJECT
 public:
  explicit OptionSelectModal(OptionsController* controller, QWidget* parent = nullptr);
  // Every variety's button, exchange by exchange.
  const QList<QPushButton*>& buttons() const { return buttons_; }
  QPushButton* button(const QString& varietyName) const;

 private:
  QPointer<OptionsController> c_;
  QList<QPushButton*> buttons_;
};

}  // namespace velkan::options
