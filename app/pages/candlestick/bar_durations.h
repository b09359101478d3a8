#pragma once
// What the chart shows, chosen under the quote header: minute mode, the favourite bar
// durations, the sheet of the other durations with the favourites' settings, and the switch
// between candles and a line. All of it lives in the registered page controller.
//
//   column->addWidget(new BarDurations);   // needs a registered CandlestickChartController

#include <QLabel>
#include <QList>
#include <QPushButton>
#include <QToolButton>
#include <QWidget>

#include "pages/candlestick/cell_grid.h"
#include "pages/candlestick/modal_bar.h"
#include "pages/candlestick/scrolling_strip.h"

namespace velkan {

class CandlestickChartController;

inline constexpr int kMaxFavoriteDurations = 5;

// Chooses a duration from the bar or the sheet: loads it and leaves minute mode.
void chooseBarDuration(CandlestickChartController& controller, int seconds);

// Buttons in cells at most 100 wide and 32 high, 10 apart both ways.
class ButtonGrid : public CellGrid {
  Q_OBJECT
 public:
  explicit ButtonGrid(QWidget* parent = nullptr) : CellGrid({100, 32, 10, 10}, parent) {}
  // Replaces the buttons.
  void setButtons(const QList<QPushButton*>& buttons);
  const QList<QPushButton*>& buttons() const { return buttons_; }

 private:
  QList<QPushButton*> buttons_;
};

// A grid button: filled for the chosen entries, tonal for the others ("filled" property).
QPushButton* durationButton(const QString& label, bool filled);

class BarDurations : public QWidget {
  Q_OBJECT
 public:
  static constexpr int kHeight = 24;
  explicit BarDurations(QWidget* parent = nullptr);
  // "分时" first, then the favourites.
  const QList<QLabel*>& items() const { return items_; }
  QToolButton* moreButton() const { return more_; }
  QToolButton* chartTypeButton() const { return chartType_; }

 protected:
  void paintEvent(QPaintEvent* event) override;
  // A theme change builds the row again in its colours.
  void changeEvent(QEvent* event) override;

 private:
  void rebuild();
  CandlestickChartController& c_;
  ScrollingStrip strip_;
  QList<QLabel*> items_;
  QToolButton* more_;
  QToolButton* chartType_;
};

// The durations that are not favourites; the current one is filled and does nothing.
class MoreBarDurations : public QWidget {
  Q_OBJECT
 public:
  explicit MoreBarDurations(QWidget* parent = nullptr);
  ButtonGrid* grid() const { return grid_; }
  QPushButton* settingsButton() const { return settings_; }

 private:
  void rebuild();
  CandlestickChartController& c_;
  ButtonGrid* grid_;
  QPushButton* settings_;
};

// All durations: a favourite (filled) is removed on a tap, another one added while fewer than
// five are chosen.
class BarDurationsSetting : public QWidget {
  Q_OBJECT
 public:
  explicit BarDurationsSetting(QWidget* parent = nullptr);
  ModalBar* bar() const { return bar_; }
  ButtonGrid* grid() const { return grid_; }

 private:
  void rebuild();
  CandlestickChartController& c_;
  ModalBar* bar_;
  ButtonGrid* grid_;
};

}  // namespace velkan
