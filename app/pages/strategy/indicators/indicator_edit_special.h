#pragma once
// The parameter editor of one indicator, by its type: the type's parameter fields, then the
// signal list with the signals the type offers. Types without an editor show nothing.
//
//   auto* params = new IndicatorEditSpecial(&indicator);
//   connect(params, &IndicatorEditSpecial::changed, page, &Page::markEdited);

#include <QWidget>

#include "goproto/quant/strategy/strategy.pb.h"

namespace velkan::strategy {

namespace pb = goproto::quant::strategy;

class SignalListEdit;

class IndicatorEditSpecial : public QWidget {
  Q_OBJECT
 public:
  explicit IndicatorEditSpecial(pb::Indicator* indicator, QWidget* parent = nullptr);
  // The signal list, or nullptr for a type without an editor (MA, EMA).
  SignalListEdit* signalList() const { return signals_; }

 signals:
  void changed();

 private:
  SignalListEdit* signals_ = nullptr;
};

}  // namespace velkan::strategy
