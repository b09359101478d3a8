/*
 * Lists the brokers fetched from the gateway as rows, each with a button that opens the
 * appointment dialog for that broker in a centred overlay. The constructor starts the broker
 * request, and its answer fills brokers_, rebuilds the rows and emits changed(). Closing a dialog
 * starts fetchApplyList, whose answer is merged into applications_ by broker. A failed request of
 * either kind goes to reloads_ under its own key, with the same fetch as its retry.
 */
#include "pages/trade/ctp_apply/apply_list_page.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>

#include "command/admin_commands.h"
#include "controllers/user_controller.h"
#include "framework/overlay.h"
#include "grpc/grpc_request.h"
#include "pages/trade/ctp_apply/apply_dialog.h"
#include "pages/trade/rules/account_requests.h"
#include "widgets/form_container.h"

namespace velkan {

QFuture<QVariant> showApplyDialog(const goproto::quant::db_model::BrokerInfo& broker) {
  auto* panel = new QFrame;
  panel->setObjectName(QStringLiteral("applyDialog"));
  panel->setAttribute(Qt::WA_StyledBackground);
  // The selector matches the panel's object name, so the rounded background applies to the panel
  // alone and not to the dialog inside it.
  panel->setStyleSheet(QStringLiteral("#applyDialog{background:palette(window);border-radius:12px;}"));
  panel->setFixedWidth(360);
  auto* column = new QVBoxLayout(panel);
  column->setContentsMargins(0, 0, 0, 0);
  column->addWidget(new ApplyDialog(broker));
  return (new Overlay(panel, Overlay::Placement::Center, true))->result();
}

ApplyListPage::ApplyListPage(QWidget* parent) : Page(parent) {
  auto* list = new QWidget;
  rows_ = new QVBoxLayout(list);
  rows_->setContentsMargins(0, 0, 0, 0);
  rows_->setSpacing(0);
  titledScrollPage(this, QStringLiteral("期货开户"), list);
  fetchBrokers();
}

void ApplyListPage::fetchBrokers() {
  gateway::grpcRequest(gateway::cmd::GET_BROKER_INFO_LIST_REQ_CMD, trade::rules::brokerListRequest(), {.context = this})
      .then([this](const goproto::quant::admin::GetBrokerInfoListRsp& rsp) {
        reloads_->done("brokers");
        // Appended, not replaced: the rows show every broker in brokers_, in the order the
        // response lists them.
        brokers_.insert(brokers_.end(), rsp.infolist().begin(), rsp.infolist().end());
        rebuild();
      })
      .fail([this](const gateway::GatewayError&) { reloads_->failed("brokers", [this] { fetchBrokers(); }); });
}

QList<QPushButton*> ApplyListPage::applyButtons() const {
  return findChildren<QPushButton*>(QStringLiteral("applyButton"));
}

void ApplyListPage::rebuild() {
  // takeAt(0) until null empties the layout, including the stretch from the previous rebuild;
  // widgets go through deleteLater, so each row is destroyed only once control is back in the
  // event loop.
  while (auto* item = rows_->takeAt(0)) {
    if (auto* w = item->widget()) w->deleteLater();
    delete item;
  }
  for (const auto& broker : brokers_) {
    auto* row = new QWidget;
    row->setMinimumHeight(56);
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(16, 8, 16, 8);
    line->addWidget(new QLabel(QString::fromStdString(broker.brokername())), 1);
    auto* apply = new QPushButton(QStringLiteral("预约开户"));
    // This object name is what applyButtons() searches for.
    apply->setObjectName(QStringLiteral("applyButton"));
    apply->setDefault(true);
    apply->setCursor(Qt::PointingHandCursor);
    line->addWidget(apply);
    // broker is captured by value, so the dialog gets this row's broker as it was when the row was
    // built.
    connect(apply, &QPushButton::clicked, this, [this, broker] {
      // Whatever happened in the dialog, the applications are asked for again.
      showApplyDialog(broker).then(this, [this](const QVariant&) { fetchApplyList(); });
    });
    rows_->addWidget(row);
  }
  rows_->addStretch();
  emit changed();
}

void ApplyListPage::fetchApplyList() {
  auto* user = UserController::current();
  const qint64 userId = user && user->userId() ? *user->userId() : 0;
  // The list carries the user's ID in 32 bits; a larger ID is never narrowed into another's.
  auto req = trade::rules::accountOpenApplyListRequest(userId);
  // No request means no call: applications_ keeps what it had and changed() is not emitted.
  if (!req) return;
  gateway::grpcRequest(gateway::cmd::GET_ACCOUNT_OPEN_APPLY_LIST_REQ_CMD, *req, {.context = this})
      .then([this](const goproto::quant::admin::GetAccountOpenApplyListRsp& rsp) {
        reloads_->done("applications");
        // Each listed broker's entry is overwritten; entries for brokers absent from this response
        // stay as they were.
        for (auto& [id, apply] : trade::rules::applicationsByBroker(rsp)) applications_[id] = apply;
        emit changed();
      })
      .fail([this](const gateway::GatewayError&) { reloads_->failed("applications", [this] { fetchApplyList(); }); });
}

}  // namespace velkan
