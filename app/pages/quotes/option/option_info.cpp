/*
 * Builds the strip over the board from the controller's current variety, current underlying, the
 * underlying's bar and the stale flag, and refills every label whenever any of these four changes.
 * The left column shows the variety button, then the price and the change against the previous
 * settlement. The right column shows the underlying button, then a two-by-two grid of high,
 * volume, low and open interest. Figures are shown as the no-figure text until the bar is known,
 * and are drawn as old while they are unknown or stale.
 */
#include "pages/quotes/option/option_info.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include "model/merge.h"
#include "pages/quote_detail/open_quote_detail.h"
#include "pages/quotes/option/board.h"
#include "pages/quotes/option/option_select_modal.h"
#include "utils/format/format.h"
#include "utils/message_rules/quote_stat.h"
#include "widgets/line_icons.h"
#include "widgets/notify.h"
#include "widgets/shrink_label.h"
#include "widgets/stale_mark.h"

namespace velkan::options {
namespace {

constexpr int kRightWidth = 200;

// Takes the font by value and returns the changed copy, so the widget's own font stays as it was.
QFont sized(QFont font, int pixelSize, int weight) {
  font.setPixelSize(pixelSize);
  font.setWeight(static_cast<QFont::Weight>(weight));
  return font;
}

void setTextColor(QWidget* w, const QColor& color) {
  QPalette p = w->palette();
  p.setColor(QPalette::WindowText, color);
  w->setPalette(p);
}

// A label and its value on one line: the grey label in 30 pixels, the value shrinking to fit.
QWidget* infoItem(const QString& label, ShrinkLabel* value) {
  auto* item = new QWidget;
  auto* row = new QHBoxLayout(item);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(2);
  auto* name = new QLabel(label);
  name->setFont(sized(name->font(), 12, QFont::Normal));
  name->setFixedWidth(30);
  name->setForegroundRole(QPalette::PlaceholderText);
  row->addWidget(name);
  row->addWidget(value, 1);
  return item;
}

}  // namespace

OptionInfo::OptionInfo(OptionsController* controller, QWidget* parent) : QWidget(parent), c_(controller) {
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(12, 8, 12, 8);

  auto* left = new QVBoxLayout;
  left->setSpacing(2);
  variety_ = new QPushButton;
  variety_->setObjectName(QStringLiteral("optionVariety"));
  variety_->setFlat(true);
  variety_->setFont(sized(font(), 16, QFont::Bold));
  // Drawn in the button's text colour (a flat button's is the highlight), in either theme; the
  // style's title-bar arrow is a fixed grey that the dark page swallows.
  variety_->setIcon(icons::expandMore(QPalette::Highlight));
  variety_->setLayoutDirection(Qt::RightToLeft);  // the arrow after the name
  variety_->setCursor(Qt::PointingHandCursor);
  // Absolute: the button lays its own content out right to left, the strip does not.
  left->addWidget(variety_, 0, Qt::AlignLeft | Qt::AlignAbsolute);
  auto* quote = new QHBoxLayout;
  quote->setSpacing(8);
  price_ = new QLabel;
  price_->setFont(sized(font(), 20, QFont::DemiBold));
  change_ = new QLabel;
  stale_ = new StaleMark(staleQuotesText());
  quote->addWidget(price_);
  quote->addWidget(change_);
  quote->addWidget(stale_, 0, Qt::AlignBottom);
  quote->addStretch(1);
  left->addLayout(quote);
  row->addLayout(left, 1);

  auto* right = new QWidget;
  right->setFixedWidth(kRightWidth);
  auto* rightColumn = new QVBoxLayout(right);
  rightColumn->setContentsMargins(0, 0, 0, 0);
  rightColumn->setSpacing(2);
  underlying_ = new QPushButton;
  underlying_->setObjectName(QStringLiteral("optionUnderlying"));
  underlying_->setFlat(true);
  underlying_->setCursor(Qt::PointingHandCursor);
  // The badge, name and chevron are laid out inside the button itself rather than set as its text.
  auto* inside = new QHBoxLayout(underlying_);
  inside->setContentsMargins(4, 0, 4, 0);
  inside->setSpacing(4);
  auto* badge = new QLabel(QStringLiteral("标的"));
  badge->setFont(sized(font(), 12, QFont::Normal));
  badge->setStyleSheet(QStringLiteral("border:1px solid palette(highlight);border-radius:3px;padding:0 3px;"));
  name_ = new QLabel;
  name_->setFont(sized(font(), 16, QFont::Bold));
  auto* chevron = new IconLabel(icons::chevronRight(QPalette::WindowText), 18);
  // These children let mouse events pass through, so a press on any of them reaches the button and
  // clicks it.
  for (QWidget* w : std::initializer_list<QWidget*>{badge, name_, chevron})
    w->setAttribute(Qt::WA_TransparentForMouseEvents);
  inside->addWidget(badge);
  inside->addWidget(name_, 1);
  inside->addWidget(chevron);
  underlying_->setMinimumHeight(28);
  rightColumn->addWidget(underlying_);
  auto* grid = new QGridLayout;
  grid->setContentsMargins(4, 0, 4, 0);
  grid->setHorizontalSpacing(8);
  grid->setVerticalSpacing(0);
  const QStringList labels{QStringLiteral("最高"), QStringLiteral("成交"), QStringLiteral("最低"),
                           QStringLiteral("持仓")};
  // Places the items row by row, two to a row: i / 2 gives the row and i % 2 the column, so 最高
  // (0,0), 成交 (0,1), 最低 (1,0), 持仓 (1,1).
  for (int i = 0; i < labels.size(); ++i) {
    auto* value = new ShrinkLabel({}, 12);
    value->setMinimumPixelSize(8);
    // Each value is kept with its label so that infoValue can find it by that text.
    values_.append({labels[i], value});
    grid->addWidget(infoItem(labels[i], value), i / 2, i % 2);
  }
  rightColumn->addLayout(grid);
  row->addWidget(right);

  connect(variety_, &QPushButton::clicked, this, &OptionInfo::openPicker);
  connect(underlying_, &QPushButton::clicked, this, &OptionInfo::openUnderlying);
  if (c_)
    watch(
        this, [this] { rebuild(); }, c_->currentVariety, c_->currentUnderlying, c_->barInfo, c_->stale);
}

// Linear search over the four entries. Any other label gives nullptr, so rebuild depends on the
// four names matching those created in the constructor exactly.
ShrinkLabel* OptionInfo::infoValue(const QString& label) const {
  for (const auto& [name, value] : values_)
    if (name == label) return value;
  return nullptr;
}

void OptionInfo::rebuild() {
  if (!c_) return;
  variety_->setText(QString::fromStdString(gateway::rules::quote_stat::varietyTitle(c_->currentVariety())));
  const auto& bar = c_->barInfo();
  // Until the underlying's bar has come its figures are not known: "--", never the empty bar's 0.
  const bool known = c_->barKnown();
  const auto figure = [known](const QString& text) { return known ? text : utf8Text(kNoFigure); };
  // The change and its colour come from the previous settlement and the close. The colour is
  // applied even when the figures are not known yet and show the no-figure text.
  const Change change = calcChange(this, bar.presettlementprice(), bar.close());
  price_->setText(figure(decimal(bar.close(), FigureKind::price)));
  change_->setText(figure(changePercentText(change.percent, true)));
  setTextColor(price_, change.color);
  setTextColor(change_, change.color);
  name_->setText(QString::fromStdString(c_->currentUnderlying().instrumentname()));
  infoValue(QStringLiteral("最高"))->setText(figure(decimal(bar.high(), FigureKind::price)));
  infoValue(QStringLiteral("成交"))->setText(figure(compactDecimal(bar.volume(), FigureKind::volume)));
  infoValue(QStringLiteral("最低"))->setText(figure(decimal(bar.low(), FigureKind::price)));
  infoValue(QStringLiteral("持仓"))->setText(figure(compactDecimal(bar.openinterest(), FigureKind::volume)));
  // High and low always take the rise and fall colours, whatever the day's change.
  setTextColor(infoValue(QStringLiteral("最高")), kRiseColor);
  setTextColor(infoValue(QStringLiteral("最低")), kFallColor);
  // Stale marks the last board that arrived before later refreshes failed. The mark and the
  // greying are set on every rebuild, so they clear again once the figures are current.
  const bool old = c_->stale();
  stale_->setStale(old);
  // Figures not known are drawn in the hint colour, as old ones are.
  showAsOld(price_, old || !known);
  showAsOld(change_, old || !known);
  for (const auto& [name, value] : values_) showAsOld(value, old || !known);
}

void OptionInfo::openPicker() {
  if (c_) showModal(new OptionSelectModal(c_));
}

void OptionInfo::openUnderlying() {
  // Does nothing until an underlying is chosen, that is, while its instrument id is empty.
  if (!c_ || c_->currentUnderlying().instrumentid().empty()) return;
  goproto::quant::admin::InstrumentCodeInfo instrument;
  // The names the two records share are strings on both, so the copy cannot fail.
  (void)gateway::merge(instrument, c_->currentUnderlying());
  // Opens the page for the underlying alone: no list of neighbours is passed, and the index is 0.
  openQuoteDetail(this, instrument, {}, 0);
}

}  // namespace velkan::options
