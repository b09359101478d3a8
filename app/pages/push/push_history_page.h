#pragma once
// The notification centre "通知中心": the user's past notifications, page by page, newest first
// as the gateway keeps them.

#include "framework/page.h"
#include "goproto/quant/push/push.pb.h"
#include "widgets/data_grid/data_grid.h"

namespace velkan {

using Notification = goproto::quant::push::Notification;

class PushHistoryPage : public Page {
  Q_OBJECT
 public:
  explicit PushHistoryPage(QWidget* parent = nullptr);
  DataGrid<Notification>* grid() const { return grid_; }

  // One row: the title, then the text in the hint colour, then a divider.
  static QWidget* row(const Notification* notification);

 private:
  DataGrid<Notification>* grid_;
};

}  // namespace velkan
