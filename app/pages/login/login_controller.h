#pragma once
// The login form's state: what is typed, the image code when the gateway asks for one, the
// agreements box and the running request. It outlives rebuilds of the page until a logout.

#include <QByteArray>
#include <QString>

#include "framework/observable.h"
#include "framework/registry.h"

namespace velkan {

class LoginController : public Controller {
  Q_OBJECT
 public:
  Rx<QString> identity;  // user name or phone number
  Rx<QString> password;
  Rx<QString> imageCodeText;
  Rx<QByteArray> imageCode;  // the picture to type; empty: no image code asked for
  Rx<bool> fetchingImage{false};
  Rx<bool> submitting{false};
  Rx<bool> agreed{false};
  Rx<int> loginType{0};  // 0 user name, 1 phone number

  void onInit() override;
  // Checks the form and logs in; does nothing while a login runs.
  void submit();
  // Asks the gateway for a new image code.
  void fetchVerifyCode();
};

}  // namespace velkan
