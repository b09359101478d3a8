#pragma once
// The formula editor: names, code, parameters with default values and the lines to draw, on a
// copy of the formula's definition. Saving stores it as the user's own formula (a new one when
// copying) and reloads the formula list; the back arrow drops the edits.
//
//   to(settingsList, new IndicatorEditPage(formula, /*isCopy*/ true));

#include <QList>
#include <QPushButton>
#include <QToolButton>
#include <QWidget>
#include <functional>

#include "goproto/quant/indicator/indicator.pb.h"

class QVBoxLayout;

namespace velkan {

class CandlestickChartController;
class ModalBar;

class IndicatorEditPage : public QWidget {
  Q_OBJECT
 public:
  IndicatorEditPage(goproto::quant::indicator::KLineFormulaInfo formula, bool isCopy, QWidget* parent = nullptr);

  // The definition being edited.
  goproto::quant::indicator::IndicatorConfig& config() { return config_; }
  bool isCopy() const { return isCopy_; }
  ModalBar* bar() const { return bar_; }
  QToolButton* saveButton() const { return save_; }
  QPushButton* addParamButton() const { return addParam_; }
  QPushButton* addPaintButton() const { return addPaint_; }
  // The delete buttons of the parameter rows and of the line blocks, in order.
  const QList<QToolButton*>& removeParamButtons() const { return removeParams_; }
  const QList<QToolButton*>& removePaintButtons() const { return removePaints_; }

  // Sends the edited formula; on success reloads the formula list and closes the page. Values
  // out of their ranges are refused with a warning. `done` runs when the answer or the failure
  // is in.
  void submit(std::function<void()> done = {});

 private:
  void rebuildParams();
  void rebuildPaints();

  CandlestickChartController& c_;
  goproto::quant::indicator::KLineFormulaInfo formula_;
  bool isCopy_;
  goproto::quant::indicator::IndicatorConfig config_;
  ModalBar* bar_;
  QToolButton* save_;
  QVBoxLayout* params_;
  QVBoxLayout* paints_;
  QList<QWidget*> paramRows_;
  QList<QWidget*> paintRows_;
  QList<QToolButton*> removeParams_;
  QList<QToolButton*> removePaints_;
  QPushButton* addParam_;
  QPushButton* addPaint_;
};

}  // namespace velkan
