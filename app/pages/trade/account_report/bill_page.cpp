#include "pages/trade/account_report/bill_page.h"

#include <QFontDatabase>
#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QHash>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QToolButton>
#include <QVBoxLayout>
#include <cmath>

#include "command/divozi_relay_commands.h"
#include "controllers/user_controller.h"
#include "grpc/grpc_request.h"
#include "pages/trade/account_report/report_rules.h"
#include "pages/trade/account_report/trade_logs_page.h"
#include "pages/trade/rules/relay.h"
#include "utils/format/format.h"
#include "widgets/app_bar.h"
#include "widgets/form_field/pickers.h"
#include "widgets/line_icons.h"
#include "widgets/notify.h"
#include "widgets/tap_target.h"

namespace velkan {

namespace relay = gateway::rules::relay;

namespace {

// Statements are laid out for a fixed-width font in which a character outside ASCII takes two
// columns, as the brokers write them (in GBK, a byte a column). The characters the fixed-width
// font lacks, the Chinese ones, are drawn by another font with widths of its own: each is spaced
// out or in to the columns it takes, so that a column's figures stand one under the other
// whatever the words before them.
void spaceToStatementColumns(QPlainTextEdit* view) {
  const QFontMetricsF metrics(view->font(), view->viewport());
  const qreal column = metrics.horizontalAdvance(QLatin1Char(' '));
  QHash<QString, qreal> extraOf;
  const auto extra = [&](const QString& character) {
    auto it = extraOf.constFind(character);
    if (it == extraOf.constEnd()) {
      const char16_t code = character.front().unicode();
      const int columns = code < 0x80 ? 1 : 2;
      // A control character (a carriage return before a line's end) takes no column.
      it = extraOf.insert(character, code < 0x20 ? 0 : columns * column - metrics.horizontalAdvance(character));
    }
    return *it;
  };
  QTextDocument* document = view->document();
  QTextCursor cursor(document);
  cursor.beginEditBlock();
  // Runs of characters that take the same spacing share one format.
  const auto space = [&](int from, int to, qreal by) {
    if (from >= to || std::abs(by) < 1.0 / 128) return;
    QTextCharFormat format;
    format.setFontLetterSpacingType(QFont::AbsoluteSpacing);
    format.setFontLetterSpacing(by);
    cursor.setPosition(from);
    cursor.setPosition(to, QTextCursor::KeepAnchor);
    cursor.mergeCharFormat(format);
  };
  for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
    const QString line = block.text();
    int runStart = 0;
    qreal runExtra = 0;
    for (int i = 0; i < line.size();) {
      const int length = line[i].isHighSurrogate() && i + 1 < line.size() ? 2 : 1;
      const qreal by = extra(line.mid(i, length));
      if (by != runExtra) {
        space(block.position() + runStart, block.position() + i, runExtra);
        runStart = i;
        runExtra = by;
      }
      i += length;
    }
    space(block.position() + runStart, block.position() + int(line.size()), runExtra);
  }
  cursor.endEditBlock();
}

}  // namespace

BillPage::BillPage(goproto::quant::db_model::UserAccountTradingInfo account, NowFunction now, QWidget* parent)
    : Page(parent), account_(std::move(account)), now_(std::move(now)) {
  auto* user = UserController::current();
  req_.set_userid(user && user->userId() ? *user->userId() : 0);
  req_.set_investorid(account_.investorid());

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->addWidget(new AppBar(QStringLiteral("日结算单查询"), this));

  auto* row = new QHBoxLayout;
  row->setContentsMargins(16, 8, 16, 0);
  row->setSpacing(8);
  date_ = new QLineEdit(this);
  date_->setReadOnly(true);
  date_->setPlaceholderText(QStringLiteral("请选择日期"));
  makeTapTarget(date_, [this] { pickDay(); });
  clear_ = new QToolButton(this);
  clear_->setIcon(icons::close());
  clear_->setToolTip(QStringLiteral("清除"));
  clear_->hide();
  connect(clear_, &QToolButton::clicked, this, [this] { setDay(std::nullopt); });
  query_ = new QPushButton(QStringLiteral("查询"), this);
  query_->setFixedHeight(40);
  query_->setDefault(true);
  connect(query_, &QPushButton::clicked, this, &BillPage::fetch);
  row->addWidget(date_, 1);
  row->addWidget(clear_);
  row->addWidget(query_);
  layout->addLayout(row);

  text_ = new QPlainTextEdit(this);
  text_->setReadOnly(true);
  text_->setLineWrapMode(QPlainTextEdit::NoWrap);
  QFont mono = QFontDatabase::systemFont(QFontDatabase::FixedFont);
  mono.setPointSize(12);
  // Each character is measured alone to space it to its columns: no pair may move it.
  mono.setKerning(false);
  text_->setFont(mono);
  text_->setUndoRedoEnabled(false);
  auto* card = new QWidget(this);
  auto* cardLayout = new QVBoxLayout(card);
  cardLayout->setContentsMargins(16, 16, 16, 16);
  cardLayout->addWidget(text_);
  layout->addWidget(card, 1);

  logs_ = new QPushButton(QStringLiteral("交易记录"), this);
  logs_->setFlat(true);
  connect(logs_, &QPushButton::clicked, this, [this] { to(this, new TradeLogsPage(account_)); });
  layout->addWidget(logs_, 0, Qt::AlignHCenter);
  layout->addSpacing(16);

  // The statement is the relay's text: shown as it is, never as markup.
  watch(
      text_,
      [this] {
        const QString noData = utf8Text(account_report::kNoData);
        const QString shown = content().isEmpty() ? noData : content();
        text_->setPlainText(shown);
        // Only a statement is laid out in columns; the page's own words read as on the pages around.
        if (shown != noData && shown != utf8Text(gateway::kLoadFailedText)) spaceToStatementColumns(text_);
      },
      content);
}

void BillPage::setDay(std::optional<QDate> day) {
  day_ = day;
  req_.set_tradingday(day ? day->toString(QStringLiteral("yyyyMMdd")).toStdString() : std::string());
  date_->setText(day ? day->toString(QStringLiteral("yyyy-MM-dd")) : QString());
  clear_->setVisible(day.has_value());
}

void BillPage::fetch() {
  content.set({});
  const auto selector = relay::relaySelector(account_);
  if (!selector) {
    warningMessage(QString::fromStdString(selector.warning()));
    return;
  }
  gateway::onceGrpcStreamRequest(gateway::cmd::GET_SETTLEMENT_INFO_REQ_CMD, req_,
                                 *gateway::RelaySelector::fromValue(*selector),
                                 gateway::RequestOptions{.context = this, .userStarted = true})
      .then([this](const goproto::quant::divozi_relay::GetSettlementInfoRsp& rsp) {
        const auto statement = account_report::statementContent(rsp);
        if (!statement) {
          errorMessage(QString::fromStdString(statement.warning()));
          return;
        }
        content.set(QString::fromStdString(*statement));
      })
      // No statement came: the page must not say there is none.
      .fail([this](const gateway::GatewayError&) { content.set(utf8Text(gateway::kLoadFailedText)); });
}

void BillPage::pickDay() {
  // Statements are by trading day, the exchanges' (UTC+8): at 20:00 in New York it is the next day
  // there already, which the picker starts on and lets the trader pick.
  const QDate today = now_().toTimeZone(exchangeTimeZone()).date();
  // No context object: Qt wants one that outlives the picker, and the page may close under it.
  // The answer comes where the picker closes, on this thread; the guard drops it once the page
  // has gone.
  QPointer<BillPage> self(this);
  form::pickDate(day_.value_or(today), QDate(1900, 1, 1), today).then([self](const QVariant& picked) {
    if (self && picked.isValid()) self->setDay(picked.toDate());
  });
}

}  // namespace velkan
