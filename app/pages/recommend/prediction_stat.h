#pragma once
// The chart "AI 预测历史": per trade date the accuracy, precision and recall of the service's
// predictions, oldest date first. It asks for the last 30 days once, when it is created (again when
// the gateway answers again after that failed).
//
//   column->addWidget(new velkan::PredictionStat);          // asks the gateway itself
//   stat->setEntries(list);                                 // or draws a list it is given

#include <QChartView>
#include <QWidget>
#include <vector>

#include "framework/gateway_return.h"
#include "goproto/quant/db_model/db_model.pb.h"
#include "widgets/chart_axes.h"

class QCategoryAxis;
class QLineSeries;

namespace velkan {

class PredictionStat : public QWidget {
  Q_OBJECT
 public:
  static constexpr int kHeight = 200;
  using Entry = goproto::quant::db_model::AiPredictionStatInfo;

  // `fetch` false draws only what setEntries hands it (tests, previews).
  explicit PredictionStat(QWidget* parent = nullptr, bool fetch = true);

  // Adds the entries to those shown and draws all of them by trade date, oldest first.
  void addEntries(std::vector<Entry> entries);
  const std::vector<Entry>& entries() const { return entries_; }

  QChart* chart() const { return view_->chart(); }
  charts::CategoryAxis* dateAxis() const { return dateAxis_; }
  QCategoryAxis* valueAxis() const { return valueAxis_; }
  // The series of one figure ("准确率", "查准率", "查全率"): one per unbroken run of values.
  QList<QLineSeries*> seriesOf(const QString& name) const;
  // The tooltip a tap on a point of the figure `name` shows.
  QString tipText(const QString& name, const QPointF& point) const;

 protected:
  void changeEvent(QEvent* event) override;

 private:
  void fetch();
  void redraw();
  void restyle();

  std::vector<Entry> entries_;
  QChartView* view_;
  charts::CategoryAxis* dateAxis_;
  QCategoryAxis* valueAxis_;
  QStringList labels_;
  Reloads* reloads_ = new Reloads(this);
};

}  // namespace velkan
