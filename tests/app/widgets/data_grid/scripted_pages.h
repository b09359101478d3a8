#pragma once
// A page loader driven by the test: it records the pages asked for and answers them when the
// test says so, or by itself from a table of `total` rows.

#include <QLabel>
#include <QString>
#include <QTimer>
#include <deque>
#include <vector>

#include "goproto/quant/admin/admin.pb.h"
#include "widgets/data_grid/data_grid_controller.h"

namespace velkan::test {

struct Row {
  int id = 0;
  QString text;
  bool operator==(const Row&) const = default;
};

class ScriptedPages {
 public:
  using Promise = gateway::GatewayPromise<std::vector<Row>>;

  // Answers every request on the next turn of the event loop from `total` rows.
  void answerFrom(int total, QString tag = {}) {
    total_ = total;
    tag_ = std::move(tag);
  }

  DataGridController<Row>::Loader loader() {
    return [this](const PageInfo& page) {
      requested.push_back(page.current());
      Promise promise(nullptr);
      if (total_ >= 0) {
        QTimer::singleShot(0, [promise, rows = rowsOf(page.current(), page.pagesize())] { promise.resolve(rows); });
      } else {
        pending.push_back({page.current(), promise});
      }
      return promise.call();
    };
  }

  // The rows of page `page` of `total` (numbered across pages).
  std::vector<Row> rowsOf(int page, int size, const QString& tag = {}) const {
    std::vector<Row> rows;
    const int total = total_ >= 0 ? total_ : 1 << 30;
    for (int i = (page - 1) * size; i < std::min(total, page * size); ++i)
      rows.push_back({i, QStringLiteral("r%1%2").arg(i).arg(tag.isEmpty() ? tag_ : tag)});
    return rows;
  }

  // Answers the oldest request still waiting for page `page`.
  void answer(int page, std::vector<Row> rows) { take(page).resolve(std::move(rows)); }
  void fail(int page) { take(page).reject(gateway::GatewayError::transport(14, "unavailable")); }

  std::vector<int> requested;
  struct Pending {
    int page;
    Promise promise;
  };
  std::deque<Pending> pending;

 private:
  Promise take(int page) {
    for (auto it = pending.begin(); it != pending.end(); ++it)
      if (it->page == page) {
        Promise p = it->promise;
        pending.erase(it);
        return p;
      }
    throw std::logic_error("no request for that page");
  }
  int total_ = -1;
  QString tag_;
};

// A row view of a fixed height that shows the row's text; "" for a placeholder.
inline QWidget* rowView(const Row* row, int height = 30) {
  auto* label = new QLabel(row ? row->text : QString());
  label->setFixedHeight(height);
  return label;
}

}  // namespace velkan::test
