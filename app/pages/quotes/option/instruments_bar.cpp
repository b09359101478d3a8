/*
 * Keeps a scrolling strip with one button per underlying in the controller's list, rebuilt
 * whenever that list or the current underlying changes. Each rebuild makes a new strip and hands
 * it to the scroll area, which drops the old strip. The button whose underlying equals the current
 * one, compared field by field, is tonal and has no click handler. The other buttons are flat and
 * switch the controller to their underlying when clicked.
 */
#include "pages/quotes/option/instruments_bar.h"

#include <google/protobuf/util/message_differencer.h>
#include <QHBoxLayout>
#include <QPushButton>

namespace velkan::options {
namespace {

constexpr int kBarHeight = 40;

}  // namespace

InstrumentsBar::InstrumentsBar(OptionsController* controller, QWidget* parent) : QScrollArea(parent), c_(controller) {
  setObjectName(QStringLiteral("optionInstruments"));
  setFrameShape(QFrame::NoFrame);
  setFixedHeight(kBarHeight);
  setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  setWidgetResizable(true);
  if (c_)
    watch(
        this, [this] { rebuild(); }, c_->underlyings, c_->currentUnderlying);
}

void InstrumentsBar::rebuild() {
  if (!c_) return;
  auto* strip = new QWidget;
  auto* row = new QHBoxLayout(strip);
  row->setContentsMargins(8, 2, 8, 2);
  row->setSpacing(8);
  // Emptied first because the old buttons are deleted along with the old strip when setWidget
  // replaces it.
  buttons_.clear();
  for (const pb::UnderlyingInstrument& underlying : c_->underlyings()) {
    auto* button = new QPushButton(QString::fromStdString(underlying.tagname()));
    button->setCursor(Qt::PointingHandCursor);
    if (google::protobuf::util::MessageDifferencer::Equals(underlying, c_->currentUnderlying())) {
      button->setProperty("tonal", true);
    } else {
      button->setFlat(true);
      // Captures its own copy of the underlying and the guarded controller pointer, and checks
      // that pointer again at click time.
      connect(button, &QPushButton::clicked, c_, [c = c_, underlying] {
        if (c) c->setInstrument(underlying);
      });
    }
    buttons_.append(button);
    row->addWidget(button);
  }
  row->addStretch(1);
  setWidget(strip);  // the previous strip goes with its buttons
}

}  // namespace velkan::options
