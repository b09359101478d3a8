#pragma once
// The recommendations tab: the latest long/short calls as chips on a turning globe and as
// cards with their shares, both with the live change of each instrument; for the configured
// account also the AI accuracy figures and the prediction history. Every chip and card opens
// its instrument's quote page.
//
//   tab = new RootNestedNavigator(new RecommendPage);   // registers (or finds) its controllers

#include <QLabel>
#include <QList>
#include <QPointer>
#include <QScrollArea>

#include "framework/page.h"
#include "pages/recommend/recommend_controller.h"

namespace velkan {

class GlobeView;
class LoadFailure;
class GlobeRecommendItems;
class RecommendListItem;
class AiGeneralStatItem;
class PredictionStat;
class StaleMark;
class TileGridLayout;

class RecommendPage : public Page {
  Q_OBJECT
 public:
  static constexpr int kMargin = 16;
  static constexpr int kMaxGlobeSide = 500;

  explicit RecommendPage(QWidget* parent = nullptr);

  RecommendController* controller() const { return c_; }
  GlobeView* globe() const { return globe_; }
  GlobeRecommendItems* chips() const { return chips_; }
  QList<RecommendListItem*> cards() const;
  // The AI sections; empty for every account but the configured one.
  QList<AiGeneralStatItem*> accuracyItems() const;
  PredictionStat* predictionStat() const { return prediction_; }
  QScrollArea* scrollArea() const { return scroll_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void openItem(int index);
  void rebuildCards();
  void showCardsState();
  void updateBars();
  void rebuildAccuracy();
  void fitGlobe();

  RecommendController* c_;
  QScrollArea* scroll_;
  QWidget* globeBox_;
  GlobeView* globe_;
  GlobeRecommendItems* chips_;
  QWidget* accuracy_ = nullptr;
  StaleMark* stale_;
  QWidget* cardGrid_;
  TileGridLayout* cardLayout_;
  QWidget* cardsLoading_;
  QLabel* noCards_;
  LoadFailure* cardsFailed_;
  PredictionStat* prediction_ = nullptr;
};

}  // namespace velkan
