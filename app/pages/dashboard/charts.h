#pragma once
// The overview's profit charts, "每日收益" and "累计收益" of the shown trade mode: side by side on
// a wide window, stacked on a narrow one; a placeholder while the mode's list has not arrived,
// the failure's text when its requests failed.
//
//   auto* charts = new velkan::DashboardCharts(controller);   // starts loading both modes

#include <QChartView>
#include <QWidget>
#include <optional>
#include <vector>

#include "widgets/chart_axes.h"

class QCategoryAxis;
class QLineSeries;

namespace velkan {

class DashboardController;
class Skeleton;
class TileGridLayout;

// A profit record's day as "yyyy-mm-dd": yyyymmdd values are that day, values past them epoch
// times; any other value is no day ("--").
QString dayLabel(std::int64_t tradeDate);

// One chart: a line "收益" over the days in list order, value labels in the compact form.
class ProfitChart : public QWidget {
  Q_OBJECT
 public:
  static constexpr int kHeight = 200;
  struct Point {
    std::int64_t tradeDate;
    double profit;
  };

  explicit ProfitChart(const QString& title, QWidget* parent = nullptr);
  // None while the list is not loaded; `failed`: its load failed, which the chart then says.
  void setPoints(std::optional<std::vector<Point>> points, bool failed = false);
  bool loaded() const { return points_.has_value(); }
  // Covers the chart while its list has not arrived, or says that it could not be loaded.
  Skeleton* skeleton() const { return skeleton_; }

  QChart* chart() const { return view_->chart(); }
  QLineSeries* series() const { return series_; }
  charts::CategoryAxis* dayAxis() const { return dayAxis_; }
  QCategoryAxis* valueAxis() const { return valueAxis_; }
  QString tipText(const QPointF& point) const;

 protected:
  void changeEvent(QEvent* event) override;

 private:
  void restyle();

  QChartView* view_;
  Skeleton* skeleton_;
  QLineSeries* series_;
  charts::CategoryAxis* dayAxis_;
  QCategoryAxis* valueAxis_;
  std::optional<std::vector<Point>> points_;
  QStringList labels_;
};

class DashboardCharts : public QWidget {
  Q_OBJECT
 public:
  explicit DashboardCharts(DashboardController* controller, QWidget* parent = nullptr);
  ProfitChart* daily() const { return daily_; }
  ProfitChart* accumulated() const { return accumulated_; }
  bool sideBySide() const;

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void showEvent(QShowEvent* event) override;

 private:
  void rebuild();
  void arrange();

  DashboardController* controller_;
  TileGridLayout* layout_;
  ProfitChart* daily_;
  ProfitChart* accumulated_;
};

}  // namespace velkan
