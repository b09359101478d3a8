#pragma once
// A row of a settings page: its title, and at its end a switch, a value, or a chevron that says
// the row opens something. A row that opens something is a stop of Tab that Enter and Space open
// (tap_target.h); a row with a switch leaves the keys to its switch.

#include <QWidget>
#include <functional>

class QLabel;

namespace velkan {

class Switch;

class SettingRow : public QWidget {
  Q_OBJECT
 public:
  // A row that runs `onTap`, with `trailing` (may be nullptr) before its chevron.
  SettingRow(const QString& title, QWidget* trailing, std::function<void()> onTap, QWidget* parent = nullptr);
  // A row with a switch.
  SettingRow(const QString& title, std::function<void(bool)> onToggle, QWidget* parent = nullptr);

  QString title() const;
  Switch* toggle() const { return switch_; }
  void tap();

 protected:
  void mouseReleaseEvent(QMouseEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void enterEvent(QEnterEvent* event) override;
  void leaveEvent(QEvent* event) override;

 private:
  QLabel* title_;
  Switch* switch_ = nullptr;
  std::function<void()> onTap_;
  bool hover_ = false;
};

}  // namespace velkan
