// The session's screens: the login page, the login of the demo user, then the home page.
#include <QCheckBox>
#include <QTest>

#include "local_gateway/local_gateway.h"
#include "pages/agreement/agreement_row.h"
#include "pages/home/home_page.h"
#include "pages/login/login_page.h"
#include "session_demo/demo.h"
#include "widgets/form_container.h"

namespace velkan::demo {
namespace {

// Order 100 runs this before the home scene (200); it waits for the login page, shoots it wide,
// then signs in with the demo user and password from the gateway's options.
const Scene login{
    100, "login", [](Demo& d) {
      if (!d.waitFor([&] { return d.find<LoginPage>() != nullptr; }, 30000, "the login page did not show")) return;
      d.resize(1400, 900);
      d.shot("login-wide");
      LoginPage* page = d.find<LoginPage>();
      const auto& options = d.gateway().options();
      QTest::keyClicks(page->identityInput(), QString::fromStdString(options.demoUser));
      QTest::keyClicks(page->passwordInput(), QString::fromStdString(options.demoPassword));
      // The box is clicked only while unchecked, because a click on a checked box would clear the
      // agreement again.
      if (!page->agreementRow()->checkBox()->isChecked())
        QTest::mouseClick(page->agreementRow()->checkBox(), Qt::LeftButton);
      QTest::mouseClick(page->loginButton(), Qt::LeftButton);
      // The login counts as done once a home page exists, waited for up to 30000 ms.
      d.waitFor([&] { return d.find<HomePage>() != nullptr; }, 30000, "the home page did not follow the login");
    }};

// Checks again that the home page is there before wideAndNarrow shoots it.
const Scene home{200, "home", [](Demo& d) {
                   if (!d.waitFor([&] { return d.find<HomePage>() != nullptr; }, 30000, "the home page is not shown"))
                     return;
                   d.wideAndNarrow("home");
                 }};

}  // namespace
}  // namespace velkan::demo
