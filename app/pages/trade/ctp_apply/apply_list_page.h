#pragma once
// "期货开户": the brokers with which the user can ask to open a futures account, each with
// "预约开户", which opens the appointment dialog. Every close of a dialog reloads the user's
// applications. The brokers or applications that failed to load are asked for again when the
// gateway answers again (framework/gateway_return.h).

#include <QFuture>
#include <QPushButton>
#include <QVBoxLayout>
#include <map>
#include <string>
#include <vector>

#include "framework/gateway_return.h"
#include "framework/page.h"
#include "goproto/quant/db_model/db_model.pb.h"

namespace velkan {

class ApplyListPage : public Page {
  Q_OBJECT
 public:
  explicit ApplyListPage(QWidget* parent = nullptr);
  const std::vector<goproto::quant::db_model::BrokerInfo>& brokers() const { return brokers_; }
  // The user's applications by BrokerID (kept, not shown).
  const std::map<std::string, goproto::quant::db_model::AccountOpenApply>& applications() const {
    return applications_;
  }
  // The "预约开户" button of each broker row, in list order.
  QList<QPushButton*> applyButtons() const;
  void fetchApplyList();

 signals:
  void changed();

 private:
  void fetchBrokers();
  void rebuild();
  std::vector<goproto::quant::db_model::BrokerInfo> brokers_;
  std::map<std::string, goproto::quant::db_model::AccountOpenApply> applications_;
  QVBoxLayout* rows_;
  Reloads* reloads_ = new Reloads(this);
};

// Shows the appointment dialog for `broker` over the current page; completes when it closes.
QFuture<QVariant> showApplyDialog(const goproto::quant::db_model::BrokerInfo& broker);

}  // namespace velkan
