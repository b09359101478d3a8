#pragma once
// The home tab "交易": the trade mode switch in the title bar and, below it, the dashboard of
// the account in use (TradeHome), or, in real mode without a real account, the ways to add
// one. The page keeps the account list fresh each time it is built and the figures fresh while
// it is shown.

#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QSpacerItem>
#include <QStackedWidget>
#include <functional>

#include "framework/page.h"
#include "widgets/focus_ring.h"

namespace velkan {

class TradeHomeController;
class TradeHome;
class StaleMark;
class AccountTypeSwitch;

class TradeHomePage : public Page {
  Q_OBJECT
 public:
  explicit TradeHomePage(QWidget* parent = nullptr);
  TradeHomeController* controller() const { return c_; }
  AccountTypeSwitch* modeSwitch() const { return switch_; }
  // The body shown now: the progress indicator, the add-account buttons or the dashboard.
  QWidget* body() const { return body_->currentWidget(); }
  QWidget* progress() const { return progress_; }
  QWidget* noAccount() const { return noAccount_; }
  TradeHome* dashboard() const { return dashboard_; }
  QPushButton* haveAccountButton() const { return haveAccount_; }
  QPushButton* openAccountButton() const { return openAccount_; }

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  void showBody();
  TradeHomeController* c_;
  AccountTypeSwitch* switch_;
  QWidget* bar_;
  QSpacerItem* leading_;
  QStackedWidget* body_;
  QWidget* progress_;
  QWidget* noAccount_;
  QPushButton* haveAccount_;
  QPushButton* openAccount_;
  TradeHome* dashboard_;
};

// One figure: its label in the hint colour over its value.
class AccountInfoItem : public QWidget {
  Q_OBJECT
 public:
  AccountInfoItem(const QString& label, QWidget* parent = nullptr);
  QLabel* value() const { return value_; }
  // No value yet: a grey bar stands in for it.
  void setValue(const std::optional<QString>& text);
  // The value is the last that arrived before the refreshes failed: greyed.
  void setOld(bool old);

 private:
  QLabel* value_;
  QWidget* placeholder_;
};

// A tile: a white icon in a coloured circle over its title; a tap, Space or Enter opens its page.
class NavItem : public QWidget {
  Q_OBJECT
 public:
  using Glyph = std::function<void(QPainter&)>;
  NavItem(const QString& title, Glyph glyph, QColor light, QColor dark, std::function<void()> onTap,
          QWidget* parent = nullptr);
  QString title() const { return title_; }
  void tap() { onTap_(); }

 protected:
  void paintEvent(QPaintEvent* event) override;
  // Its title clear of the ring of the keyboard's focus along the bottom edge.
  QSize sizeHint() const override { return {72, 76 + kFocusRingWidth}; }

 private:
  QString title_;
  Glyph glyph_;
  QColor light_;
  QColor dark_;
  std::function<void()> onTap_;
};

// A link: its title over its subtitle, and a chevron; a tap, Space or Enter opens its page.
class NavLinkItem : public QWidget {
  Q_OBJECT
 public:
  NavLinkItem(const QString& title, const QString& subtitle, std::function<void()> onTap, QWidget* parent = nullptr);
  QString title() const { return title_; }
  void tap() { onTap_(); }

 private:
  QString title_;
  std::function<void()> onTap_;
};

// The dashboard: the account tile with its figures, the four tiles and the links.
class TradeHome : public QWidget {
  Q_OBJECT
 public:
  explicit TradeHome(TradeHomeController* c, QWidget* parent = nullptr);
  QLabel* accountTitle() const { return title_; }
  QLabel* accountLine() const { return line_; }
  QWidget* accountTile() const { return tile_; }
  AccountInfoItem* figure(const QString& label) const;
  QList<NavItem*> tiles() const { return tiles_; }
  QList<NavLinkItem*> links() const { return links_; }
  // What a tap on the account tile does: the picker, without the mode switch.
  void chooseAccount();

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  void relayout();
  TradeHomeController* c_;
  QWidget* tile_;
  QLabel* title_;
  QLabel* line_;
  QWidget* accountPart_;
  QWidget* actionPart_;
  QList<AccountInfoItem*> figures_;
  StaleMark* staleMark_;
  QList<NavItem*> tiles_;
  QList<NavLinkItem*> links_;
  QWidget* linkGrid_;
  bool wide_ = false;
  bool laidOut_ = false;
};

}  // namespace velkan
