#pragma once
// Several values of a repeated enum field of a message: read-only text listing the chosen
// items' labels, which opens MultiSelectDialog to change them.
//
//   new MultiSelectField<pb::BarDuration>(&signal, "Durations",
//       {.items = {{pb::MIN_1, "1 分钟"}, {pb::MIN_5, "5 分钟"}}, .hint = "选择 K 线周期",
//        .dialogTitle = "选择 K 线周期"});

#include <QPointer>
#include <QWidget>
#include <string_view>
#include <utility>
#include <vector>

#include "widgets/form_field/bound_field.h"
#include "widgets/form_field/multi_select_dialog.h"

class QLineEdit;

namespace velkan::form {

class MultiSelectFieldBase : public QWidget {
  Q_OBJECT
 public:
  ~MultiSelectFieldBase() override;
  QString text() const;
  QLineEdit* input() const { return input_; }
  int tag() const { return bound_.tag(); }
  // The dialog while it is open.
  MultiSelectDialog* dialog() const { return dialog_; }
  // Opens the dialog.
  void onTap();

 protected:
  MultiSelectFieldBase(google::protobuf::Message* message, std::string_view field,
                       std::vector<std::pair<int, QString>> items, const QString& hint, QString dialogTitle,
                       QWidget* parent);

 private:
  void renew();

  BoundField bound_;
  std::vector<std::pair<int, QString>> items_;
  QString dialogTitle_;
  QLineEdit* input_;
  QPointer<MultiSelectDialog> dialog_;
};

template <class T>
class MultiSelectField : public MultiSelectFieldBase {
 public:
  struct Options {
    std::vector<std::pair<T, QString>> items{};
    QString hint{};
    QString dialogTitle{};
  };
  MultiSelectField(google::protobuf::Message* message, std::string_view field, Options o, QWidget* parent = nullptr)
      : MultiSelectFieldBase(message, field, numbered(o.items), o.hint, o.dialogTitle, parent) {}

 private:
  static std::vector<std::pair<int, QString>> numbered(const std::vector<std::pair<T, QString>>& items) {
    std::vector<std::pair<int, QString>> out;
    for (const auto& [value, label] : items) out.emplace_back(static_cast<int>(value), label);
    return out;
  }
};

}  // namespace velkan::form
