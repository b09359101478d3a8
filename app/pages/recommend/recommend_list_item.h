#pragma once
// One recommendation card: the headline with the live change, the instrument, the long/short
// bar with its shares and the update time. A tap, or Return, Enter or Space while it has the
// keyboard's focus, asks for the instrument's quote page.
//
//   auto* card = new velkan::RecommendListItem(item);
//   card->setBar(bars.contains(id) ? &bars.at(id) : nullptr);
//   connect(card, &velkan::RecommendListItem::tapped, page, [=] { open(item); });

#include <QLabel>
#include <QWidget>

#include "goproto/quant/invest_recommend/invest_recommend.pb.h"
#include "goproto/quant/quote/quote.pb.h"
#include "pages/recommend/recommend_rules.h"

namespace velkan {

// Two bars side by side, 8 high: the long one in the rise colour rounded on its left end, the
// short one in the fall colour rounded on its right end, sharing the width by their weights.
class ShareBar : public QWidget {
  Q_OBJECT
 public:
  explicit ShareBar(recommend::BarWeights weights, QWidget* parent = nullptr);
  recommend::BarWeights weights() const { return weights_; }
  // The width of the long part in a bar `width` wide.
  int longWidth(int width) const;
  QSize sizeHint() const override { return {100, 8}; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  recommend::BarWeights weights_;
};

class RecommendListItem : public QWidget {
  Q_OBJECT
 public:
  static constexpr int kMaxWidth = 600;
  static constexpr int kHeight = 114;

  explicit RecommendListItem(const goproto::quant::invest_recommend::InvestRecommendInfoItem& item,
                             QWidget* parent = nullptr);
  // The newest bar of the instrument, or none; the change text shows only with a bar.
  void setBar(const goproto::quant::quote::BarInfo* bar);
  // The bar is the last that arrived, not the market's now: its change is drawn as old.
  void setOld(bool old);

  const goproto::quant::db_model::InvestRecommendInfo& info() const { return info_; }
  recommend::CardShares shares() const { return shares_; }
  QLabel* changeLabel() const { return change_; }

 signals:
  void tapped();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  void restyle();

  goproto::quant::db_model::InvestRecommendInfo info_;
  recommend::CardShares shares_;
  std::optional<goproto::quant::quote::BarInfo> bar_;
  QLabel* title_;
  QLabel* change_;
  QLabel* instrument_;
  QLabel* longText_;
  QLabel* shortText_;
  QLabel* time_;
};

}  // namespace velkan
