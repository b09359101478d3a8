#pragma once
// The text of an input, shared between a field and its caller: a form that puts text into it
// (the order form's price panel) is treated like typing.

#include <QObject>
#include <QString>

namespace velkan::form {

class TextController : public QObject {
  Q_OBJECT
 public:
  using QObject::QObject;
  const QString& text() const { return text_; }
  // Replaces the text; changed() follows even when it is the same.
  void setText(const QString& text);
  void clear() { setText({}); }

 signals:
  void changed(const QString& text);

 private:
  QString text_;
};

}  // namespace velkan::form
