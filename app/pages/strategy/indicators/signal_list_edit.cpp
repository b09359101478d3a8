#include "pages/strategy/indicators/signal_list_edit.h"

#include <QPushButton>
#include <QVBoxLayout>

namespace velkan::strategy {

SignalListEdit::SignalListEdit(pb::Indicator* indicator, std::span<const gateway::rules::Label> signalTypes,
                               QWidget* parent)
    : QWidget(parent), indicator_(indicator), types_(signalTypes) {
  rows_ = new QVBoxLayout(this);
  add_ = new QPushButton(this);
  rows_->addWidget(add_);
}

void SignalListEdit::add() {}
void SignalListEdit::remove(int) {}
void SignalListEdit::rebuild() {}
QWidget* SignalListEdit::row(int) { return nullptr; }

}  // namespace velkan::strategy
