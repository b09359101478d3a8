/*
 * Builds the variety picker: an app bar over a scrolling column where each exchange in the
 * controller's varieties gets a bold title and a wrapping flow of name buttons. The button equal
 * to the controller's current variety is drawn filled and the others tonal. Clicking any button
 * closes the picker, and a button that was not chosen first hands its variety to setOption. The
 * buttons are kept in buttons_ in build order, which the name lookup searches.
 */
#include "pages/quotes/option/option_select_modal.h"

#include <google/protobuf/util/message_differencer.h>
#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>

#include "framework/page.h"
#include "widgets/app_bar.h"
#include "widgets/flow_layout.h"
#include "widgets/shrink_label.h"

namespace velkan::options {
namespace {

// Each cell is 32 pixels high and between 80 and 160 wide; kSpacing serves as both gaps of the
// flow layout.
constexpr int kCellWidth = 160;
constexpr int kCellHeight = 32;
constexpr int kSpacing = 8;

// The accessible name is the variety name, and button() matches on it later.
QPushButton* varietyButton(const QString& name) {
  auto* button = new QPushButton;
  button->setFixedHeight(kCellHeight);
  button->setMaximumWidth(kCellWidth);
  button->setMinimumWidth(kCellWidth / 2);
  button->setCursor(Qt::PointingHandCursor);
  button->setAccessibleName(name);
  // The name on one line, shrinking down to 8 pixels.
  auto* label = new ShrinkLabel(name, 14, button);
  label->setMinimumPixelSize(8);
  label->setAlignment(Qt::AlignCenter);
  // Clicks pass through the label, so the whole cell responds as the button.
  label->setAttribute(Qt::WA_TransparentForMouseEvents);
  auto* inside = new QVBoxLayout(button);
  inside->setContentsMargins(8, 0, 8, 0);
  inside->addWidget(label);
  return button;
}

}  // namespace

OptionSelectModal::OptionSelectModal(OptionsController* controller, QWidget* parent) : QWidget(parent), c_(controller) {
  setObjectName(QStringLiteral("optionSelectModal"));
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  column->addWidget(new AppBar(QStringLiteral("选择期权品种")));
  auto* scroller = new QScrollArea;
  scroller->setFrameShape(QFrame::NoFrame);
  scroller->setWidgetResizable(true);
  scroller->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  auto* list = new QWidget;
  auto* groups = new QVBoxLayout(list);
  groups->setContentsMargins(16, 8, 16, 16);
  groups->setSpacing(8);
  // Without a controller only the app bar and an empty scroll area are shown.
  if (c_) {
    for (const auto& [exchange, varieties] : c_->varieties()) {
      auto* title = new QLabel(QString::fromStdString(exchange));
      QFont f = title->font();
      f.setPixelSize(16);
      f.setWeight(QFont::DemiBold);
      title->setFont(f);
      groups->addWidget(title);
      auto* grid = new QWidget;
      auto* flow = new FlowLayout(grid, kSpacing, kSpacing);
      for (const db::InstrumentVarietyInfo& variety : varieties) {
        auto* button = varietyButton(QString::fromStdString(variety.varietyname()));
        // Every field is compared, so a variety counts as chosen only when it equals the current
        // one in full.
        const bool chosen = google::protobuf::util::MessageDifferencer::Equals(variety, c_->currentVariety());
        if (chosen) {
          button->setDefault(true);  // filled
        } else {
          button->setProperty("tonal", true);
        }
        // The variety is captured as a copy, and `chosen` is fixed when the picker is built.
        connect(button, &QPushButton::clicked, this, [this, variety, chosen] {
          if (!chosen && c_) c_->setOption(variety);
          pop(this);
        });
        flow->addWidget(button);
        buttons_.append(button);
      }
      groups->addWidget(grid);
    }
  }
  // Keeps the groups packed at the top when they do not fill the height.
  groups->addStretch(1);
  scroller->setWidget(list);
  column->addWidget(scroller, 1);
}

// Returns the first button with that name, so among duplicate names the earliest wins; returns
// nullptr when no button matches.
QPushButton* OptionSelectModal::button(const QString& varietyName) const {
  for (QPushButton* b : buttons_)
    if (b->accessibleName() == varietyName) return b;
  return nullptr;
}

}  // namespace velkan::options
