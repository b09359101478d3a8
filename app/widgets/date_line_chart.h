#pragma once
// A chart of values by trade date: the x-axis is the points' index, labelled with their dates
// as yyyyMMdd; lines and columns may share it, columns usually on a second y-axis. A tap on a
// point shows its series and value and hands the point's date to `onTapDate`.
//
//   DateLineChart chart("每日收益率", {{.name = "收益率"}});
//   chart.setPrimaryLabelFormat("%.2f%%");
//   chart.setData(dates, {yields});           // one list per series, as long as the dates
//   chart.onTapDate = [](qint64 date) { ... };
//
// A value that is not finite is not known: a line leaves a gap there (no point, no 0) and a
// column stands nowhere; a day known alone between gaps is drawn as a dot. A date that is no
// yyyyMMdd day is not written as a date. Filling replaces every series at once, so a reply of
// thousands of points costs one redraw per series (and per gap).

#include <QChartView>
#include <QString>
#include <functional>
#include <optional>
#include <span>
#include <vector>

class QBarSet;
class QLineSeries;
class QValueAxis;
class QCategoryAxis;

namespace velkan {

class DateLineChart : public QChartView {
  Q_OBJECT
 public:
  static constexpr int kHeight = 200;
  // Dates written under the axis at most; fewer when a narrow plot would cut them short.
  static constexpr int kDateLabels = 5;

  enum class Kind { Line, Columns };
  struct SeriesSpec {
    QString name;
    Kind kind = Kind::Line;
    bool secondaryAxis = false;
  };

  DateLineChart(const QString& title, std::vector<SeriesSpec> series, QWidget* parent = nullptr);

  // printf-style formats of the y-axes' labels ("%.2f%%").
  void setPrimaryLabelFormat(const QString& format);
  void setSecondaryLabelFormat(const QString& format);
  // Labels in the Chinese locale's grouped decimal form (12,345).
  void setGroupedLabels();
  void setLegendShown(bool shown);

  // One list of values per series, each as long as `dates` (a shorter list leaves the rest
  // unknown).
  void setData(std::vector<qint64> dates, const std::vector<std::vector<double>>& values);
  // The same fill point by point: only for measuring what one replace saves.
  void setDataPointByPoint(std::vector<qint64> dates, const std::vector<std::vector<double>>& values);

  // Called with the tapped point's date; without it a tap only shows the tooltip.
  std::function<void(qint64)> onTapDate;

  // The date of the point nearest to the x value `x` (an index), none off the data.
  static std::optional<qint64> dateAt(std::span<const qint64> dates, double x);

  const std::vector<qint64>& dates() const { return dates_; }
  int seriesCount() const { return int(specs_.size()); }
  QString seriesName(int series) const;
  // The drawn values of one series, one per date: NaN where nothing is drawn.
  std::vector<double> values(int series) const;
  QValueAxis* primaryAxis() const { return primary_; }
  QValueAxis* secondaryAxis() const { return secondary_; }
  QCategoryAxis* dateAxis() const { return dateAxis_; }
  // A tap on point `index` of series `series`, as the chart's own click reports it.
  void tapPoint(int series, int index);

 protected:
  void changeEvent(QEvent* event) override;

 private:
  // Titles, labels and lines in the app's palette of the moment.
  void restyle();
  void fill(std::vector<qint64> dates, const std::vector<std::vector<double>>& values, bool pointByPoint);
  // The line of run n + 1 of series `s` (the first run is its own line), made when first needed:
  // in the first line's colour, with no name of its own in the legend.
  QLineSeries* extraPiece(int s, std::size_t n);
  void fitAxes();
  void labelDates();
  int datesThatFit() const;
  void tapped(int series, double x);

  std::vector<SeriesSpec> specs_;
  // Per series: the line of its first run of known values (nullptr for column series), the lines
  // of the runs after it, and its columns (nullptr for line series).
  std::vector<QLineSeries*> lines_;
  std::vector<std::vector<QLineSeries*>> pieces_;
  std::vector<QBarSet*> bars_;
  std::vector<qint64> dates_;
  // The values as given, per series: the tooltip of a day without a number says so.
  std::vector<std::vector<double>> given_;
  QCategoryAxis* dateAxis_ = nullptr;
  QValueAxis* primary_ = nullptr;
  QValueAxis* secondary_ = nullptr;
  double labelledWidth_ = 0;  // the plot width the dates were placed for
};

}  // namespace velkan
