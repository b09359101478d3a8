#include <gtest/gtest.h>

#include <QLabel>

#include "controllers/app_gateway_host.h"
#include "local_gateway/local_gateway.h"
#include "local_gateway/services/push_service.h"
#include "gateway_outage.h"
#include "pages/push/push_history_page.h"
#include "qt_app.h"
#include "sandbox.h"
#include "widgets/notify.h"

namespace velkan {
namespace {

// The app's host with the session token of the test's user.
class Host : public AppGatewayHost {
 public:
  Host(gateway::EndpointSetting endpoint, std::string token) : AppGatewayHost(endpoint), token_(std::move(token)) {}
  std::optional<std::string> sessionToken() const override { return token_; }

 private:
  std::string token_;
};

class PushHistoryPageTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(gateway_.start());
    gateway::setGatewayHost(std::make_shared<Host>(gateway::EndpointSetting{gateway_.endpoint(), false},
                                                   gateway_.sessions().issue(kUser, "quiet")));
  }
  void TearDown() override {
    page_.reset();
    test::Sandbox::resetRegistry();
    gateway::setGatewayHost(nullptr);
  }
  PushHistoryPage* open() {
    page_ = std::make_unique<PushHistoryPage>();
    page_->resize(400, 500);
    page_->show();
    return page_.get();
  }
  int listRequests() const {
    int n = 0;
    for (const auto& m : gateway_.received()) n += m.cmd() == 5111 ? 1 : 0;
    return n;
  }
  QStringList texts(QWidget* row) const {
    QStringList out;
    for (QLabel* l : row->findChildren<QLabel*>()) out << l->text();
    return out;
  }
  // The user's history is then that many announcements: the user never traded nor ran a back-test.
  void setCount(int n) { gateway_.service<local_gateway::PushService>().setAnnouncements(kUser, n); }

  static constexpr std::int64_t kUser = 40501;

  test::Sandbox sandbox_{true};
  local_gateway::LocalGateway gateway_{{.port = 0}};
  std::unique_ptr<PushHistoryPage> page_;
};

// Opened while the gateway cannot be reached, or answers what cannot be read, the list (which
// nothing on the page polls) is asked for again while it fails and shows the notifications once
// the gateway answers.
TEST_F(PushHistoryPageTest, AListThatFailedToLoadComesOnceTheGatewayAnswersAgain) {
  setCount(5);
  for (const test::Outage& c : test::kNoAnswers) {
    SCOPED_TRACE(c.name);
    const int asked = listRequests();
    gateway_.setFault(47, 5111, c.fault);
    auto* grid = open()->grid();
    EXPECT_TRUE(test::waitUntil([&] { return listRequests() >= asked + 2; }, 20000)) << "never asked again";
    EXPECT_TRUE(grid->controller()->failed());
    gateway_.clearFaults();
    EXPECT_TRUE(test::waitUntil([&] { return grid->controller()->itemCount() == 5 && grid->cellCount() == 5; }, 20000));
    EXPECT_FALSE(grid->controller()->failed());
    page_.reset();
    test::Sandbox::resetRegistry();
  }
}

TEST_F(PushHistoryPageTest, PagesLoadAsTheUserScrollsAndStopAtTheEnd) {
  setCount(45);
  auto* grid = open()->grid();
  auto& c = *grid->controller();
  for (int expected : {20, 40, 45}) {
    ASSERT_TRUE(test::waitUntil([&] { return !c.loading() && c.itemCount() == expected; }, 10000))
        << c.itemCount() << " " << c.loading() << " " << c.loaded() << " " << c.page();
    grid->scrollToEnd();
    test::processPending();
  }
  ASSERT_TRUE(test::waitUntil([&] { return listRequests() == 3; }));
  grid->scrollToEnd();
  test::processPending(10);
  EXPECT_EQ(listRequests(), 3);  // no fourth request
  EXPECT_EQ(grid->cellCount(), 45);
  // Newest first, as the gateway keeps them.
  EXPECT_EQ(c.items().front().id() % 100000, 45);
}

TEST_F(PushHistoryPageTest, NoNotificationsShowTheEmptyText) {
  setCount(0);
  auto* grid = open()->grid();
  ASSERT_TRUE(test::waitUntil([&] { return grid->showsEmptyText(); }, 10000));
}

TEST_F(PushHistoryPageTest, AFailedLaterPageKeepsTheRows) {
  setCount(45);
  auto* grid = open()->grid();
  auto& c = *grid->controller();
  ASSERT_TRUE(test::waitUntil([&] { return !c.loading() && c.itemCount() == 20; }, 10000));
  grid->scrollToEnd();
  ASSERT_TRUE(test::waitUntil([&] { return !c.loading() && c.itemCount() == 40; }, 10000));
  gateway_.setFault(47, 5111, local_gateway::Fault{.innerError = std::string("服务繁忙")});
  grid->scrollToEnd();
  ASSERT_TRUE(test::waitUntil([&] { return c.noMore(); }, 10000));
  EXPECT_EQ(c.itemCount(), 40);
  EXPECT_EQ(grid->cellCount(), 40);  // no next-page cell
  bool toast = false;
  for (Toast* t : openToasts()) toast = toast || t->title() == "服务繁忙";
  EXPECT_TRUE(toast);

  // Opened again: the same controller shows its rows at once while page 1 reloads.
  gateway_.clearFaults();
  auto* before = &c;
  page_.reset();
  auto* again = open()->grid();
  EXPECT_EQ(again->controller(), before);
  EXPECT_EQ(again->cellCount(), 40);
  ASSERT_TRUE(test::waitUntil([&] { return !before->loading() && before->itemCount() == 20; }, 10000));
}

TEST_F(PushHistoryPageTest, RowsShowTitleAndTextAsWritten) {
  goproto::quant::push::Notification n;
  n.set_title("<b>成交</b>");
  std::unique_ptr<QWidget> row(PushHistoryPage::row(&n));
  const auto labels = row->findChildren<QLabel*>();
  ASSERT_EQ(labels.size(), 2);
  EXPECT_EQ(labels[0]->text(), "<b>成交</b>");
  EXPECT_EQ(labels[0]->textFormat(), Qt::PlainText);
  EXPECT_EQ(labels[1]->text(), "");  // an empty text keeps its line above the divider
  row->resize(300, row->heightForWidth(300));
  EXPECT_GT(labels[1]->minimumHeight(), 0);
  EXPECT_GE(row->heightForWidth(300), 8 + 32 + labels[0]->sizeHint().height() + labels[1]->minimumHeight());
}

}  // namespace
}  // namespace velkan
