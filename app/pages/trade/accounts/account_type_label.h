#pragma once
// The badge that marks an account as simulated ("模拟") or real ("实盘").

#include <QLabel>

namespace velkan {

class AccountTypeLabel : public QLabel {
  Q_OBJECT
 public:
  // Type 1 is simulated; any other type is real.
  explicit AccountTypeLabel(int accountType, QWidget* parent = nullptr);

 protected:
  void changeEvent(QEvent* event) override;

 private:
  void restyle();
  int type_;
};

}  // namespace velkan
