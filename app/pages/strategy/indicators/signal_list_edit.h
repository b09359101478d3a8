#pragma once
// The signals of one indicator: a row per signal (its value and comparison, or a formula for
// K-line formula indicators) and an add button; edits go straight into the indicator.
//
//   auto* signals = new SignalListEdit(&indicator, rules::strategy::signalsOffered(indicator.type()));
//   connect(signals, &SignalListEdit::changed, form, &Form::markEdited);

#include <QWidget>
#include <span>

#include "goproto/quant/strategy/strategy.pb.h"
#include "utils/message_rules/labels.h"

class QPushButton;
class QVBoxLayout;

namespace velkan::strategy {

namespace pb = goproto::quant::strategy;

class SignalListEdit : public QWidget {
  Q_OBJECT
 public:
  // A list takes at most this many signals through the editor.
  static constexpr int kMaxSignals = 10;

  // `signalTypes`: the signals the indicator offers, in the order of the choice; the first is
  // the one a new row starts with. Both the indicator and the table outlive the editor.
  SignalListEdit(pb::Indicator* indicator, std::span<const gateway::rules::Label> signalTypes,
                 QWidget* parent = nullptr);

  QPushButton* addButton() const { return add_; }
  // Appends a signal unless kMaxSignals are listed (then nothing happens, by design silently).
  void add();
  // Removes the signal at `index` at once.
  void remove(int index);

 signals:
  // After every edit of the signal list or of a signal.
  void changed();

 private:
  void rebuild();
  QWidget* row(int index);

  pb::Indicator* indicator_;
  std::span<const gateway::rules::Label> types_;
  QPushButton* add_;
  QVBoxLayout* rows_;
};

}  // namespace velkan::strategy
