#pragma once
// The chart's settings sheet: the way to the indicator settings and the switch for the order
// marks ("买卖点显示").
//
//   showModal(new NestedNavigator(new CandlestickSettings));

#include <QCheckBox>
#include <QPushButton>
#include <QWidget>
#include <functional>

namespace velkan {

class CandlestickChartController;

class CandlestickSettings : public QWidget {
  Q_OBJECT
 public:
  // The indicator settings page, supplied by the indicator configuration pages; the row stays
  // disabled while none is.
  using PageFactory = std::function<QWidget*()>;
  static void setIndicatorsSettingPage(PageFactory factory);

  explicit CandlestickSettings(QWidget* parent = nullptr);
  QPushButton* indicatorsRow() const { return indicators_; }
  QCheckBox* tradePointsSwitch() const { return tradePoints_; }

 private:
  CandlestickChartController& c_;
  QPushButton* indicators_;
  QCheckBox* tradePoints_;
};

}  // namespace velkan
