/*
 * A picker holding an optional instrument, shown by its name in a read-only field. A tap on the
 * field opens a modal grid of favourites, and the search button opens the quotes search. Both
 * results go through take(), which shows the choice and then calls the onChanged callback.
 * setValue follows a value set elsewhere without calling back. FavoriteInstrumentSelect builds its
 * cells from the quotes controller's portfolio list and closes with a map of exchange, id and
 * name.
 */
#include "pages/create_order/instrument_select.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include "pages/quotes/quotes_controller.h"
#include "pages/quotes/quotes_search.h"
#include "widgets/app_bar.h"
#include "widgets/notify.h"
#include "widgets/tap_target.h"

namespace velkan {

InstrumentSelect::InstrumentSelect(std::optional<Code> value, std::function<void(const Code&)> onChanged, QString label,
                                   QWidget* parent)
    : QWidget(parent), onChanged_(std::move(onChanged)) {
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(4);
  auto* column = new QVBoxLayout;
  column->setSpacing(2);
  // The label stands above the field; the placeholder is set only when there is no label.
  if (!label.isEmpty()) column->addWidget(new QLabel(label));
  field_ = new QLineEdit;
  field_->setObjectName(QStringLiteral("instrumentField"));
  field_->setReadOnly(true);
  field_->setCursor(Qt::PointingHandCursor);
  if (label.isEmpty()) field_->setPlaceholderText(QStringLiteral("请选择合约"));
  makeTapTarget(field_, [this] { openFavorites(); });
  column->addWidget(field_);
  row->addLayout(column, 1);
  search_ = new QToolButton;
  search_->setObjectName(QStringLiteral("instrumentSearch"));
  search_->setText(QStringLiteral("搜索"));
  search_->setAutoRaise(true);
  // On the highlight colour, so its text takes the colour made for it: the button text colour is
  // dark on the light theme's deep blue and light on the dark theme's pale one.
  search_->setStyleSheet(QStringLiteral(
      "QToolButton { background: palette(highlight); color: palette(highlighted-text); border-radius: 4px; }"));
  row->addWidget(search_, 0, Qt::AlignBottom);
  connect(search_, &QToolButton::clicked, this, &InstrumentSelect::openSearch);
  // The initial value goes through show() only, so onChanged is not called for it.
  show(value);
}

void InstrumentSelect::show(const std::optional<Code>& code) {
  // held_ is what setValue compares against and what the favourites open on; a null code empties
  // the field's text.
  held_ = code;
  field_->setText(code ? QString::fromStdString(code->instrumentname()) : QString());
}

void InstrumentSelect::setValue(const std::optional<Code>& value) {
  // A null value is ignored, so a parent losing its instrument leaves the held one on screen.
  if (!value) return;
  // Only the instrument id is compared: a value with the held id but another name or exchange is
  // not shown.
  if (!held_ || held_->instrumentid() != value->instrumentid()) show(value);
}

void InstrumentSelect::take(const std::optional<Code>& chosen) {
  // A null result or an empty id is dropped, with no callback. When a choice is taken, onChanged
  // runs after show(), so held() already returns the new instrument inside the callback.
  if (!chosen || chosen->instrumentid().empty()) return;
  show(chosen);
  if (onChanged_) onChanged_(*chosen);
}

void InstrumentSelect::openFavorites() {
  auto* favourites = new FavoriteInstrumentSelect;
  auto chosen = showModal(favourites);
  // The list opens on the held instrument, as every picker on its value (on the first name while
  // it holds none of them): the keys go on from there.
  QPushButton* current = favourites->cells().value(0);
  for (int i = 0; held_ && i < favourites->cells().size(); ++i)
    if (favourites->instrumentAt(i) == held_->instrumentid()) current = favourites->cells()[i];
  if (current) current->setFocus(Qt::OtherFocusReason);
  chosen.then(this, [this](const QVariant& result) {
    // An empty map, the back button's result, changes nothing. The product class is left unset in
    // the code that is built.
    if (!result.canConvert<QVariantMap>() || result.toMap().isEmpty()) return;
    const QVariantMap m = result.toMap();
    Code code;
    code.set_exchangeid(m.value(QStringLiteral("ExchangeID")).toString().toStdString());
    code.set_instrumentid(m.value(QStringLiteral("InstrumentID")).toString().toStdString());
    code.set_instrumentname(m.value(QStringLiteral("InstrumentName")).toString().toStdString());
    take(code);
  });
}

void InstrumentSelect::openSearch() {
  // The QPointer drops a result that arrives after this picker has been deleted.
  showQuotesSearch(this, true, [self = QPointer<InstrumentSelect>(this)](const std::optional<Code>& chosen) {
    if (self) self->take(chosen);
  });
}

FavoriteInstrumentSelect::FavoriteInstrumentSelect(QWidget* parent) : Page(parent) {
  setObjectName(QStringLiteral("favoriteInstrumentSelect"));
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->addWidget(new AppBar(QStringLiteral("自选合约")));
  auto* scroll = new QScrollArea;
  scroll->setWidgetResizable(true);
  scroll->setFrameShape(QFrame::NoFrame);
  auto* body = new QWidget;
  auto* grid = new QGridLayout(body);
  grid->setAlignment(Qt::AlignTop | Qt::AlignLeft);
  constexpr int kColumns = 3;
  int i = 0;
  // Without the quotes controller or its portfolio data, the grid is left empty.
  if (auto* store = Registry::findOrNull<QuotesController>(); store && store->portfolioData) {
    for (const auto& f : store->portfolioData->infolist()) {
      auto* cell = new QPushButton(QString::fromStdString(f.instrumentname()));
      cell->setMaximumWidth(200);
      cell->setFixedHeight(42);
      const QVariantMap chosen{{QStringLiteral("ExchangeID"), QString::fromStdString(f.exchangeid())},
                               {QStringLiteral("InstrumentID"), QString::fromStdString(f.instrumentid())},
                               {QStringLiteral("InstrumentName"), QString::fromStdString(f.instrumentname())}};
      connect(cell, &QPushButton::clicked, this, [this, chosen] { pop(this, chosen); });
      // Cells fill row by row, three to a row: the fifth favourite (i = 4) goes to row 1, column
      // 1.
      grid->addWidget(cell, i / kColumns, i % kColumns);
      cells_ << cell;
      // ids_ grows in step with cells_, so instrumentAt(i) names the instrument of cells()[i].
      ids_.push_back(f.instrumentid());
      ++i;
    }
  }
  scroll->setWidget(body);
  column->addWidget(scroll, 1);
}

}  // namespace velkan
