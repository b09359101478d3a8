#pragma once
// "交易记录": the business log of the current trading account, one local day at a time, starting
// today; "前一日" and "后一日" step a day (never past now), the date field picks one. A reply for
// a day that is no longer shown is dropped, so a list never stands under another day's date. The
// day shown whose log failed to load is asked for again when the gateway answers again.

#include <QDateTime>
#include <functional>
#include <vector>

#include "framework/gateway_return.h"
#include "framework/observable.h"
#include "framework/page.h"
#include "goproto/quant/admin/admin.pb.h"
#include "goproto/quant/db_model/db_model.pb.h"

class QLabel;
class QLineEdit;
class QToolButton;
class QVBoxLayout;

namespace velkan {

class TradeLogsPage : public Page {
  Q_OBJECT
 public:
  using NowFunction = std::function<QDateTime()>;
  explicit TradeLogsPage(goproto::quant::db_model::UserAccountTradingInfo account,
                         NowFunction now = &QDateTime::currentDateTime, QWidget* parent = nullptr);

  Rx<std::vector<goproto::quant::db_model::AppBizLogInfo>> entries;
  const QDateTime& date() const { return date_; }
  const goproto::quant::admin::GetAppBizLogReq& request() const { return req_; }

  void updateDate(const QDateTime& day);
  void prev();
  void next();
  void pickDateTime();

  QLineEdit* dateInput() const { return dateText_; }
  QToolButton* prevButton() const { return prev_; }
  QToolButton* nextButton() const { return next_; }
  // The shown rows: time, title (when any) and summary of each entry; the empty text alone.
  QWidget* list() const { return list_; }
  QLabel* emptyText() const { return empty_; }

 private:
  void fetch();
  void showEntries();

  goproto::quant::db_model::UserAccountTradingInfo account_;
  NowFunction now_;
  goproto::quant::admin::GetAppBizLogReq req_;
  QDateTime date_;
  QLineEdit* dateText_;
  QToolButton* prev_;
  QToolButton* next_;
  QLabel* empty_;
  QWidget* list_;
  QVBoxLayout* rows_;
  Reloads* reloads_ = new Reloads(this);
};

}  // namespace velkan
