#pragma once
// The contact page "联系我们": the company, its address, the service e-mail address and phone
// numbers as links, and the two QR codes. The texts belong to the deployment: they are read
// from the settings store ("contact-company", "contact-address", "contact-email", and
// "contact-phones" with the numbers separated by ","). A text or QR code image not configured is
// left out; with no text configured at all the page says so.

#include "framework/page.h"

namespace velkan {

struct ContactInfo {
  QString company;
  QString address;
  QString email;
  QStringList phones;
  static ContactInfo fromStorage();
};

class ContactPage : public Page {
  Q_OBJECT
 public:
  explicit ContactPage(QWidget* parent = nullptr);
  // What a tap on a link does (tests watch it).
  static void setLinkOpener(std::function<void(const QUrl&)> opener);
};

}  // namespace velkan
