/*
 * Checks over the linked protobuf schema that each field's JSON name equals its declared name,
 * except four fields of Indicators. schemaFiles reaches each package's file descriptor through one
 * message type. The test then walks every top-level message and its fields, and collects the
 * fields whose JSON name differs. It also counts the top-level messages, so adding or removing one
 * fails the test until the expected total changes.
 */
#include <google/protobuf/descriptor.h>
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "goproto/quant/account/account.pb.h"
#include "goproto/quant/admin/admin.pb.h"
#include "goproto/quant/balance/balance.pb.h"
#include "goproto/quant/ctp_data/ctp_data.pb.h"
#include "goproto/quant/db_model/db_model.pb.h"
#include "goproto/quant/divozi_relay/divozi_relay.pb.h"
#include "goproto/quant/indicator/indicator.pb.h"
#include "goproto/quant/invest_recommend/invest_recommend.pb.h"
#include "goproto/quant/msg/msg.pb.h"
#include "goproto/quant/product/product.pb.h"
#include "goproto/quant/push/push.pb.h"
#include "goproto/quant/qgate/qgate.pb.h"
#include "goproto/quant/quote/quote.pb.h"
#include "goproto/quant/quote_stat/quote_stat.pb.h"
#include "goproto/quant/simulator/simulator.pb.h"
#include "goproto/quant/strategy/strategy.pb.h"
#include "goproto/quant/strategy_product/strategy_product.pb.h"
#include "goproto/quant/trade_report/trade_report.pb.h"
#include "goproto/quant/velkan/velkan.pb.h"

namespace {

using google::protobuf::Descriptor;
using google::protobuf::FileDescriptor;

// One message of each package, so that every schema file is linked in and reachable.
std::vector<const FileDescriptor*> schemaFiles() {
  namespace q = goproto::quant;
  // Only the file of each named message is used, so which message is named doesn't matter. Listing
  // a file twice would count its messages twice.
  return {q::account::AccountLoginReq::descriptor()->file(),
          q::admin::PageInfo::descriptor()->file(),
          q::balance::BalanceDetail::descriptor()->file(),
          q::ctp_data::CThostFtdcAccountregisterField::descriptor()->file(),
          q::db_model::Admin::descriptor()->file(),
          q::divozi_relay::UserLoginReq::descriptor()->file(),
          q::indicator::Indicators::descriptor()->file(),
          q::invest_recommend::GetLatestRecommendListReq::descriptor()->file(),
          q::msg::Msg::descriptor()->file(),
          q::product::FileUploadReq::descriptor()->file(),
          q::push::Notification::descriptor()->file(),
          q::qgate::QGateReq::descriptor()->file(),
          q::quote::BarInfo::descriptor()->file(),
          q::quote_stat::GetBlockListReq::descriptor()->file(),
          q::simulator::SubmitSimulatorTaskReq::descriptor()->file(),
          q::strategy::Strategy::descriptor()->file(),
          q::strategy_product::StrategyTemplateInfo::descriptor()->file(),
          q::trade_report::InvestorStatReq::descriptor()->file(),
          q::velkan::OrderActionReq::descriptor()->file()};
}

// The JSON forms key fields by the server's spelling, so a field's JSON name must be its
// name as written; only the four Indicators fields whose schema names carry an underscore
// keep the server's JSON spelling through an explicit option.
TEST(Schema, JsonNamesAreTheServerSpelling) {
  // Keys join the full field name and the JSON name, so a field renamed to any other spelling also
  // fails.
  const std::set<std::string> renamed = {
      "goproto.quant.indicator.Indicators.MA_BIAS/MABIAS", "goproto.quant.indicator.Indicators.EMA_BIAS/EMABIAS",
      "goproto.quant.indicator.Indicators.BOLL_PB/BOLLPB", "goproto.quant.indicator.Indicators.BOLL_W/BOLLW"};
  std::set<std::string> seenRenamed;
  int messages = 0;
  for (const FileDescriptor* file : schemaFiles()) {
    for (int m = 0; m < file->message_type_count(); ++m) {
      const Descriptor* message = file->message_type(m);
      ++messages;
      for (int f = 0; f < message->field_count(); ++f) {
        const auto* field = message->field(f);
        // Fields whose JSON name matches are skipped; each other field must be in renamed, and it
        // is recorded as seen.
        if (field->json_name() == field->name()) continue;
        const std::string key = field->full_name() + "/" + field->json_name();
        EXPECT_TRUE(renamed.count(key)) << key;
        seenRenamed.insert(key);
      }
    }
  }
  // Checking set equality also fails if one of the four stops being renamed.
  EXPECT_EQ(seenRenamed, renamed);
  // Nested messages are not reached by message_type, so 257 counts only top-level messages across
  // the listed files.
  EXPECT_EQ(messages, 257);
}

}  // namespace
