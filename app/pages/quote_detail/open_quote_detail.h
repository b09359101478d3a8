#pragma once
// The one way to open an instrument's quote detail page: quote rows, search choices, option
// boards, orders, positions and strategies all call openQuoteDetail. Which page opens (a new
// detail page, or the open one switching instrument) is the installed handler's rule.
//
//   openQuoteDetail(this, instrument);                     // from a list row
//   openQuoteDetail(this, instrument, boardSide, 0);       // from the option board
//   auto previous = setOpenQuoteDetailHandler([](auto*, const auto& i, const auto&, int) { ... });

#include <QWidget>
#include <functional>
#include <vector>

#include "goproto/quant/admin/admin.pb.h"
#include "goproto/quant/quote_stat/quote_stat.pb.h"

namespace velkan {

using OpenQuoteDetailHandler =
    std::function<void(QWidget* context, const goproto::quant::admin::InstrumentCodeInfo& instrument,
                       const std::vector<goproto::quant::quote_stat::TQuoteInfo>& options, int panelIndex)>;

// `options`: the option board side the instrument was chosen from, empty elsewhere;
// `panelIndex`: the panel shown first (0 交易, 1 策略, 2 测试器, 3 深度测试).
void openQuoteDetail(QWidget* context, const goproto::quant::admin::InstrumentCodeInfo& instrument,
                     const std::vector<goproto::quant::quote_stat::TQuoteInfo>& options = {}, int panelIndex = 0);

// Installs the rule; returns the one it replaces. Until the detail page is installed a request
// is only logged.
OpenQuoteDetailHandler setOpenQuoteDetailHandler(OpenQuoteDetailHandler handler);

}  // namespace velkan
