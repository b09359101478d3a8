#pragma once
// A two-sided bar of long against short: "多 75.0%" on the left, "空 25.0%" on the right and
// under them an 8 px bar split in the ratio of the rounded shares; an empty track while the
// shares are not known.
//
//   auto* bar = new PKBar;
//   bar->setValues(rsp.airecommendinfo().longscore(), rsp.airecommendinfo().shortscore());

#include <QWidget>
#include <utility>

#include "pages/quote_detail/analysis_rules.h"

class QLabel;

namespace velkan {

class PKBar : public QWidget {
  Q_OBJECT
 public:
  explicit PKBar(QWidget* parent = nullptr);
  // A value that cannot be true leaves the shares unknown, as setUnknown does.
  void setValues(double longValue, double shortValue);
  // Neither share is known (the scores could not be loaded, or cannot be true): "多 --" and
  // "空 --" over an empty track, never an even split; shares() then holds no share (NaN) and no
  // part.
  void setUnknown();
  const PkShares& shares() const { return shares_; }
  QLabel* longLabel() const { return long_; }
  QLabel* shortLabel() const { return short_; }
  // The drawn lengths of the long and the short part in pixels (0 for a part not drawn).
  std::pair<double, double> partLengths() const;

 private:
  class Strip;
  PkShares shares_;
  QLabel* long_;
  QLabel* short_;
  Strip* strip_;
};

}  // namespace velkan
