#pragma once
// One value out of a labelled list, bound to a field of a message, as a drop-down menu. The
// menu shows the message's value whenever it is drawn, also after changes made elsewhere.
//
//   new DropdownMenuField<pb::Direction>(&order, "Direction",
//       {.label = "方向", .items = {{pb::BUY, "买"}, {pb::SELL, "卖"}},
//        .onChanged = [](pb::Direction d) -> std::optional<bool> { return d != pb::SELL || allowed(); }});
//
// A handler that returns false drops the choice. Otherwise the value is written and the handler
// runs a second time, after the write (so one that returns nothing runs twice per choice).

#include <QWidget>
#include <functional>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "widgets/form_field/bound_field.h"

class QComboBox;

namespace velkan::form {

class DropdownMenuFieldBase : public QWidget {
  Q_OBJECT
 public:
  QComboBox* menu() const { return menu_; }
  int tag() const { return bound_.tag(); }
  void setMessage(google::protobuf::Message* message);
  // Shows the message's value (nothing chosen when it is none of the items).
  void refresh();

 protected:
  DropdownMenuFieldBase(google::protobuf::Message* message, std::string_view field, const QString& label,
                        const QStringList& labels, bool readOnly, QWidget* parent);
  const BoundField& bound() const { return bound_; }
  // The item holding the message's value, or -1.
  virtual int indexOfValue(const FieldValue& value) const = 0;
  virtual void choose(int index) = 0;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  BoundField bound_;
  QComboBox* menu_;
};

template <class T>
class DropdownMenuField : public DropdownMenuFieldBase {
 public:
  struct Options {
    QString label{};
    std::vector<std::pair<T, QString>> items{};
    std::function<std::optional<bool>(T)> onChanged{};
    bool readOnly = false;
  };

  DropdownMenuField(google::protobuf::Message* message, std::string_view field, Options options,
                    QWidget* parent = nullptr)
      : DropdownMenuFieldBase(message, field, options.label, labelsOf(options.items), options.readOnly, parent),
        items_(std::move(options.items)),
        onChanged_(std::move(options.onChanged)) {
    refresh();
  }

 protected:
  int indexOfValue(const FieldValue& value) const override {
    for (std::size_t i = 0; i < items_.size(); ++i)
      if (toFieldValue(items_[i].first) == value) return static_cast<int>(i);
    return -1;
  }
  void choose(int index) override {
    const T v = items_[index].first;
    if (onChanged_) {
      if (onChanged_(v) == std::optional<bool>(false)) {
        refresh();
        return;
      }
    }
    bound().write(toFieldValue(v));
    if (onChanged_) onChanged_(v);
    refresh();
  }

 private:
  static QStringList labelsOf(const std::vector<std::pair<T, QString>>& items) {
    QStringList out;
    for (const auto& item : items) out << item.second;
    return out;
  }
  std::vector<std::pair<T, QString>> items_;
  std::function<std::optional<bool>(T)> onChanged_;
};

}  // namespace velkan::form
