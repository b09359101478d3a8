#pragma once
// The strip over an option's chart: the underlying with its last price and change against the
// previous settlement, polled quietly every 2 seconds while the strip is on screen. The page opens the underlying's own
// page when the strip is tapped.
//
//   auto* strip = new TargetInstrumentInfo(controller->underlying().value());
//   connect(strip, &TargetInstrumentInfo::tapped, page, [=] { ... });
//   ... another option's underlying:  strip->setUnderlying(u);
//
// Made with an empty underlying it keeps the strip's place with its figures "--" and asks for
// nothing until it is given one.

#include <QAbstractButton>
#include <optional>

#include "goproto/quant/quote/quote.pb.h"
#include "goproto/quant/quote_stat/quote_stat.pb.h"

class QLabel;

namespace velkan {

class TargetInstrumentInfo : public QAbstractButton {
  Q_OBJECT
 public:
  explicit TargetInstrumentInfo(const goproto::quant::quote_stat::UnderlyingInstrument& underlying,
                                QWidget* parent = nullptr, int pollMs = 2000);

  // Another underlying drops the bar shown so far (no price under another name) and asks at once.
  void setUnderlying(const goproto::quant::quote_stat::UnderlyingInstrument& underlying);
  const goproto::quant::quote_stat::UnderlyingInstrument& underlying() const { return underlying_; }
  // The underlying's newest bar; none until a reply brought one.
  const std::optional<goproto::quant::quote::BarInfo>& bar() const { return bar_; }

  QLabel* nameLabel() const { return name_; }
  QLabel* priceLabel() const { return price_; }
  QLabel* changeLabel() const { return change_; }

 signals:
  void tapped();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void changeEvent(QEvent* event) override;
  void showEvent(QShowEvent* event) override;

 private:
  void fetch();
  void redraw();

  goproto::quant::quote_stat::UnderlyingInstrument underlying_;
  std::optional<goproto::quant::quote::BarInfo> bar_;
  bool fetched_ = false;
  int generation_ = 0;  // replies for an earlier underlying are dropped
  QLabel* badge_;
  QLabel* name_;
  QLabel* price_;
  QLabel* change_;
  QLabel* chevron_;
};

}  // namespace velkan
