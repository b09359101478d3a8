#pragma once
// The strip over the board: the variety (a button that opens the variety picker) with the
// underlying's price and change against the previous settlement; on the right the underlying
// (a button that opens its quote detail page) with its high, volume, low and open interest.
// While the board's refreshes fail, the figures are greyed and "行情未更新" follows the change.

#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QWidget>

#include "pages/quotes/option/options_controller.h"

namespace velkan {
class ShrinkLabel;
class StaleMark;
}

namespace velkan::options {

class OptionInfo : public QWidget {
  Q_OBJECT
 public:
  explicit OptionInfo(OptionsController* controller, QWidget* parent = nullptr);

  QPushButton* varietyButton() const { return variety_; }
  QPushButton* underlyingButton() const { return underlying_; }
  QLabel* priceLabel() const { return price_; }
  QLabel* changeLabel() const { return change_; }
  QLabel* underlyingName() const { return name_; }
  // The value of "最高", "成交", "最低" or "持仓".
  ShrinkLabel* infoValue(const QString& label) const;

  // What the variety button does: the picker as a dialog or a bottom sheet.
  void openPicker();
  // What the underlying button does: its quote detail page.
  void openUnderlying();

 private:
  void rebuild();

  QPointer<OptionsController> c_;
  QPushButton* variety_;
  QLabel* price_;
  QLabel* change_;
  QPushButton* underlying_;
  QLabel* name_;
  QList<QPair<QString, ShrinkLabel*>> values_;
  StaleMark* stale_;
};

}  // namespace velkan::options
