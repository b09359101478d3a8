#include "pages/quote_detail/target_instrument_info.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>

#include "command/quote_commands.h"
#include "framework/poll.h"
#include "grpc/grpc_request.h"
#include "pages/quote_detail/quote_detail_icons.h"
#include "utils/format/format.h"
#include "utils/message_rules/quote.h"

namespace velkan {
namespace {

namespace quote_rules = gateway::rules::quote;

QString colorStyle(const QColor& color) { return QStringLiteral("color: %1;").arg(color.name()); }

}  // namespace

TargetInstrumentInfo::TargetInstrumentInfo(const goproto::quant::quote_stat::UnderlyingInstrument& underlying,
                                           QWidget* parent, int pollMs)
    : QAbstractButton(parent), underlying_(underlying) {
  setCursor(Qt::PointingHandCursor);
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(16, 8, 16, 8);
  row->setSpacing(8);
  badge_ = new QLabel(QStringLiteral("标的"), this);
  name_ = new QLabel(this);
  price_ = new QLabel(this);
  change_ = new QLabel(this);
  chevron_ = new QLabel(this);
  for (QLabel* label : {badge_, name_, price_, change_, chevron_}) {
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    row->addWidget(label);
  }
  row->insertStretch(row->indexOf(chevron_), 1);
  connect(this, &QAbstractButton::clicked, this, &TargetInstrumentInfo::tapped);

  // Out of view (no underlying, or another page on top) it does not poll.
  everyWhileVisible(this, pollMs, [this] { fetch(); });
  redraw();
}

void TargetInstrumentInfo::showEvent(QShowEvent* event) {
  QAbstractButton::showEvent(event);
  if (!fetched_) fetch();  // the first time at once; then the poll
}

void TargetInstrumentInfo::setUnderlying(const goproto::quant::quote_stat::UnderlyingInstrument& underlying) {
  const bool other =
      underlying.instrumentid() != underlying_.instrumentid() || underlying.exchangeid() != underlying_.exchangeid();
  underlying_ = underlying;
  if (other) {
    ++generation_;
    bar_.reset();
    if (isVisible()) fetch();
  }
  redraw();
}

void TargetInstrumentInfo::fetch() {
  // A place kept for an underlying not known yet: nothing to ask for.
  if (underlying_.instrumentid().empty()) return;
  fetched_ = true;
  const quote_rules::pb::InstrumentItem items[] = {
      quote_rules::instrumentItem(underlying_.exchangeid(), underlying_.instrumentid())};
  const int generation = generation_;
  using Bars = quote_rules::pb::GetBatchNewestBarRsp;
  // Bars of other instruments alone are no answer: their price never shows under this name.
  auto answers = gateway::answering<Bars>(
      [id = underlying_.instrumentid()](const Bars& rsp) { return quote_rules::answersNewestBar(rsp, id); });
  gateway::grpcRequest(gateway::cmd::QUOTE_GET_BATCH_NEWEST_BAR_REQ_CMD, quote_rules::newestBarsRequest(items),
                       {.context = this, .quiet = true, .answers = std::move(answers)})
      .then([this, generation, id = underlying_.instrumentid()](const Bars& rsp) {
        if (generation != generation_) return;
        const auto* bar = quote_rules::newestBarOf(rsp, id);
        if (!bar) return;  // an empty reply keeps the bar
        bar_ = *bar;
        redraw();
      })
      .fail([](const gateway::GatewayError&) {});  // the bar stays; the timer goes on
}

void TargetInstrumentInfo::redraw() {
  name_->setText(QString::fromStdString(underlying_.instrumentname()));
  // Until a bar has come the price and the change are not known: "--" in the hint colour.
  QColor color = hintColor(this);
  price_->setText(utf8Text(kNoFigure));
  change_->setText(utf8Text(kNoFigure));
  if (bar_) {
    const Change change = calcChange(this, bar_->presettlementprice(), bar_->close());
    color = change.color;
    price_->setText(decimal(bar_->close(), FigureKind::price));
    change_->setText(changePercentText(change.percent, false));
  }
  price_->setStyleSheet(colorStyle(color));
  change_->setStyleSheet(colorStyle(color));
  const QColor primary = palette().color(QPalette::Highlight);
  badge_->setStyleSheet(QStringLiteral("QLabel { font-size: 12px; color: %1; border: 1px solid %1; border-radius: 3px; "
                                       "padding: 0 3px; }")
                            .arg(primary.name()));
  chevron_->setPixmap(quote_detail_icons::chevronRight(hintColor(this)).pixmap(16, 16));
  // The texts are laid out now, not when the layout's turn comes: a frame already due would draw
  // the new figures in the old ones' room, cut to their first characters.
  if (layout()) layout()->activate();
}

void TargetInstrumentInfo::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.fillRect(rect(), containerColor(isDark(this)));
}

void TargetInstrumentInfo::changeEvent(QEvent* event) {
  QAbstractButton::changeEvent(event);
  if (event->type() == QEvent::PaletteChange) redraw();
}

}  // namespace velkan
