#include "pages/create_order/create_order_form.h"

#include <QFontInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStylePainter>
#include <QToolButton>
#include <QVBoxLayout>
#include <cmath>

#include "framework/observable.h"
#include "framework/registry.h"
#include "pages/create_order/create_order_controller.h"
#include "pages/create_order/instrument_select.h"
#include "pages/trade/trade_home_controller.h"
#include "utils/format/format.h"
#include "widgets/busy_button.h"
#include "widgets/form_field/number_field.h"
#include "widgets/line_icons.h"
#include "widgets/shrink_label.h"
#include "widgets/stale_mark.h"

namespace velkan {

namespace rules = create_order::rules;
using goproto::quant::velkan::ORDER_TYPE_CLOSE;
using goproto::quant::velkan::ORDER_TYPE_OPEN;

namespace {

// A button without a price (no quote, a typed text that is no price, a price no order may carry)
// says it has none.
QString priceText(std::optional<double> price) {
  return price && rules::orderablePrice(*price) ? decimal(*price, FigureKind::price) : utf8Text(kNoFigure);
}

// The property under which an order button's text is dimmed as its price is old; a button busy
// with an attempt (widgets/busy_button.h) looks the same.
const char kDimmedProperty[] = "dimmed";

// An order button whose lines (a price, what it does) shrink, and then end in "…", to fit the
// share of the row it has: a long price never widens the form, nor pushes 平仓 out of the window.
class OrderButton : public QPushButton {
 public:
  OrderButton() {
    // The three share the row whatever they say.
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Minimum);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QStylePainter p(this);
    QStyleOptionButton option;
    initStyleOption(&option);
    const QStringList lines = option.text.split(QLatin1Char('\n'));
    option.text.clear();
    p.drawControl(QStyle::CE_PushButton, option);  // the fill, the border and the focus
    const QRect area = style()->subElementRect(QStyle::SE_PushButtonContents, &option, this);
    QFont base = font();
    base.setPixelSize(QFontInfo(base).pixelSize());
    // Each line at the largest size at which it fits: the price may shrink, what the button does
    // keeps its size. The lines stand as one block in the middle.
    QList<QFont> fonts;
    int height = 0;
    for (const QString& line : lines) {
      fonts << ShrinkLabel::fittedFont(base, line, area.width());
      height += QFontMetrics(fonts.back()).height();
    }
    p.setPen(palette().color(QPalette::ButtonText));
    int top = area.top() + (area.height() - height) / 2;
    for (qsizetype i = 0; i < lines.size(); ++i) {
      const int lineHeight = QFontMetrics(fonts[i]).height();
      p.setFont(fonts[i]);
      p.drawText(QRect(area.left(), top, area.width(), lineHeight), Qt::AlignCenter,
                 ShrinkLabel::fittedText(fonts[i], lines[i], area.width()));
      top += lineHeight;
    }
  }
};

QPushButton* orderButton(const char* name, const QString& background, const QColor& hint) {
  auto* b = new OrderButton;
  b->setObjectName(QString::fromLatin1(name));
  b->setMinimumHeight(48);
  b->setCursor(Qt::PointingHandCursor);
  // White on the red and green fills, dimmed as a hint; on the theme's button, its hint colour.
  const QString style =
      QStringLiteral(
          "QPushButton { border-radius: 8px; font-size: 12pt; padding: 4px; %1 }"
          "QPushButton[dimmed=\"true\"], QPushButton[busy=\"true\"] { color: %2; }")
          .arg(background.isEmpty() ? QString() : QStringLiteral("background: %1; color: white;").arg(background),
               background.isEmpty() ? hint.name() : QStringLiteral("rgba(255,255,255,140)"));
  b->setStyleSheet(style);
  return b;
}

void setDimmed(QPushButton* b, bool dimmed) {
  if (b->property(kDimmedProperty).toBool() == dimmed) return;
  b->setProperty(kDimmedProperty, dimmed);
  b->style()->unpolish(b);
  b->style()->polish(b);
  b->update();
}

// A price of the quote card in its tone: the palette's text colour, which a figure shown as old
// gives up for the hint colour (widgets/stale_mark.h).
void toneCardPrice(QWidget* label, const QColor& tone) {
  QPalette p = label->palette();
  p.setColor(QPalette::WindowText, tone);
  label->setPalette(p);
}

}  // namespace

PriceTypeButton::PriceTypeButton(const QString& label, rules::PriceType type, CreateOrderController* c, QWidget* parent)
    : QPushButton(label, parent), type_(type) {
  setFlat(true);
  // A stop of Tab after the price, not of a click: a tap leaves the focus in the price field.
  setFocusPolicy(Qt::TabFocus);
  connect(this, &QPushButton::clicked, this, [c, type] {
    // A typed price gives way to the type's price.
    c->priceText->clear();
    c->priceType.set(type);
    c->update();
  });
}

PricePanel::PricePanel(CreateOrderController* c, form::NumberFieldState* field, QWidget* parent) : QFrame(parent) {
  setObjectName(QStringLiteral("pricePanel"));
  setAutoFillBackground(true);
  QPalette p = palette();
  p.setColor(QPalette::Window, containerColor(isDark(this)));
  setPalette(p);
  setFrameShape(QFrame::StyledPanel);
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(12, 6, 12, 6);
  auto* top = new QHBoxLayout;
  limits_ = new QLabel;
  limits_->setObjectName(QStringLiteral("priceLimits"));
  top->addWidget(limits_);
  top->addStretch(1);
  auto* hide = new QToolButton;
  hide->setObjectName(QStringLiteral("hideKeyboard"));
  hide->setIcon(icons::keyboardHide());
  hide->setIconSize({20, 20});
  hide->setToolTip(QStringLiteral("收起键盘"));
  hide->setAutoRaise(true);
  hide->setFocusPolicy(Qt::NoFocus);
  connect(hide, &QToolButton::clicked, this, [field] {
    if (field) field->focusNode()->clearFocus();
  });
  top->addWidget(hide);
  column->addLayout(top);
  auto* line = new QFrame;
  line->setFrameShape(QFrame::HLine);
  line->setFrameShadow(QFrame::Plain);
  column->addWidget(line);
  auto* types = new QWidget;
  types->setFixedHeight(38);
  auto* row = new QHBoxLayout(types);
  row->setContentsMargins(0, 0, 0, 0);
  bool first = true;
  for (rules::PriceType t : rules::panelPriceTypes()) {
    if (!first) {
      auto* divider = new QFrame;
      divider->setFrameShape(QFrame::VLine);
      divider->setFrameShadow(QFrame::Plain);
      divider->setFixedHeight(18);
      row->addWidget(divider);
    }
    first = false;
    auto* b = new PriceTypeButton(utf8Text(rules::priceTypeLabel(t)), t, c);
    buttons_ << b;
    row->addWidget(b, 1);
  }
  column->addWidget(types);
  watch(
      limits_,
      [this, c] {
        const double tick = c->instrumentInfo() ? c->instrumentInfo()->pricetick() : 0;
        const auto& t = c->tick();
        limits_->setText(
            QStringLiteral(
                "最小价格变动 %1    涨停 <span style='color:%2'>%3</span>    跌停 <span style='color:%4'>%5</span>")
                .arg(longDecimal(tick, FigureKind::price), kRiseColor.name(),
                     t ? decimal(t->upperlimitprice(), FigureKind::price) : utf8Text(kNoFigure), kFallColor.name(),
                     t ? decimal(t->lowerlimitprice(), FigureKind::price) : utf8Text(kNoFigure)));
      },
      c->instrumentInfo, c->tick);
}

CreateOrderForm::CreateOrderForm(CreateOrderController* c, QWidget* parent) : QWidget(parent), c_(c) {
  setObjectName(QStringLiteral("createOrderForm"));
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(12, 8, 12, 8);
  column->setSpacing(8);

  auto* halves = new QHBoxLayout;
  halves->setSpacing(12);
  auto* left = new QVBoxLayout;
  left->setSpacing(6);
  select_ = new InstrumentSelect(c->instrument(), [c](const auto& code) { c->setInstrument(code); });
  left->addWidget(select_);
  priceHost_ = new QWidget;
  auto* priceRow = new QVBoxLayout(priceHost_);
  priceRow->setContentsMargins(0, 0, 0, 0);
  left->addWidget(priceHost_);
  volume_ = new form::NumberField<double>(&c->orderRequest, "orderVolume",
                                          {.hint = QStringLiteral("数量"),
                                           .controller = c->volumeText,
                                           .min = 1,
                                           .step = 1,
                                           .decimal = true,
                                           .onChanged = [c](double) { c->update(); },
                                           .showZero = false});
  volume_->setObjectName(QStringLiteral("volumeField"));
  left->addWidget(volume_);
  left->addStretch(1);
  halves->addLayout(left, 1);

  auto* right = new QVBoxLayout;
  right->setSpacing(6);
  card_ = new QFrame;
  card_->setObjectName(QStringLiteral("quoteCard"));
  card_->setFixedHeight(88);
  static_cast<QFrame*>(card_)->setFrameShape(QFrame::StyledPanel);
  auto* grid = new QGridLayout(card_);
  grid->setContentsMargins(8, 4, 8, 4);
  grid->setVerticalSpacing(2);
  const auto small = [](QLabel* l) {
    QFont f = l->font();
    f.setPointSize(12);
    l->setFont(f);
    return l;
  };
  QFont cardFont = font();
  cardFont.setPointSize(12);
  // A figure shrinks, and then ends in "…", in the room the card leaves it: a long one never
  // widens the card, nor the form.
  const auto figure = [&](const char* name, QFont::Weight weight) {
    auto* l = new ShrinkLabel({}, QFontInfo(cardFont).pixelSize());
    l->setObjectName(QString::fromLatin1(name));
    QFont f = l->font();
    f.setWeight(weight);
    l->setFont(f);
    return l;
  };
  last_ = figure("cardLast", QFont::Medium);
  ask_ = figure("cardAsk", QFont::Medium);
  askVolume_ = figure("cardAskVolume", QFont::Normal);
  bid_ = figure("cardBid", QFont::Medium);
  bidVolume_ = figure("cardBidVolume", QFont::Normal);
  for (ShrinkLabel* volume : {askVolume_, bidVolume_}) volume->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  grid->setColumnStretch(1, 1);
  grid->addWidget(small(new QLabel(QStringLiteral("新"))), 0, 0);
  grid->addWidget(last_, 0, 1);
  stale_ = new StaleMark(staleQuotesText());
  grid->addWidget(stale_, 0, 2, Qt::AlignRight);
  auto* divider = new QFrame;
  divider->setFrameShape(QFrame::HLine);
  divider->setFrameShadow(QFrame::Plain);
  grid->addWidget(divider, 1, 0, 1, 3);
  grid->addWidget(small(new QLabel(QStringLiteral("卖"))), 2, 0);
  grid->addWidget(ask_, 2, 1);
  grid->addWidget(askVolume_, 2, 2, Qt::AlignRight);
  grid->addWidget(small(new QLabel(QStringLiteral("买"))), 3, 0);
  grid->addWidget(bid_, 3, 1);
  grid->addWidget(bidVolume_, 3, 2, Qt::AlignRight);
  right->addWidget(card_);
  estimates_ = new QWidget;
  estimates_->setObjectName(QStringLiteral("estimates"));
  new QGridLayout(estimates_);
  right->addWidget(estimates_);
  right->addStretch(1);
  halves->addLayout(right, 1);
  column->addLayout(halves);

  auto* buttons = new QHBoxLayout;
  buttons->setSpacing(8);
  buy_ = orderButton("buyButton", kRiseColor.name(), hintColor(this));
  sell_ = orderButton("sellButton", kFallColor.name(), hintColor(this));
  close_ = orderButton("closeButton", {}, hintColor(this));
  for (auto* b : {buy_, sell_, close_}) buttons->addWidget(b, 1);
  column->addLayout(buttons);
  connect(buy_, &QPushButton::clicked, this, [c] { c->createOrder(ORDER_TYPE_OPEN, 0); });
  connect(sell_, &QPushButton::clicked, this, [c] { c->createOrder(ORDER_TYPE_OPEN, 1); });
  connect(close_, &QPushButton::clicked, this, [c] {
    // Without a selected position the close button does nothing.
    if (auto position = c->selectedPosition()) c->createOrder(ORDER_TYPE_CLOSE, position->posidirection());
  });

  buildPriceField();
  watch(
      this, [this] { refresh(); }, c->revision, c->instrument, c->tick, c->priceType, c->placing, c->instrumentInfo,
      c->marginRate, c->underlyingInfo, c->underlyingTick, c->quoteStale, c->underlyingStale);
  if (auto* trade = Registry::findOrNull<TradeHomeController>())
    watch(
        this, [this] { refreshEstimates(); }, trade->assetsInfo);
}

void CreateOrderForm::buildPriceField() {
  const double step =
      c_->instrumentInfo() && c_->instrumentInfo()->pricetick() > 0 ? c_->instrumentInfo()->pricetick() : 1;
  if (price_ && step == priceStep_) return;
  priceStep_ = step;
  const bool focused = price_ && price_->focusNode()->hasFocus();
  if (price_) price_->deleteLater();
  CreateOrderController* c = c_;
  price_ = new form::NumberField<double>(
      &c->orderRequest, "orderPrice",
      {.hint = utf8Text(rules::priceTypeLabel(c->priceType())),
       .controller = c->priceText,
       .min = 0,
       .step = step,
       .decimal = true,
       .onChanged = [c](double) { c->update(); },
       // The buy price of the moment of the press: the field outlives many ticks. Without a live
       // price there is nothing to step from, and + and − do nothing.
       .defaultValue = form::StepStart::required([c]() -> std::optional<double> {
         const std::optional<double> price = rules::buyPrice(0, c->tick() ? &*c->tick() : nullptr, c->priceType());
         if (!price || !rules::orderablePrice(*price)) return std::nullopt;
         return price;
       }),
       .showZero = false,
       .sheetBuilder = [c](form::NumberFieldState& field) -> QWidget* { return new PricePanel(c, &field); }},
      nullptr);
  price_->setObjectName(QStringLiteral("priceField"));
  priceHost_->layout()->addWidget(price_);
  // Tab goes in reading order: the instrument and its search, the price, then the volume, each
  // between its − and +. A field made after the rest of the form (at its start and with each new
  // tick size) would come last, after the order buttons and the tables.
  const QList<QWidget*> order{select_->searchButton(), price_->minusButton(),  price_->focusNode(),
                              price_->plusButton(),    volume_->minusButton(), volume_->focusNode(),
                              volume_->plusButton()};
  for (qsizetype i = 1; i < order.size(); ++i) QWidget::setTabOrder(order[i - 1], order[i]);
  if (focused) price_->focusNode()->setFocus();
}

void CreateOrderForm::refresh() {
  buildPriceField();
  price_->focusNode()->setPlaceholderText(utf8Text(rules::priceTypeLabel(c_->priceType())));
  select_->setValue(c_->instrument());

  const auto& t = c_->tick();
  for (ShrinkLabel* l : {last_, ask_, askVolume_, bid_, bidVolume_}) l->setVisible(t.has_value());
  // The last prices that arrived stay while the refresh fails, marked as old.
  const bool old = t && c_->quoteStale();
  stale_->setStale(old);
  if (t) {
    const QColor tone = t->bidvolume1() > t->askvolume1() ? kRiseColor : kFallColor;
    last_->setText(decimal(t->lastprice(), FigureKind::price));
    ask_->setText(decimal(t->askprice1(), FigureKind::price));
    bid_->setText(decimal(t->bidprice1(), FigureKind::price));
    for (ShrinkLabel* l : {last_, ask_, bid_}) {
      toneCardPrice(l, tone);
      showAsOld(l, old);
    }
    askVolume_->setText(decimal(t->askvolume1(), FigureKind::volume));
    bidVolume_->setText(decimal(t->bidvolume1(), FigureKind::volume));
    for (ShrinkLabel* l : {askVolume_, bidVolume_}) showAsOld(l, old);
  }

  const bool placing = c_->placing();
  buy_->setText(priceText(c_->buyPrice()) + QStringLiteral("\n买多"));
  sell_->setText(priceText(c_->sellPrice()) + QStringLiteral("\n卖空"));
  // The close button shows the price a close of the selected position sends.
  close_->setText((c_->selectedPosition() ? priceText(c_->closePrice()) : QStringLiteral("请选择持仓")) +
                  QStringLiteral("\n平仓"));
  // The buttons keep the focus while an attempt runs (the confirmation gives it back to the one
  // that opened it); they take no press then, and say so as they say a price is old. A typed
  // price is the trader's own, never old.
  const bool quoteOld = old && c_->orderRequest.orderprice() <= 0;
  for (QPushButton* b : {buy_, sell_, close_}) setBusy(b, placing);
  setDimmed(buy_, quoteOld);
  setDimmed(sell_, quoteOld);
  setDimmed(close_, quoteOld && c_->selectedPosition());
  refreshEstimates();
}

void CreateOrderForm::refreshEstimates() {
  auto* grid = static_cast<QGridLayout*>(estimates_->layout());
  while (QLayoutItem* item = grid->takeAt(0)) {
    delete item->widget();
    delete item;
  }
  const QColor hint = hintColor(this);
  QFont bold = font();
  bold.setPointSize(12);
  bold.setBold(true);
  const int figurePixels = QFontInfo(bold).pixelSize();
  // A figure takes the room its half leaves it, shrinking and then eliding there: its length never
  // narrows the fields beside it.
  const auto figureLabel = [&](const QString& text, const char* name) {
    auto* v = new ShrinkLabel(text, figurePixels);
    v->setObjectName(QString::fromLatin1(name));
    v->setFont(bold);
    v->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    return v;
  };
  int row = 0;
  const auto line = [&](QWidget* lead, const QString& label, const QString& value, const char* name, bool old) {
    int col = 0;
    if (lead) grid->addWidget(lead, row, col++);
    auto* l = new QLabel(label);
    l->setStyleSheet(QStringLiteral("color: %1; font-size: 12pt;").arg(hint.name()));
    grid->addWidget(l, row, col++);
    ShrinkLabel* v = figureLabel(value, name);
    v->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    showAsOld(v, old);
    grid->addWidget(v, row, 2);
    ++row;
  };
  const auto badge = [](const QString& text, const QColor& color) {
    auto* b = new QLabel(text);
    b->setFixedSize(18, 18);
    b->setAlignment(Qt::AlignCenter);
    b->setStyleSheet(QStringLiteral("border: 1px solid %1; color: %1; font-size: 10pt;").arg(color.name()));
    return b;
  };
  grid->setColumnStretch(2, 1);
  if (!c_->tradable()) {
    // No lots and no margin of an order the account would refuse: the reason in their place.
    ShrinkLabel* refusal = figureLabel(utf8Text(rules::kNotTradable), "notTradable");
    QFont plain = bold;
    plain.setBold(false);
    refusal->setFont(plain);
    QPalette p = refusal->palette();
    p.setColor(QPalette::WindowText, kRiseColor);
    refusal->setPalette(p);
    grid->addWidget(refusal, 0, 0, 1, 3);
    return;
  }
  // A figure that rests on nothing known (no price, a typed price no order may carry, no funds,
  // a factor that did not load) or cannot be true says so, rather than a figure of it.
  const bool estimated = !c_->typedPriceUnusable();
  const auto figure = [estimated](std::optional<double> value, FigureKind kind, const QString& unit) {
    if (!estimated || !value || impossibleFigure(*value, kind)) return utf8Text(kNoFigure);
    return decimal(*value, kind) + unit;
  };
  const QString yuan = QStringLiteral(" 元");
  // Figures of the quote's price are as old as the quote; a typed price is the trader's own.
  const bool old = c_->tick() && c_->quoteStale() && c_->orderRequest.orderprice() <= 0;
  const std::string productClass = c_->instrumentInfo() ? c_->instrumentInfo()->productclass() : std::string();
  if (rules::showsOptionEstimates(productClass)) {
    line(badge(QStringLiteral("买"), kRiseColor), QStringLiteral("权利金"),
         figure(c_->premium(), FigureKind::holding, yuan), "premium", old);
    line(badge(QStringLiteral("卖"), kFallColor), QStringLiteral("保证金"),
         figure(c_->optionSellMargin(), FigureKind::holding, yuan), "sellMargin", old || c_->underlyingStale());
  } else {
    line(nullptr, QStringLiteral("可开仓约"), figure(c_->openableLots(), FigureKind::volume, QStringLiteral(" 手")),
         "openable", old);
    line(nullptr, QStringLiteral("保证金约"), figure(c_->orderMargin(), FigureKind::holding, yuan), "orderMargin", old);
  }
}

}  // namespace velkan
