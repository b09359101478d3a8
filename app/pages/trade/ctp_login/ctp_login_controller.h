#pragma once
// The broker login's state while its page exists: the chosen broker relay, the fund account
// and trading password fields, the consent and the running login.
//
// The trading password lives only in its field and, for the moment of sending, in the login
// request: it is never copied into the controller, logged or stored, and the field is cleared
// after a successful login and when the page goes.

#include <QLineEdit>
#include <QPointer>
#include <QString>
#include <cstdint>
#include <span>

#include "framework/observable.h"
#include "framework/registry.h"

namespace velkan {

struct BrokerChoice {
  std::uint32_t selector;  // the broker's relay: 50 or 55
  QString name;
};
// The brokers offered, in order: 中信期货 (50), 国泰君安 (55).
std::span<const BrokerChoice> brokerChoices();

class CTPLoginController : public Controller {
  Q_OBJECT
 public:
  // Terminal information longer than the collection buffer is not sent.
  static constexpr qsizetype kMaxSystemInfoBytes = 270;

  QPointer<QWidget> context;    // the page, closed after a successful login
  Rx<std::uint32_t> broker{0};  // 0: none chosen
  QPointer<QLineEdit> accountField;
  QPointer<QLineEdit> passwordField;
  Rx<bool> submitting{false};
  Rx<bool> agreed{false};

  // Checks the form, asks for the terminal information and logs in on the chosen broker's
  // relay. Returns at once while a login runs; never raises.
  void submit();

 private:
  void send(const QByteArray& systemInfo);
  void finish() { submitting.set(false); }
};

}  // namespace velkan
