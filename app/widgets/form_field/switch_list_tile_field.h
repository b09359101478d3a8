#pragma once
// A switch row bound to a bool field of a message: the title (with an optional tip and help
// topic) and the switch, which shows the message's value whenever it is drawn. A toggle by the
// user (mouse, Space) is written as the switch flips.
//
//   new SwitchListTileField(&strategy, "OnlyNotify", {.label = "仅通知", .tip = "..."});

#include <QColor>
#include <QWidget>
#include <functional>
#include <optional>
#include <string_view>

#include "widgets/form_field/bound_field.h"

namespace velkan {
class Switch;
}

namespace velkan::form {

struct SwitchListTileFieldOptions {
  QString label{};
  std::function<void(bool)> onChanged{};
  std::optional<QColor> color{};
  QString tip{};
  QString wikiKey{};
};

class SwitchListTileField : public QWidget {
  Q_OBJECT
 public:
  using Options = SwitchListTileFieldOptions;

  SwitchListTileField(google::protobuf::Message* message, std::string_view field, Options options = {},
                      QWidget* parent = nullptr);
  Switch* toggle() const { return switch_; }
  int tag() const { return bound_.tag(); }
  void setMessage(google::protobuf::Message* message);
  void refresh();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

 private:
  BoundField bound_;
  Options options_;
  Switch* switch_;
  bool following_ = false;
};

}  // namespace velkan::form
