#pragma once
// Usage:
//   empty_->setText(noDataText(controller_->failed()));                  // "暂无数据" or the failure
//   empty_->setText(noDataText(c_.loadFailed(), QStringLiteral("暂无 K 线数据")));
//
// Header-only so that the views using it, which all link the gateway's messages already, pull in
// no link of the gateway into the shared widgets.

#include <QString>

#include "grpc/gateway_error.h"

namespace velkan {

// The text shown where rows would be: a list that could not be loaded is not known to be empty,
// so it says the load failed rather than `empty`.
inline QString noDataText(bool failed, const QString& empty = QStringLiteral("暂无数据")) {
  if (!failed) return empty;
  return QString::fromUtf8(gateway::kLoadFailedText.data(), static_cast<qsizetype>(gateway::kLoadFailedText.size()));
}

}  // namespace velkan
