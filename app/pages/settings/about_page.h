#pragma once
// The about page "关于Orbenta": the app's version (a tap checks for a newer one), the service
// agreement, the disclaimer and the contact page. Its pages open in the navigator nearest to it,
// so on wide windows they stay in the my page's right pane.

#include "framework/page.h"

namespace velkan {

class SettingRow;

class AboutPage : public Page {
  Q_OBJECT
 public:
  explicit AboutPage(QWidget* parent = nullptr);
  QList<SettingRow*> rows() const { return rows_; }

 private:
  QList<SettingRow*> rows_;
};

}  // namespace velkan
