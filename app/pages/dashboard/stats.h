#pragma once
// The overview's statistics: a tile per figure of the shown trade mode, six common ones and
// nine more for 模拟盘, drawn as a placeholder until the mode's figures arrive, or saying that
// they could not be loaded when their requests failed.
//
//   auto* stats = new velkan::DashboardStats(controller);   // starts loading both modes

#include <QFrame>
#include <QLabel>
#include <functional>
#include <optional>

#include "pages/dashboard/dashboard_rules.h"
#include "utils/format/format.h"

namespace velkan {

class Skeleton;

class DashboardController;
class TileGridLayout;

// Value colours of the coloured tiles: green below 0, pink from 0.
inline const Swatch kLossSwatch{QColor::fromRgba(0xFF81C784), QColor::fromRgba(0xFF388E3C)};
inline const Swatch kGainSwatch{QColor::fromRgba(0xFFF06292), QColor::fromRgba(0xFFC2185B)};

// One figure: its label above its value. Without a formatter the value is written in the
// decimal format.
class StatItem : public QFrame {
  Q_OBJECT
 public:
  static constexpr int kMaxWidth = 300;
  static constexpr int kHeight = 56;

  StatItem(const QString& label, std::optional<double> value, bool colored, std::function<QString(double)> format = {},
           QWidget* parent = nullptr);
  QString label() const { return label_->text(); }
  QString valueText() const { return value_->text(); }
  // The colour the value is drawn in.
  QColor valueColor() const;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  void restyle();
  QLabel* label_;
  QLabel* value_;
  std::optional<double> number_;
  bool colored_;
};

class DashboardStats : public QWidget {
  Q_OBJECT
 public:
  explicit DashboardStats(DashboardController* controller, QWidget* parent = nullptr);
  QList<StatItem*> tiles() const;
  // True while the shown mode's figures have not arrived; the tiles are then a skeleton, or the
  // failure's text.
  bool loading() const;
  Skeleton* skeleton() const { return skeleton_; }

 private:
  void rebuild();
  DashboardController* controller_;
  QWidget* grid_;
  Skeleton* skeleton_;
  TileGridLayout* layout_;
};

}  // namespace velkan
