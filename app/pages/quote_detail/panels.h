#pragma once
// The trading and strategy panels of the quote detail page, beside the chart (wide) or in the
// sheet under it (narrow): tabs "交易", "策略", "测试器" and "深度测试" over the panel shown.
// Every panel view of one page follows the quote detail controller's panelTab, so the side pane
// and the sheet always show the same panel. Only the panel shown is built.

#include <QPointer>
#include <QWidget>

class QTabBar;
class QVBoxLayout;

namespace velkan {

class QuoteDetailController;

class Panels : public QWidget {
  Q_OBJECT
 public:
  // When the first panel's view is built: at once, or once the panels have been painted (with the
  // page around them), so that a page opening with them shows before its trading form is made.
  enum class FirstView { now, afterFirstPaint };

  // `index`: the panel to show first; `compact`: the narrow layout.
  explicit Panels(int index, bool compact, QWidget* parent = nullptr, FirstView first = FirstView::now);

  QTabBar* tabBar() const { return tabs_; }
  int currentIndex() const;
  // Moved between the side pane and the sheet when the layout changes: the spacing of the layout.
  void setCompact(bool compact);
  // The view of the panel shown.
  QWidget* currentView() const { return view_; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  void show(int index);

  QPointer<QuoteDetailController> controller_;
  bool compact_;
  QTabBar* tabs_;
  QVBoxLayout* column_;
  QPointer<QWidget> view_;
  QPointer<QWidget> placeholder_;
  int shown_ = -1;
  // Until the first paint: the panel asked for, built then.
  bool waitingForPaint_ = false;
  int wanted_ = -1;
};

}  // namespace velkan
