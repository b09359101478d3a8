#include "pages/create_order/positions/position_list.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

#include "framework/page.h"
#include "framework/route_names.h"
#include "framework/routes.h"
#include "pages/create_order/positions/position_rules.h"
#include "pages/create_order/positions/positions_controller.h"
#include "pages/quote_detail/open_quote_detail.h"
#include "utils/format/format.h"
#include "widgets/data_grid/scroll_group.h"
#include "widgets/shrink_label.h"
#include "widgets/tap_target.h"

namespace velkan::create_order {

namespace rules = positions;

namespace {

QWidget* textCell(const QString& text, std::optional<QColor> colour = std::nullopt,
                  Qt::Alignment align = Qt::AlignLeft | Qt::AlignVCenter) {
  auto* label = new ShrinkLabel(text, 12);
  label->setMinimumPixelSize(8);
  label->setAlignment(align);
  if (colour) {
    QPalette p = label->palette();
    p.setColor(QPalette::WindowText, *colour);
    label->setPalette(p);
  }
  return label;
}

// A name that may take a second line, on the row's middle line as the texts beside it, in their
// size and shrinking as they do; what two lines cannot hold is elided. A label of the toolkit
// took the app's larger font under its style sheet, and a long name ran over the row's edges.
QWidget* twoLineCell(const QString& text) {
  auto* label = new ShrinkLabel(text, 12);
  label->setMinimumPixelSize(8);
  label->setMaximumLines(2);
  label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  return label;
}

QColor signedColour(double value) { return QColor::fromRgba(rules::signedColour(value)); }

// Placeholder rows of the first load show the grid's grey bars: a table on its way never stands
// blank.
template <class F>
std::function<QWidget*(const Position*)> cell(F build) {
  return [build](const Position* p) -> QWidget* { return p ? build(*p) : placeholderCell(); };
}

bool insideQuoteDetail(const QWidget* w) {
  for (; w; w = w->parentWidget())
    if (w->inherits("velkan::QuoteDetailPage")) return true;
  return false;
}

}  // namespace

std::vector<DataGridColumn<Position>> positionColumns() {
  auto str = [](const std::string& s) { return QString::fromStdString(s); };
  return {
      {.width = 100, .label = "策略", .cellBuilder = cell([=](const Position& p) {
                                        return twoLineCell(str(p.userstrategyname()));
                                      })},
      {.width = 80, .label = "合约", .cellBuilder = cell([=](const Position& p) {
                                       return twoLineCell(str(p.instrumentname()));
                                     })},
      {.width = 48, .label = "类型", .cellBuilder = cell([=](const Position& p) {
                                       const auto colour = rules::directionColour(p.posidirection());
                                       return textCell(str(rules::directionText(p.posidirection())),
                                                       colour ? std::optional(QColor::fromRgba(*colour)) : std::nullopt,
                                                       Qt::AlignCenter);
                                     })},
      {.width = 80, .label = "可用/总仓", .cellBuilder = cell([](const Position& p) {
                                            return textCell(decimal(p.availableqty(), FigureKind::lots) + "/" +
                                                            decimal(p.totalposition(), FigureKind::lots));
                                          })},
      {.width = 100, .label = "开仓均价", .cellBuilder = cell([](const Position& p) {
                                            return textCell(decimal(p.openavgprice(), FigureKind::price));
                                          })},
      {.width = 100,
       .label = "逐笔盈亏",
       .cellBuilder =
           cell([](const Position& p) { return textCell(decimal(p.tickprofit()), signedColour(p.tickprofit())); }),
       .wikiKey = "blog/148"},
      {.width = 100,
       .label = "盈利价差",
       .cellBuilder = cell(
           [](const Position& p) { return textCell(decimal(p.profitpricediff()), signedColour(p.profitpricediff())); }),
       .wikiKey = "blog/149"},
      {.width = 80,
       .label = "浮盈比例",
       .cellBuilder = cell([](const Position& p) -> QWidget* {
         auto* label = new QLabel(percent(p.profitratio()));
         QFont f = label->font();
         f.setPixelSize(12);
         label->setFont(f);
         QPalette pal = label->palette();
         pal.setColor(QPalette::WindowText, signedColour(p.profitratio()));
         label->setPalette(pal);
         return label;
       }),
       .wikiKey = "blog/150"},
      {.width = 100,
       .label = "保证金",
       .cellBuilder = cell([](const Position& p) { return textCell(decimal(p.marginamt(), FigureKind::holding)); }),
       .wikiKey = "blog/151"},
      {.width = 100,
       .label = "市值",
       .cellBuilder = cell([](const Position& p) { return textCell(decimal(p.marketvalue())); }),
       .wikiKey = "blog/152"},
      {.width = 100,
       .label = "盯市盈亏",
       .cellBuilder =
           cell([](const Position& p) { return textCell(decimal(p.marketprofit()), signedColour(p.marketprofit())); }),
       .wikiKey = "blog/153"},
  };
}

PositionList::PositionList(QWidget* parent) : QWidget(parent), group_(new ScrollGroup(this)) {
  controller_ = Registry::findOrNull<PositionsController>();
  if (!controller_) controller_ = Registry::put(std::make_unique<PositionsController>());
  auto columns = positionColumns();
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  // The header and the grid are made in the list: moved into it after, with their rows, they
  // would have the app's style sheet polish them again.
  auto* header = new DataGridHeader<Position>(group_, columns, PositionRow::kPadding, false, this);
  QFont f = header->font();
  f.setPixelSize(14);
  header->setFont(f);
  layout->addWidget(header);
  grid_ = new DataGrid<Position>(
      {
          .controller = controller_,
          .itemBuilder = [this, columns](const Position* p) -> QWidget* {
            if (!p) {
              // As high as the rows it stands for.
              auto* placeholder = new DataGridItem<Position>(group_, columns, nullptr, PositionRow::kPadding);
              placeholder->setFixedHeight(PositionRow::kRowHeight);
              return placeholder;
            }
            return new PositionRow(controller_, group_, columns, *p);
          },
          .refreshInterval = PositionsController::kReloadMs,
      },
      this);
  layout->addWidget(grid_, 1);
  // Tab brings the header's help marks beyond the right edge into sight, scrolling the whole table;
  // once the focus has gone on elsewhere in the window, the table stands at its start again, with
  // the columns that name each position in sight.
  connect(qApp, &QApplication::focusChanged, this, [this, header](QWidget* old, QWidget* now) {
    if (!old || !now || now->window() != window() || !header->isAncestorOf(old) || header->isAncestorOf(now)) return;
    group_->setOffset(0);
  });
}

PositionRow::PositionRow(PositionsController* controller, ScrollGroup* group,
                         const std::vector<DataGridColumn<Position>>& columns, const Position& position,
                         QWidget* parent)
    : QWidget(parent), controller_(controller), position_(position), bar_(new QWidget(this)) {
  // Small body text for every cell.
  QFont f = font();
  f.setPixelSize(12);
  setFont(f);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  auto* cells = new DataGridItem<Position>(group, columns, &position_, kPadding);
  cells->setFixedHeight(kRowHeight);
  layout->addWidget(cells);
  layout->addWidget(bar_);
  auto* buttons = new QHBoxLayout(bar_);
  buttons->setContentsMargins(8, 0, 8, 4);
  buttons->addStretch(1);
  auto button = [&](const QString& text, std::function<void()> press) {
    auto* b = new QPushButton(text, bar_);
    b->setFlat(true);
    b->setCursor(Qt::PointingHandCursor);
    connect(b, &QPushButton::clicked, this, std::move(press));
    buttons->addWidget(b);
    return b;
  };
  quote_ = button("查看行情", [this] { openQuoteDetail(this, rules::instrumentOf(position_)); });
  // The strategy pages belong to another group: their buttons show once it provides them.
  if (position_.userstrategyid() == 0) {
    if (routes::provided(routes::kStrategyEdit))
      button("添加策略", [this] {
        const auto req = rules::migrateRequest(position_).SerializeAsString();
        if (QWidget* page = routes::build(routes::kStrategyEdit, QByteArray::fromStdString(req))) to(this, page);
      });
  } else if (routes::provided(routes::kStrategyDetail)) {
    button("查看策略", [this] {
      const auto info = rules::strategyOf(position_).SerializeAsString();
      if (QWidget* page = routes::build(routes::kStrategyDetail, QByteArray::fromStdString(info))) to(this, page);
    });
  }
  bar_->hide();
  setCursor(Qt::PointingHandCursor);
  // A tap, Space or Enter picks the row; Tab comes to it after the row above.
  makeTapTarget(this, [this] { controller_->setPosition(position_); });
  watch(
      this, [this] { followSelection(); }, controller_->selectedPosition);
}

QList<QWidget*> PositionRow::buttons() const {
  QList<QWidget*> out;
  if (!selected_) return out;
  for (auto* b : bar_->findChildren<QPushButton*>(Qt::FindDirectChildrenOnly))
    if (!b->isHidden()) out.append(b);
  return out;
}

void PositionRow::followSelection() {
  const auto& picked = controller_->selectedPosition();
  const bool selected = picked && picked->id() == position_.id();
  // Only the rows whose state changed paint again.
  if (selected == selected_) return;
  selected_ = selected;
  showButtons();
  update();
}

void PositionRow::showButtons() {
  // Inside the quote detail page the instrument's quotes are on screen already.
  quote_->setVisible(!insideQuoteDetail(this));
  bool any = false;
  for (auto* b : bar_->findChildren<QPushButton*>()) any = any || !b->isHidden();
  bar_->setVisible(selected_ && any);
}

void PositionRow::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  if (selected_) showButtons();
}

void PositionRow::paintEvent(QPaintEvent*) {
  if (!selected_) return;
  QPainter p(this);
  QColor tint = palette().color(QPalette::Highlight);
  tint.setAlpha(40);
  p.fillRect(rect(), tint);
}

}  // namespace velkan::create_order
