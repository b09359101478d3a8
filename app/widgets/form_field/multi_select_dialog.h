#pragma once
// The dialog of a MultiSelectField: the items in order, a check mark on those in the field's
// list. A tap removes an item's value from the list, or appends it at the end; the list is the
// message's own, so each toggle is in the message at once. It stays open until dismissed, and
// closes with the field that opened it (the message may go with the form).

#include <QFrame>
#include <QPointer>
#include <functional>
#include <utility>
#include <vector>

#include "widgets/form_field/bound_field.h"

class QVBoxLayout;
class QPushButton;

namespace velkan {
class Overlay;
}

namespace velkan::form {

class MultiSelectDialog : public QFrame {
  Q_OBJECT
 public:
  // `owner` is the field; `bound` its message and repeated enum field (kept by the owner).
  MultiSelectDialog(QWidget* owner, const BoundField* bound, QString title, std::vector<std::pair<int, QString>> items,
                    std::function<void()> onChanged);
  // Opens the dialog over the root window.
  static MultiSelectDialog* open(QWidget* owner, const BoundField* bound, QString title,
                                 std::vector<std::pair<int, QString>> items, std::function<void()> onChanged);

  QList<QPushButton*> options() const { return options_; }
  // Whether option `index` shows its check mark.
  bool checked(int index) const;
  void toggle(int index);
  void close();

 private:
  void redraw();

  const BoundField* bound_;
  std::vector<std::pair<int, QString>> items_;
  std::function<void()> onChanged_;
  QList<QPushButton*> options_;
};

}  // namespace velkan::form
