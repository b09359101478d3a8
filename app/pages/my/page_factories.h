#pragma once
// Pages of the my page's menu that other page groups provide: the user's strategy templates and
// the account statistics. A group registers its page under the key; until one has, the entry
// opens a page with the entry's title.

#include <QString>
#include <QWidget>
#include <functional>

namespace velkan {

inline const QString kMyStrategyTemplatesPage = QStringLiteral("我的策略模板");
inline const QString kAccountStatisticsPage = QStringLiteral("账户统计");

// What the entry `key` opens: the registered page, else a page titled `key`.
std::function<QWidget*()> myPageFactory(const QString& key);

}  // namespace velkan
