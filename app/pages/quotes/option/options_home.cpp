/*
 * Builds the option board page: it registers an OptionsController and attaches it, then stacks the
 * info strip, the board taking the spare height and the underlyings bar, each sharing the
 * controller. OptionsTab builds that page lazily.
 */
#include "pages/quotes/option/options_home.h"

#include <QVBoxLayout>

namespace velkan::options {

OptionsHome::OptionsHome(QWidget* parent) : Page(parent) {
  setObjectName(QStringLiteral("optionsHome"));
  // A registered controller (an earlier visit, or a test's) is kept; this one is then dropped.
  c_ = Registry::put(std::make_unique<OptionsController>());
  attach(c_);
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  info_ = new OptionInfo(c_);
  quotes_ = new OptionQuotes(c_);
  instruments_ = new InstrumentsBar(c_);
  column->addWidget(info_);
  column->addWidget(quotes_, 1);
  column->addWidget(instruments_);
}

OptionsTab::OptionsTab(QWidget* parent) : QWidget(parent) {
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
}

void OptionsTab::showEvent(QShowEvent* event) {
  // Only the first show builds the page; later shows reuse it.
  if (!home_) {
    home_ = new OptionsHome;
    layout()->addWidget(home_);
  }
  QWidget::showEvent(event);
}

}  // namespace velkan::options
