#pragma once
// One value out of a few options, bound to a field of a message: each option's label followed
// by its radio mark, in a row that wraps.
//
//   new RadioField<bool>(&strategy, "IsReverse", {.options = {{false, "正向"}, {true, "反向"}}});

#include <QWidget>
#include <functional>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "widgets/form_field/bound_field.h"

class QRadioButton;

namespace velkan::form {

class RadioFieldBase : public QWidget {
  Q_OBJECT
 public:
  QList<QRadioButton*> buttons() const { return buttons_; }
  int tag() const { return bound_.tag(); }
  void setMessage(google::protobuf::Message* message) { bound_.setMessage(message); }
  // The option shown as chosen, or -1.
  int chosen() const { return chosen_; }

 protected:
  RadioFieldBase(google::protobuf::Message* message, std::string_view field, const QStringList& labels, bool readOnly,
                 QWidget* parent);
  const BoundField& bound() const { return bound_; }
  void showChosen(int index);
  virtual void pick(int index) = 0;

 private:
  BoundField bound_;
  QList<QRadioButton*> buttons_;
  int chosen_ = -1;
};

template <class T>
class RadioField : public RadioFieldBase {
 public:
  struct Options {
    std::vector<std::pair<T, QString>> options{};
    // Its result is not used.
    std::function<std::optional<bool>(T)> onChanged{};
    bool readOnly = false;
  };

  RadioField(google::protobuf::Message* message, std::string_view field, Options o, QWidget* parent = nullptr)
      : RadioFieldBase(message, field, labelsOf(o.options), o.readOnly, parent),
        options_(std::move(o.options)),
        onChanged_(std::move(o.onChanged)) {
    const FieldValue stored = bound().read();
    for (std::size_t i = 0; i < options_.size(); ++i)
      if (toFieldValue(options_[i].first) == stored) showChosen(static_cast<int>(i));
  }

  void setValue(T v) {
    if (onChanged_) onChanged_(v);
    bound().write(toFieldValue(v));
    int index = -1;
    for (std::size_t i = 0; i < options_.size(); ++i)
      if (options_[i].first == v) index = static_cast<int>(i);
    showChosen(index);
  }

 protected:
  void pick(int index) override { setValue(options_[index].first); }

 private:
  static QStringList labelsOf(const std::vector<std::pair<T, QString>>& options) {
    QStringList out;
    for (const auto& o : options) out << o.second;
    return out;
  }
  std::vector<std::pair<T, QString>> options_;
  std::function<std::optional<bool>(T)> onChanged_;
};

}  // namespace velkan::form
