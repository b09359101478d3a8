/*
 * Shows the notification history as a page under an app bar, with the rows filled by a data grid.
 * The grid's controller fetches pages through a command loader. It sends the notifications list
 * command with a request built from the current page number, turns each response's data into rows,
 * and uses the account rules' page size. Each notification becomes a widget through row, which
 * stacks the title, the content and a divider.
 */
#include "pages/push/push_history_page.h"

#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

#include "command/push_commands.h"
#include "utils/message_rules/account.h"
#include "widgets/app_bar.h"
#include "widgets/data_grid/command_loader.h"

namespace velkan {
namespace {

// A divider line across the row, in the middle of its 32 pixels.
class Divider : public QWidget {
 public:
  Divider() { setFixedHeight(32); }

 protected:
  // Draws a horizontal line across the full width at half the height, 16 px down in the 32 px row,
  // in the palette's mid colour.
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setPen(palette().color(QPalette::Mid));
    p.drawLine(0, height() / 2, width(), height() / 2);
  }
};

QLabel* text(const std::string& s, int pixelSize) {
  // The gateway's text: shown as written, never as markup.
  auto* label = new QLabel(QString::fromStdString(s));
  label->setTextFormat(Qt::PlainText);
  // Wrapping lets a long title or text grow the row downward instead of widening it past the page.
  label->setWordWrap(true);
  QFont f = label->font();
  f.setPixelSize(pixelSize);
  label->setFont(f);
  return label;
}

}  // namespace

// A null notification still gives a full row, with empty title and content, the 8 px gap and the
// divider.
QWidget* PushHistoryPage::row(const Notification* n) {
  auto* row = new QWidget;
  auto* column = new QVBoxLayout(row);
  column->setContentsMargins(16, 0, 16, 0);
  column->setSpacing(0);
  column->addWidget(text(n ? n->title() : std::string(), 14));
  column->addSpacing(8);
  auto* content = text(n ? n->content() : std::string(), 12);
  content->setMinimumHeight(content->fontMetrics().height());  // an empty text keeps its line
  QPalette hint = content->palette();
  // The text takes the palette's placeholder colour as its window text, so it follows palette
  // changes made before the row is built.
  hint.setColor(QPalette::WindowText, hint.color(QPalette::PlaceholderText));
  content->setPalette(hint);
  column->addWidget(content);
  column->addWidget(new Divider);
  return row;
}

PushHistoryPage::PushHistoryPage(QWidget* parent) : Page(parent) {
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  column->addWidget(new AppBar(QStringLiteral("通知中心")));
  using Rows = DataGridController<Notification>;
  // Rows are built through the static row function, so they depend only on the notification handed
  // in and not on the page.
  grid_ = new DataGrid<Notification>({
      .controller = std::make_unique<Rows>(Rows::Options{
          .fetchItems = commandLoader<Notification>(
              gateway::cmd::NOTIFICATIONS_LIST_REQ_CMD,
              [](const PageInfo& page) { return gateway::rules::account::notificationsRequest(page.current()); },
              [](const goproto::quant::push::NotificationsListRsp& rsp) { return rowsOf(rsp.data()); }),
          .pageSize = gateway::rules::account::kNotificationPageSize}),
      .itemBuilder = &PushHistoryPage::row,
      .padding = QMargins(8, 8, 8, 8),
  });
  column->addWidget(grid_, 1);
}

}  // namespace velkan
