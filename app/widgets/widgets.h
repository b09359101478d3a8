#pragma once
// Small shared widgets: Tag, Tip, WikiTip, Loading, DraggableSheet, ExpansionTile.
//
//   row->addWidget(new velkan::Tag("主连"));
//   row->addWidget(new velkan::Tip("说明文字"));
//   button->setText({}); layout->addWidget(new velkan::Loading);     // while a request runs
//   auto* sheet = new velkan::DraggableSheet(content, pageArea);      // anchored at the bottom
//   auto* tile = new velkan::ExpansionTile(title, [] { return QList<QWidget*>{...}; }, "page/key");

#include <QColor>
#include <QFrame>
#include <QLabel>
#include <QList>
#include <QMargins>
#include <QPointer>
#include <QToolButton>
#include <QWidget>
#include <functional>
#include <optional>

class QVariantAnimation;
class QVBoxLayout;

namespace velkan {

// The bar at the top of a page: a back button while the page can be popped, and the title.
class AppBar : public QWidget {
  Q_OBJECT
 public:
  explicit AppBar(const QString& title, QWidget* parent = nullptr);
  QLabel* titleLabel() const { return title_; }

 protected:
  void showEvent(QShowEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

 private:
  QToolButton* back_;
  QLabel* title_;
};

// A small text label in a rounded, bordered box.
class Tag : public QLabel {
  Q_OBJECT
 public:
  explicit Tag(const QString& text, QWidget* parent = nullptr);

 protected:
  void changeEvent(QEvent* event) override;

 private:
  void restyle();
};

// An information icon that shows `message` as a tooltip when tapped.
class Tip : public QToolButton {
  Q_OBJECT
 public:
  explicit Tip(const QString& message, QMargins padding = {}, QWidget* parent = nullptr);
  const QString& message() const { return message_; }
  // Shows the tooltip as a tap does.
  void showTip();

 protected:
  void changeEvent(QEvent* event) override;

 private:
  QString message_;
};

// The help wiki: its base address and the topic URL (base + "#/" + topic).
QString wikiBaseUrl();
void setWikiBaseUrl(const QString& base);
QString wikiUrl(const QString& topic);
// Opens the help wiki at `topic` in its own window; false when it could not be opened.
bool showWikiTip(const QString& topic);

// A help icon that opens the help wiki at a topic.
class WikiTip : public QToolButton {
  Q_OBJECT
 public:
  explicit WikiTip(const QString& wikiKey, QWidget* parent = nullptr);
  const QString& wikiKey() const { return key_; }

 protected:
  void changeEvent(QEvent* event) override;

 private:
  QString key_;
};

// A 16 by 16 circular progress spinner, shown in buttons while their action runs.
class Loading : public QWidget {
  Q_OBJECT
 public:
  explicit Loading(QWidget* parent = nullptr);
  QSize sizeHint() const override { return {16, 16}; }
  // The colour it is drawn in.
  QColor color() const;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;
  void timerEvent(QTimerEvent* event) override;

 private:
  int angle_ = 0;
  int timer_ = 0;
};

// A sheet anchored at the bottom of `area` that the user drags to any height; 56 pixels of it
// always stay visible. It starts at half of the area's height.
class DraggableSheet : public QFrame {
  Q_OBJECT
 public:
  DraggableSheet(QWidget* child, QWidget* area);
  double size() const { return size_; }
  double minSize() const { return minSize_; }
  // A vertical drag by `dy` pixels (positive is down).
  void dragBy(double dy);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

 private:
  void relayout();
  QWidget* area_;
  double size_ = 0.5;
  double minSize_ = 0.25;
  int lastHeight_ = 0;
  double lastY_ = 0;
};

// A header row that shows or hides its children; the children are built only while expanded.
// `storageKey` keeps the expanded state in the storage of the page that holds the tile, so a
// tile rebuilt on that page (scrolled out and back) opens as it was left; a new page (after a
// logout, say) starts from `initiallyExpanded`.
class ExpansionTile : public QWidget {
  Q_OBJECT
 public:
  using Builder = std::function<QList<QWidget*>()>;
  ExpansionTile(QWidget* title, Builder children, const QString& storageKey = {}, bool initiallyExpanded = false,
                std::optional<QColor> headerColor = {}, std::optional<QColor> iconColor = {},
                QWidget* parent = nullptr);
  bool isExpanded() const { return expanded_; }
  void toggle();
  // True while children exist (built).
  bool childrenBuilt() const { return body_ != nullptr; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void changeEvent(QEvent* event) override;
  void showEvent(QShowEvent* event) override;

 private:
  // Takes the state saved on the page, once the tile is on one.
  void restoreSavedState();
  void build();
  void drop();
  void apply(double t);
  QWidget* title_;
  double progress_ = 0;  // 0 collapsed, 1 expanded, linear over the animation
  QWidget* header_;
  QLabel* arrow_;
  QVBoxLayout* layout_;
  QPointer<QWidget> body_;
  Builder builder_;
  QString key_;
  bool expanded_;
  bool restored_ = false;
  std::optional<QColor> iconColor_;
  QVariantAnimation* anim_;
};

}  // namespace velkan
