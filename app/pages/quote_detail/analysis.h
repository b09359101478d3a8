#pragma once
// The overview tab of the quote detail page: three judgements of long against short for the
// chart's instrument (the gateway's scores, the chart's indicator verdicts, the top
// institutions' positions) and the institutions' rank lists. A skeleton stands in until the
// scores arrive; every switch of instrument asks again.

#include <QPointer>
#include <QWidget>

#include "goproto/quant/db_model/db_model.pb.h"
#include "pages/quote_detail/analysis_controller.h"
#include "pages/quote_detail/indicator_gauge.h"
#include "pages/quote_detail/pk_bar.h"

class QAbstractButton;
class QButtonGroup;
class QLabel;
class QScrollArea;
class QVBoxLayout;

namespace velkan {

class QuoteChart;
class Skeleton;

// One rank row: rank, institution (its font shrinks to fit), quantity, change.
class PositionItem : public QWidget {
  Q_OBJECT
 public:
  explicit PositionItem(const goproto::quant::db_model::FuturesPositionRankInfo& info, QWidget* parent = nullptr);
  QLabel* changeLabel() const { return change_; }

 private:
  QLabel* change_;
};

// The verdict list behind the gauge: "指标分析", each indicator with its help tip, value and
// verdict; it follows the chart while it is open.
class IndicatorAnalysisDetail : public QWidget {
  Q_OBJECT
 public:
  explicit IndicatorAnalysisDetail(QuoteChart* chart, QWidget* parent = nullptr);
  // The rows' texts: name, value, verdict.
  QList<QStringList> rows() const;

 private:
  void rebuild();
  QPointer<QuoteChart> chart_;
  QVBoxLayout* list_;
  QList<QStringList> rows_;
};

class Analysis : public QWidget {
  Q_OBJECT
 public:
  explicit Analysis(QWidget* parent = nullptr);

  AnalysisController* controller() const { return controller_; }
  Skeleton* skeleton() const { return skeleton_; }
  PKBar* scoreBar() const { return scores_; }
  PKBar* positionBar() const { return positions_; }
  IndicatorAnalysis* gauge() const { return gauge_; }
  Skeleton* gaugeSkeleton() const { return gaugeSkeleton_; }
  QList<QAbstractButton*> rankChoices() const;
  QList<PositionItem*> rankRows() const;
  QLabel* rankEmpty() const { return empty_; }
  QLabel* rankTitle() const { return rankTitle_; }

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  void reload();
  void showScores();
  void showRanks();
  void placeColumns();
  void openDetail();
  void restyle();

  QPointer<AnalysisController> controller_;
  QPointer<QuoteChart> chart_;
  Skeleton* skeleton_;
  QScrollArea* scroll_;
  QWidget* body_;
  QWidget* analysisCard_;
  QWidget* rankCard_;
  PKBar* scores_;
  PKBar* positions_;
  IndicatorAnalysis* gauge_;
  Skeleton* gaugeSkeleton_;
  QButtonGroup* choices_;
  QLabel* rankTitle_;
  QWidget* rankHeader_;
  QVBoxLayout* rankList_;
  QLabel* empty_;
  QList<PositionItem*> rows_;
  bool wide_ = false;
  bool placed_ = false;
};

}  // namespace velkan
