#pragma once
// The log lines a strategy script wrote: one row per record, its time and then its text, each
// line of the text under the text column; a line wider than the view wraps onto the next lines
// of the view. Read-only, scrollable, and one selection for copying across rows.
//
//   auto* view = new CodeLogs(reply.loglist());
//   ... at each redraw of the holder:  view->setLogs(reply.loglist());

#include <QWidget>
#include <cstdint>
#include <vector>

#include "goproto/quant/db_model/db_model.pb.h"

class QLabel;
class QPlainTextEdit;

namespace velkan {

class CodeLogs : public QWidget {
  Q_OBJECT
 public:
  using Logs = google::protobuf::RepeatedPtrField<goproto::quant::db_model::QuantSDKLogInfo>;

  explicit CodeLogs(const Logs& logs = {}, QWidget* parent = nullptr);

  // Shows `logs` in the order given; the same records again leave the view (scroll position,
  // selection) as it is.
  void setLogs(const Logs& logs);

  QPlainTextEdit* textView() const { return text_; }
  QLabel* emptyLabel() const { return empty_; }

  // "2024/1/2 09:30:05" at the exchanges (UTC+8); the timestamp in seconds, or in milliseconds above
  // 10,000,000,000.
  static QString timeText(std::int64_t timestamp);

 protected:
  void changeEvent(QEvent* event) override;

 private:
  // A record as shown: the length of its time text and how many lines its text has.
  struct Row {
    int timeLength;
    int lines;
  };

  QFont timeFont() const;
  void applyFormats();

  QPlainTextEdit* text_;
  QLabel* empty_;
  QString shown_;
  std::vector<Row> rows_;
};

}  // namespace velkan
