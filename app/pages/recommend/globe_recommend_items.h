#pragma once
// The recommendations as chips on the globe. Each chip's content (headline, instrument, price and
// change) is painted off screen into a picture once the globe has been shown, and again only
// when the Close of its instrument changes (a bar that comes or goes counts), so that the globe
// scales and tints ready pictures on every frame.
//
//   auto* chips = new velkan::GlobeRecommendItems(globe);        // the globe gives colours and DPR
//   chips->update(items, bars, stale);                           // on every new list or bar
//   connect(chips, &GlobeRecommendItems::picturesChanged, globe, [=] { globe->setChildren(chips->children()); });

#include <QFont>
#include <QList>
#include <QObject>
#include <QPixmap>
#include <QPointer>
#include <optional>
#include <vector>

#include "globe_view/globe_view.h"
#include "goproto/quant/invest_recommend/invest_recommend.pb.h"
#include "utils/fetch/fetch.h"

namespace velkan {

// What a chip shows and the colours it is drawn in.
struct ChipContent {
  QString label;
  QString instrumentId;
  std::optional<double> close;
  double preSettlementPrice = 0;
  // The bar is the last that arrived, not the market's now: price and change in the hint colour.
  bool old = false;
};
struct ChipStyle {
  QFont font;
  QColor text;
  QColor hint;
};

// The chip's content, 60 pixels high and as wide as its longest line, on a transparent surface
// at `devicePixelRatio`.
QPixmap paintGlobeRecommendItem(const ChipContent& content, const ChipStyle& style, qreal devicePixelRatio);

class GlobeRecommendItems : public QObject {
  Q_OBJECT
 public:
  static constexpr int kContentHeight = 60;
  static constexpr int kShownHeight = 36;

  // `host` (the globe) gives the palette, the font and the device pixel ratio; pictures are made
  // after its first show.
  explicit GlobeRecommendItems(QWidget* host);

  // Takes the recommendations in order with the bar of each one's instrument, `stale` when the
  // bars are the last that arrived; a recommendation keeps its picture (by its ID) until what it shows
  // changes.
  void update(const std::vector<goproto::quant::invest_recommend::InvestRecommendInfoItem>& items,
              const fetch::BarMap& bars, bool stale = false);
  // One globe child per recommendation; a null picture until the first one is made.
  QList<GlobeChild> children() const;
  // How many pictures have been painted so far.
  int renderCount() const { return renders_; }
  // True while pictures wait to be painted after a change.
  bool renderPending() const { return scheduled_; }

 signals:
  void picturesChanged();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  struct Chip {
    std::int64_t id = 0;
    ChipContent content;
    // What the kept picture was painted from, to tell whether it is still right.
    std::optional<ChipContent> painted;
    bool paintedDark = false;
    qreal paintedRatio = 0;
    QPixmap picture;
  };
  void schedule();
  void renderChanged();

  QPointer<QWidget> host_;
  std::vector<Chip> chips_;
  bool started_ = false;
  bool scheduled_ = false;
  int renders_ = 0;
};

}  // namespace velkan
