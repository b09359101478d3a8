#pragma once
// Finding and driving the fields of the strategy's trigger editors in tests.

#include <QAbstractButton>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QStringList>
#include <QTest>
#include <QWidget>

#include "framework/overlay.h"
#include "framework/page.h"
#include "qt_app.h"
#include "widgets/form_field/dropdown_menu_field.h"
#include "widgets/form_field/number_field.h"

namespace velkan::strategy::test {

// Hidden on purpose: content being replaced is hidden before it goes.
inline bool hiddenOnPurpose(const QWidget* w) {
  return w->isHidden() && w->testAttribute(Qt::WA_WState_ExplicitShowHide);
}

// Widgets of type T under `root` that are not on their way out.
template <class T>
QList<T*> live(QWidget* root) {
  QList<T*> out;
  for (T* w : root->findChildren<T*>()) {
    bool gone = false;
    for (QWidget* p = w; p && p != root; p = p->parentWidget())
      if (hiddenOnPurpose(p)) gone = true;
    if (!gone) out << w;
  }
  return out;
}

// The texts of every label under `root`, in creation order.
inline QStringList labelTexts(QWidget* root) {
  QStringList out;
  for (QLabel* l : live<QLabel>(root))
    if (!l->text().isEmpty()) out << l->text();
  return out;
}

// The number field on the field numbered `tag`; the first of them unless `nth`.
inline form::NumberFieldState* numberField(QWidget* root, int tag, int nth = 0) {
  for (form::NumberFieldState* f : live<form::NumberFieldState>(root))
    if (f->tag() == tag && nth-- == 0) return f;
  return nullptr;
}

inline form::DropdownMenuFieldBase* menuField(QWidget* root, int tag) {
  for (form::DropdownMenuFieldBase* f : live<form::DropdownMenuFieldBase>(root))
    if (f->tag() == tag) return f;
  return nullptr;
}

inline QStringList entries(form::DropdownMenuFieldBase* field) {
  QStringList out;
  for (int i = 0; i < field->menu()->count(); ++i) out << field->menu()->itemText(i);
  return out;
}

// Chooses the entry with `text` as a user does; false when there is none.
inline bool choose(form::DropdownMenuFieldBase* field, const QString& text) {
  const int i = field->menu()->findText(text);
  if (i < 0) return false;
  field->menu()->setCurrentIndex(i);
  emit field->menu()->activated(i);
  velkan::test::processPending();
  return true;
}

template <class T = QAbstractButton>
T* buttonWithText(QWidget* root, const QString& text) {
  for (T* b : live<T>(root))
    if (b->text() == text) return b;
  return nullptr;
}

// Types `text` into `input` as keys; text beyond ASCII arrives as one key event carrying it.
inline void typeText(QWidget* input, const QString& text) {
  QTest::sendKeyEvent(QTest::Click, input, Qt::Key_unknown, text, Qt::NoModifier);
}

inline Overlay* topOverlay() { return Overlay::open().isEmpty() ? nullptr : Overlay::open().last(); }

}  // namespace velkan::strategy::test
