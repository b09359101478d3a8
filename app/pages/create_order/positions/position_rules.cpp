/*
 * Builds the positions table's gateway requests and cell values from one InvestorPositionV2 row or
 * one page: the page query, the long or short text and colour, the quote instrument, a migrate
 * request and the strategy that runs the position. Each function only reads its arguments and
 * returns a new message or value, so the table can call them in any order. strategyOf copies
 * fields by name through protobuf reflection, so a field with the same name and C++ type in both
 * messages is carried over without a change here.
 */
#include "pages/create_order/positions/position_rules.h"

#include <google/protobuf/descriptor.h>
#include <google/protobuf/reflection.h>

namespace velkan::create_order::positions {

goproto::quant::admin::GetInvestorPositionV2Req positionsRequest(std::int64_t userId, const std::string& investorId,
                                                                 const goproto::quant::admin::PageInfo& page) {
  goproto::quant::admin::GetInvestorPositionV2Req req;
  req.set_userid(userId);
  req.set_investorid(investorId);
  // Pages count from 1: page 3 of 100 rows gives an offset of (3 − 1) × 100 = 200, so the gateway
  // skips the first two pages.
  req.set_offset((page.current() - 1) * page.pagesize());
  req.set_wantnum(page.pagesize());
  return req;
}

std::string directionText(std::int32_t posiDirection) {
  if (posiDirection == 0) return "多";
  if (posiDirection == 1) return "空";
  return "--";
}

std::optional<std::uint32_t> directionColour(std::int32_t posiDirection) {
  if (posiDirection == 0) return kGainColour;
  if (posiDirection == 1) return kLossColour;
  return std::nullopt;
}

std::uint32_t signedColour(double value) { return value >= 0 ? kGainColour : kLossColour; }

goproto::quant::admin::InstrumentCodeInfo instrumentOf(const goproto::quant::db_model::InvestorPositionV2& position) {
  goproto::quant::admin::InstrumentCodeInfo code;
  code.set_exchangeid(position.exchangeid());
  code.set_instrumentid(position.instrumentid());
  code.set_instrumentname(position.instrumentname());
  return code;
}

goproto::quant::strategy::StrategyEditReq migrateRequest(const goproto::quant::db_model::InvestorPositionV2& position) {
  goproto::quant::strategy::StrategyEditReq req;
  req.mutable_mainconfig()->set_instrumentid(position.instrumentid());
  req.mutable_mainconfig()->set_exchangeid(position.exchangeid());
  // The flag travels with the position's ID, so the edit names which held position the new
  // strategy takes over. Only the instrument and exchange of the main config are filled; the rest
  // keeps the message defaults.
  req.set_ispositionmigrate(true);
  req.set_migratepositionid(position.id());
  return req;
}

goproto::quant::db_model::AiStrategyInfo strategyOf(const goproto::quant::db_model::InvestorPositionV2& position) {
  using google::protobuf::FieldDescriptor;
  goproto::quant::db_model::AiStrategyInfo info;
  const auto* from = position.GetDescriptor();
  const auto* into = info.GetDescriptor();
  const auto* read = position.GetReflection();
  const auto* write = info.GetReflection();
  // Each position field is written into the strategy field of the same name only when both are
  // singular and share a C++ type. Repeated fields and mismatched types are skipped, and message,
  // enum, float and unsigned fields reach the default case and stay unset.
  for (int i = 0; i < from->field_count(); ++i) {
    const FieldDescriptor* f = from->field(i);
    const FieldDescriptor* t = into->FindFieldByName(f->name());
    if (!t || t->is_repeated() || f->is_repeated() || t->cpp_type() != f->cpp_type()) continue;
    switch (f->cpp_type()) {
      case FieldDescriptor::CPPTYPE_INT64:
        write->SetInt64(&info, t, read->GetInt64(position, f));
        break;
      case FieldDescriptor::CPPTYPE_INT32:
        write->SetInt32(&info, t, read->GetInt32(position, f));
        break;
      case FieldDescriptor::CPPTYPE_DOUBLE:
        write->SetDouble(&info, t, read->GetDouble(position, f));
        break;
      case FieldDescriptor::CPPTYPE_STRING:
        write->SetString(&info, t, read->GetString(position, f));
        break;
      case FieldDescriptor::CPPTYPE_BOOL:
        write->SetBool(&info, t, read->GetBool(position, f));
        break;
      default:
        break;
    }
  }
  // Set after the copy, so it replaces whatever a same-named id field brought across from the
  // position.
  info.set_id(position.userstrategyid());
  return info;
}

}  // namespace velkan::create_order::positions
