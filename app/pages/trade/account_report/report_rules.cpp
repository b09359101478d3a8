/*
 * Turns relay replies and typed text into the values that the account reports and transfer forms
 * use, with no widgets involved. The statement and amount readers return Checked values, so a
 * refusal carries its text to the caller instead of an empty or zero result. The day helpers
 * render one year_month_day two ways: as the number that requests carry and as the short text that
 * logs show. findTransfer compares two readings of the day's transfer records to pick out the
 * record that a transfer with a lost reply added.
 */
#include "pages/trade/account_report/report_rules.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <map>

namespace velkan::account_report {

namespace relay = goproto::quant::divozi_relay;
namespace ctp = goproto::quant::ctp_data;

Checked<std::string> statementContent(const relay::GetSettlementInfoRsp& rsp) {
  // A refusal that has no message still gets a fixed text, so the caller never shows an empty
  // warning.
  if (rsp.retcode() != 0) return Refusal{rsp.retmsg().empty() ? "结算单查询失败" : rsp.retmsg()};
  std::string text;
  for (int i = 0; i < rsp.infolist_size(); ++i) {
    // Separators go only between pieces. The pieces "a" and "b" give "a\nb", and no pieces give an
    // empty string that is still a success.
    if (i > 0) text += '\n';
    text += rsp.infolist(i).content();
  }
  return text;
}

Checked<double> transferAmount(std::string_view text) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  const Refusal prompt{std::string(kAmountPrompt)};
  if (text.empty()) return prompt;
  const auto point = text.find('.');
  const std::string_view whole = text.substr(0, point);
  // Without a point the fraction is empty. "12." gives whole "12" and an empty fraction, which
  // passes the digit checks.
  const std::string_view fraction = point == std::string_view::npos ? std::string_view() : text.substr(point + 1);
  const auto digits = [](std::string_view part) {
    return part.find_first_not_of("0123456789") == std::string_view::npos;
  };
  // Signs, inner spaces, exponents and a lone "." are refused here, before from_chars sees the
  // text.
  if (!digits(whole) || !digits(fraction) || (whole.empty() && fraction.empty())) return prompt;
  if (fraction.size() > 2) return Refusal{std::string(kTooManyDecimals)};
  double value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // from_chars must consume the whole text. "0" and "0.00" parse to 0 and are refused by the value
  // > 0 test.
  if (error != std::errc() || end != text.data() + text.size() || !std::isfinite(value) || !(value > 0)) return prompt;
  return value;
}

std::int64_t dayNumber(std::chrono::year_month_day day) {
  // Example: 2024-01-10 gives 2024*10000 + 1*100 + 10 = 20240110.
  return int(day.year()) * 10000LL + unsigned(day.month()) * 100LL + unsigned(day.day());
}

std::string dayText(std::chrono::year_month_day day) { return std::to_string(dayNumber(day)); }

std::string shortDateText(std::chrono::year_month_day day) {
  char text[24];
  // Month and day have no zero padding, so 2024-01-10 gives "2024/1/10".
  std::snprintf(text, sizeof text, "%d/%u/%u", int(day.year()), unsigned(day.month()), unsigned(day.day()));
  return text;
}

bool isIntoFutures(const ctp::CThostFtdcTransferSerialField& record) { return record.tradecode() == "202001"; }

std::optional<ctp::CThostFtdcTransferSerialField> findTransfer(const relay::GetTransferRecordRsp& before,
                                                               const relay::GetTransferRecordRsp& after,
                                                               const UnsettledTransfer& transfer) {
  // Records are told apart by their whole content, counted, so that a second identical
  // record is new even when an identical one was there before.
  std::map<std::string, int> seen;
  // Each distinct serialized record counts how many copies `before` held.
  for (const auto& r : before.infolist()) ++seen[r.SerializeAsString()];
  for (const auto& r : after.infolist()) {
    auto it = seen.find(r.SerializeAsString());
    // A record that matches a copy still counted in `before` uses up one count and is skipped.
    // With two copies before and three after, the third copy is a candidate.
    if (it != seen.end() && it->second > 0) {
      --it->second;
      continue;
    }
    // Amounts match within half a cent, so 100.00 and 99.999 match. The first unmatched record of
    // the same direction is returned.
    if (isIntoFutures(r) == transfer.intoFutures && std::abs(r.tradeamount() - transfer.amount) < 0.005) return r;
  }
  return std::nullopt;
}

}  // namespace velkan::account_report
