#pragma once
// Navigation areas of their own: pages opened from inside one stay inside it.
//
//   layout->addWidget(new velkan::RootNestedNavigator(new QuotesView));   // a tab's content
//   velkan::to(viewInside, new DetailPage);        // opens inside the nearest area
//   velkan::toRoot(viewInside, new RegisterPage);  // covers the whole window

#include <QPalette>
#include <QPointer>
#include <QWidget>
#include <optional>
#include <vector>

namespace velkan {

class Navigator;

// A frame with its own navigation stack whose first page is `child`; clipped to its bounds.
// With a theme (a palette here) the frame and its pages use it, else the surrounding one.
class NestedNavigator : public QWidget {
  Q_OBJECT
 public:
  explicit NestedNavigator(QWidget* child, std::optional<QPalette> theme = std::nullopt, QWidget* parent = nullptr);
  Navigator* navigator() const { return nav_; }
  QWidget* child() const { return child_; }

 private:
  Navigator* nav_;
  QPointer<QWidget> child_;
};

// The pages that an area (a tab's content, a pane) opened on the navigator around it: those opened
// where the layout puts pages (Navigator::Entry::followsLayout) from a view inside the area or
// inside one of its pages, and those the area moved there itself. The area knows them from the
// moment they open, so a page stays the area's when the view that opened it goes (a list row that
// a refresh built anew).
class AreaPages : public QObject {
  Q_OBJECT
 public:
  explicit AreaPages(QWidget* area);
  // Watches `outer` for the pages the area opens on it; the same navigator again changes nothing.
  void follow(Navigator* outer);
  // `page` is the area's from now on (the area is moving it to the outer navigator).
  void adopt(QWidget* page);
  // The area's pages on the outer navigator above the page holding the area, in their order.
  std::vector<QWidget*> onOuter();

 private:
  bool owns(const QWidget* page) const;
  // Takes in the pages opened from the area since the last look.
  void claim();
  QWidget* area_;
  QPointer<Navigator> outer_;
  std::vector<QPointer<QWidget>> pages_;
};

// On a wide window a NestedNavigator around `child`, so that detail pages open next to the
// navigation rail; on a narrow one the page itself, whose pages then cover the whole window.
// The choice follows the window across the width limit while the child keeps its state, and so
// do the pages opened from it: going narrow moves the frame's pages onto the navigator around
// this area (over the whole window), going wide moves the pages opened from this area back into
// the frame, each with its state (what the user typed, the scroll position) and its place in the
// order. The pages opened from the area are tied to the area, not to the view they were opened
// from.
class RootNestedNavigator : public QWidget {
  Q_OBJECT
 public:
  explicit RootNestedNavigator(QWidget* child, QWidget* parent = nullptr);
  QWidget* child() const { return child_; }
  // The nested frame, or nullptr on a narrow window.
  NestedNavigator* nested() const { return nested_; }

 private:
  void apply();
  // Moves the frame's pages to the navigator around this area.
  void movePagesOut(Navigator* outer);
  void movePagesIn(Navigator* outer);
  QPointer<QWidget> child_;
  NestedNavigator* nested_ = nullptr;
  AreaPages* pages_;
  bool decided_ = false;
  bool wide_ = false;
};

// The outermost navigator above `context` (the root window's), or nullptr.
Navigator* rootNavigatorOf(QWidget* context);
// Pushes `page` on the root navigator, so that it covers the whole window.
void toRoot(QWidget* context, QWidget* page);

}  // namespace velkan
