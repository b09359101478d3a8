#pragma once
// Usage:
//   auto* tile = new velkan::ExpansionTile(title, [] { return QList<QWidget*>{...}; }, "page/key");

#include <QColor>
#include <QLabel>
#include <QList>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <optional>

class QVariantAnimation;
class QVBoxLayout;

namespace velkan {

// A header row that shows or hides its children on a tap, Return or Space (Tab comes to it); the
// children are built only while expanded.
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
