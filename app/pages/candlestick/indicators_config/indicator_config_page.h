#pragma once
// One formula's settings for this user: parameter values, and for each plain line whether it is
// drawn, its width and its colour. The page edits a copy of the user's entry (or of the
// formula's defaults); saving puts it into the chart configuration under the formula's ID and
// stores it, the back arrow drops it.
//
//   to(settingsList, new IndicatorConfigPage(formula));   // needs a registered CandlestickChartController

#include <QCheckBox>
#include <QList>
#include <QToolButton>
#include <QWidget>

#include "goproto/quant/indicator/indicator.pb.h"

namespace velkan {

class CandlestickChartController;
class ColorSelect;
class ModalBar;
class NumberInput2;

class IndicatorConfigPage : public QWidget {
  Q_OBJECT
 public:
  explicit IndicatorConfigPage(goproto::quant::indicator::KLineFormulaInfo formula, QWidget* parent = nullptr);

  // The entry being edited (not yet in the chart configuration).
  const goproto::quant::indicator::IndicatorUserConfigItem& config() const { return config_; }
  ModalBar* bar() const { return bar_; }
  QToolButton* saveButton() const { return save_; }
  // One input per parameter of the formula, in order.
  const QList<NumberInput2*>& paramInputs() const { return params_; }
  // Per plain line (paint without a Type), in order: its switch, width and colour.
  struct PaintRow {
    int index;  // in config().paint()
    QCheckBox* enable;
    NumberInput2* width;
    ColorSelect* color;
  };
  const QList<PaintRow>& paintRows() const { return paints_; }

  void save();

 private:
  CandlestickChartController& c_;
  goproto::quant::indicator::KLineFormulaInfo formula_;
  goproto::quant::indicator::IndicatorUserConfigItem config_;
  ModalBar* bar_;
  QToolButton* save_;
  QList<NumberInput2*> params_;
  QList<PaintRow> paints_;
};

}  // namespace velkan
