#pragma once
// "日结算单查询": the broker's settlement statement of the current trading account for a chosen
// trading day, shown as fixed-width plain text. Nothing is asked until "查询"; without a day the
// relay chooses it. "交易记录" opens the day's business log.

#include <QDate>
#include <QDateTime>
#include <functional>
#include <optional>

#include "framework/observable.h"
#include "framework/page.h"
#include "goproto/quant/db_model/db_model.pb.h"
#include "goproto/quant/divozi_relay/divozi_relay.pb.h"

class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QToolButton;

namespace velkan {

class BillPage : public Page {
  Q_OBJECT
 public:
  // Now, for the exchanges' day the picker starts on; tests fix it.
  using NowFunction = std::function<QDateTime()>;
  explicit BillPage(goproto::quant::db_model::UserAccountTradingInfo account,
                    NowFunction now = &QDateTime::currentDateTime, QWidget* parent = nullptr);

  Rx<QString> content;
  const goproto::quant::divozi_relay::GetSettlementInfoReq& request() const { return req_; }
  // Picks the day (TradingDay yyyymmdd), or clears it (TradingDay empty).
  void setDay(std::optional<QDate> day);
  void fetch();

  QLineEdit* dateInput() const { return date_; }
  QToolButton* clearButton() const { return clear_; }
  QPushButton* queryButton() const { return query_; }
  QPushButton* logsButton() const { return logs_; }
  QPlainTextEdit* statementView() const { return text_; }

 private:
  void pickDay();
  goproto::quant::db_model::UserAccountTradingInfo account_;
  NowFunction now_;
  goproto::quant::divozi_relay::GetSettlementInfoReq req_;
  std::optional<QDate> day_;
  QLineEdit* date_;
  QToolButton* clear_;
  QPushButton* query_;
  QPushButton* logs_;
  QPlainTextEdit* text_;
};

}  // namespace velkan
