/*
 * Shows one day's business log of a trading account as a scrolled list of rows, each with a time,
 * an optional title and a summary. The constructor builds the date row, the empty text and the
 * list, binds showEntries to `entries`, and loads the day that now_ returns. Every change of day
 * goes through updateDate, which stores the date, writes the day number into req_ and fetches. A
 * reply compares req_'s day with the day it was sent for and drops itself once the page has moved
 * on. A failed load is handed to reloads_ with a retry tied to that day.
 */
#include "pages/trade/account_report/trade_logs_page.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QScrollArea>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

#include "command/admin_commands.h"
#include "grpc/grpc_request.h"
#include "pages/trade/account_report/report_rules.h"
#include "utils/format/format.h"
#include "utils/message_rules/admin_accounts.h"
#include "widgets/app_bar.h"
#include "widgets/form_field/pickers.h"
#include "widgets/tap_target.h"

namespace velkan {

namespace {

// Converts a QDate field by field into the calendar type that the report rules take.
std::chrono::year_month_day ymd(const QDate& d) {
  return std::chrono::year_month_day{std::chrono::year{d.year()}, std::chrono::month{unsigned(d.month())},
                                     std::chrono::day{unsigned(d.day())}};
}

QLabel* plainLabel(const QString& text, QWidget* parent) {
  auto* label = new QLabel(parent);
  label->setTextFormat(Qt::PlainText);  // log texts come from the gateway
  label->setText(text);
  label->setWordWrap(true);
  return label;
}

}  // namespace

TradeLogsPage::TradeLogsPage(goproto::quant::db_model::UserAccountTradingInfo account, NowFunction now, QWidget* parent)
    : Page(parent), account_(std::move(account)), now_(std::move(now)) {
  // The investor id is set once here; only the log date of req_ changes afterwards.
  req_.set_investorid(account_.investorid());
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->addWidget(new AppBar(QStringLiteral("交易记录"), this));

  auto* row = new QHBoxLayout;
  row->setContentsMargins(8, 8, 8, 8);
  row->setSpacing(8);
  prev_ = new QToolButton(this);
  prev_->setIcon(style()->standardIcon(QStyle::SP_MediaSeekBackward));
  prev_->setToolTip(QStringLiteral("前一日"));
  connect(prev_, &QToolButton::clicked, this, &TradeLogsPage::prev);
  dateText_ = new QLineEdit(this);
  dateText_->setReadOnly(true);
  dateText_->setAlignment(Qt::AlignCenter);
  dateText_->setCursor(Qt::PointingHandCursor);
  // The date field is read-only, so a tap opens the picker instead of letting the user type.
  makeTapTarget(dateText_, [this] { pickDateTime(); });
  next_ = new QToolButton(this);
  next_->setIcon(style()->standardIcon(QStyle::SP_MediaSeekForward));
  next_->setToolTip(QStringLiteral("后一日"));
  connect(next_, &QToolButton::clicked, this, &TradeLogsPage::next);
  row->addWidget(prev_);
  row->addWidget(dateText_, 1);
  row->addWidget(next_);
  layout->addLayout(row);

  empty_ = new QLabel(QStringLiteral("暂无交易记录"), this);
  QPalette p = empty_->palette();
  p.setColor(QPalette::WindowText, hintColor(this));
  empty_->setPalette(p);
  empty_->setContentsMargins(16, 16, 16, 0);
  layout->addWidget(empty_);

  auto* scroll = new QScrollArea(this);
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setWidgetResizable(true);
  list_ = new QWidget;
  rows_ = new QVBoxLayout(list_);
  rows_->setContentsMargins(16, 0, 16, 16);
  rows_->setSpacing(0);
  scroll->setWidget(list_);
  layout->addWidget(scroll, 1);

  // The rows are rebuilt from `entries` through this binding, not from the fetch callback
  // directly.
  watch(
      this, [this] { showEntries(); }, entries);
  // updateDate also sends the first fetch.
  updateDate(now_());
}

void TradeLogsPage::updateDate(const QDateTime& day) {
  date_ = day;
  req_.set_logdate(account_report::dayNumber(ymd(day.date())));
  dateText_->setText(QString::fromStdString(account_report::shortDateText(ymd(day.date()))));
  fetch();
}

// Steps back exactly 86400 seconds. Unlike next, there is no lower limit here.
void TradeLogsPage::prev() { updateDate(date_.addSecs(-86400)); }

void TradeLogsPage::next() {
  const QDateTime d = date_.addSecs(86400);
  // The step is taken only while the new moment is still before now. With now at 15:00 today,
  // yesterday 10:00 moves to today 10:00, but today 10:00 cannot move to tomorrow.
  if (d < now_()) updateDate(d);
}

void TradeLogsPage::pickDateTime() {
  // The app's own picker over the window, as every date field's: the keyboard works it, and the
  // page goes on drawing and fetching while it is open. No context object for the answer: Qt wants
  // one that outlives the picker, and the page may close under it; the guard drops the answer then.
  QPointer<TradeLogsPage> self(this);
  // The picker's range runs from 1900-01-01 to today's date. The picked day becomes midnight of
  // that day, so a following next compares from 00:00.
  form::pickDate(date_.date(), QDate(1900, 1, 1), now_().date()).then([self](const QVariant& picked) {
    if (self && picked.isValid()) self->updateDate(QDateTime(picked.toDate(), QTime(0, 0)));
  });
}

void TradeLogsPage::fetch() {
  // The day this request is for, captured before sending, because req_ changes when the user moves
  // to another day.
  const std::int64_t day = req_.logdate();
  gateway::onceGrpcStreamRequest(gateway::cmd::GET_APP_BIZ_LOG_REQ_CMD, req_, gateway::RequestOptions{.context = this})
      .then([this, day](const goproto::quant::admin::GetAppBizLogRsp& rsp) {
        if (req_.logdate() != day) return;  // the page shows another day by now
        // Success is reported to reloads_ only for the day still shown.
        reloads_->done("entries");
        // The whole list is replaced by the reply, so an empty reply leaves only the empty text.
        entries.update([&](auto& shown) { shown.assign(rsp.infolist().begin(), rsp.infolist().end()); });
      })
      .fail([this, day](const gateway::GatewayError&) {
        if (req_.logdate() != day) return;
        // The retry checks the day again when it runs, so a day the user has left is not fetched.
        reloads_->failed("entries", [this, day] {
          if (req_.logdate() == day) fetch();
        });
      });
}

void TradeLogsPage::showEntries() {
  // Each old entry and divider is deleted with its layout item. The trailing stretch has no
  // widget, and deleting a null widget does nothing.
  while (auto* item = rows_->takeAt(0)) {
    delete item->widget();
    delete item;
  }
  empty_->setVisible(entries().empty());
  // Dividers go only between entries, never before the first one.
  bool first = true;
  for (const auto& e : entries()) {
    if (!first) {
      auto* divider = new QFrame(list_);
      divider->setFrameShape(QFrame::HLine);
      divider->setFrameShadow(QFrame::Sunken);
      divider->setFixedHeight(32);
      rows_->addWidget(divider);
    }
    first = false;
    auto* entry = new QWidget(list_);
    entry->setObjectName(QStringLiteral("logEntry"));
    auto* column = new QVBoxLayout(entry);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    auto* time = plainLabel(dateTimeFromSeconds(e.logtime()).toString(QStringLiteral("HH:mm:ss")), entry);
    time->setObjectName(QStringLiteral("time"));
    QFont small = time->font();
    small.setPointSize(12);
    time->setFont(small);
    column->addWidget(time);
    // An entry without a title shows only its time and summary.
    if (!e.title().empty()) {
      auto* title = plainLabel(QString::fromStdString(e.title()), entry);
      title->setObjectName(QStringLiteral("title"));
      QFont bold = title->font();
      bold.setBold(true);
      title->setFont(bold);
      column->addWidget(title);
    }
    auto* summary = plainLabel(QString::fromStdString(e.summary()), entry);
    summary->setObjectName(QStringLiteral("summary"));
    summary->setFont(small);
    column->addWidget(summary);
    rows_->addWidget(entry);
  }
  // The stretch keeps the rows at the top when they do not fill the scroll area.
  rows_->addStretch();
}

}  // namespace velkan
