#pragma once
// The formula list "指标设置" inside the chart settings sheet: the main-pane formulas, then the
// sub-pane ones. A row opens the formula's configuration page; its buttons open the formula
// editor, to edit a user formula or to copy any formula.
//
//   to(settingsSheet, new IndicatorsSetting);   // needs a registered CandlestickChartController

#include <QLabel>
#include <QList>
#include <QToolButton>
#include <QWidget>

#include "goproto/quant/indicator/indicator.pb.h"

class QVBoxLayout;

namespace velkan {

class CandlestickChartController;
class ModalBar;

class IndicatorItem : public QWidget {
  Q_OBJECT
 public:
  explicit IndicatorItem(goproto::quant::indicator::KLineFormulaInfo formula, QWidget* parent = nullptr);
  const goproto::quant::indicator::KLineFormulaInfo& formula() const { return formula_; }
  QLabel* title() const { return title_; }
  // Only for the user's own formulas; nullptr otherwise.
  QToolButton* editButton() const { return edit_; }
  QToolButton* copyButton() const { return copy_; }
  // Opens the configuration page, as a tap, Return or Space on the row does.
  void open();

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  goproto::quant::indicator::KLineFormulaInfo formula_;
  QLabel* title_;
  QToolButton* edit_ = nullptr;
  QToolButton* copy_;
};

class IndicatorsSetting : public QWidget {
  Q_OBJECT
 public:
  explicit IndicatorsSetting(QWidget* parent = nullptr);
  ModalBar* bar() const { return bar_; }
  // The main-pane rows, then the sub-pane rows.
  const QList<IndicatorItem*>& items() const { return items_; }

 private:
  void rebuild();
  CandlestickChartController& c_;
  ModalBar* bar_;
  QVBoxLayout* list_;
  QList<QWidget*> rows_;
  QList<IndicatorItem*> items_;
};

}  // namespace velkan
