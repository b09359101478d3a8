#pragma once
// The confirmation of one order: 合约, 类型, 数量, 价格 (what is sent, for closes too) and the
// order-split picker, with a warning line when the same order's earlier outcome is unknown.
// `AlgoSelect` is the picker: a new one for every confirmation, starting at 不拆单.

#include <QPushButton>
#include <QString>
#include <QWidget>
#include <functional>
#include <string>

namespace velkan {

class AlgoSelect : public QPushButton {
  Q_OBJECT
 public:
  explicit AlgoSelect(std::function<void(const std::string&)> onChanged, QWidget* parent = nullptr);
  const std::string& chosen() const { return chosen_; }
  // What choosing an entry of the list does.
  void choose(const std::string& key);
  // Opens the list of algorithms.
  void openList();

 private:
  void showChosen();
  std::function<void(const std::string&)> onChanged_;
  std::string chosen_;
};

struct OrderConfirmation {
  QString instrumentName;
  QString action;
  double volume = 0;
  double price = 0;
  QString warning;  // empty: none
  std::function<void(const std::string&)> onAlgoChanged;
};

QWidget* makeOrderConfirmation(const OrderConfirmation& confirmation);

}  // namespace velkan
