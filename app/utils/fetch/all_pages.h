#pragma once
// Every row of a list that the gateway hands out by offset and count, for the lists a page shows
// whole (searched and sorted on this side): the request for each offset, whose page size
// (WantNum) is `pageSize`, asked one after the other, each once the one before has come, until a
// page comes back short. A row that the list moved onto the
// next page meanwhile (one added in front) is taken once, by its ID; a page that brings no row
// not seen before ends the walk, so that a gateway that ignores the offset gives its one page.
// The call ends with the first page that fails; it delivers like the requests it is made of.
//
//   fetchAllPages(cmd::GET_AI_STRATEGY_LIST_REQ_CMD, 200,
//                 [&](std::int32_t offset) { return listRequest(offset); },  // WantNum 200
//                 [](const GetAiStrategyInfoListRsp& rsp) -> const auto& { return rsp.infolist(); },
//                 {.context = this, .quiet = true})
//       .then([this](const std::vector<AiStrategyInfo>& all) { show(all); });

#include <cstdint>
#include <functional>
#include <memory>
#include <set>
#include <type_traits>
#include <utility>
#include <vector>

#include "grpc/grpc_request.h"

namespace velkan::fetch {

namespace detail {

template <typename C, typename Row>
struct PageWalk {
  C command;
  std::int32_t pageSize;
  std::function<typename C::Request(std::int32_t offset)> request;
  std::function<const google::protobuf::RepeatedPtrField<Row>&(const typename C::Response&)> rowsOf;
  gateway::RequestOptions options;
  gateway::GatewayPromise<std::vector<Row>> done;
  std::vector<Row> rows = {};
  std::set<std::int64_t> seen = {};
  std::int32_t offset = 0;
};

template <typename C, typename Row>
void askNextPage(const std::shared_ptr<PageWalk<C, Row>>& walk) {
  gateway::grpcRequest(walk->command, walk->request(walk->offset), walk->options)
      .then([walk](const typename C::Response& rsp) {
        const auto& page = walk->rowsOf(rsp);
        bool added = false;
        for (const Row& row : page)
          if (walk->seen.insert(row.id()).second) {
            walk->rows.push_back(row);
            added = true;
          }
        if (page.size() < walk->pageSize || !added) {
          walk->done.resolve(std::move(walk->rows));
          return;
        }
        walk->offset += page.size();
        askNextPage(walk);
      })
      .fail([walk](const gateway::GatewayError& e) { walk->done.reject(e); });
}

}  // namespace detail

template <gateway::DefaultSelectorCommand C, typename RowsOf>
auto fetchAllPages(C command, std::int32_t pageSize, std::function<typename C::Request(std::int32_t offset)> request,
                   RowsOf rowsOf, gateway::RequestOptions options = {}) {
  using Rows = std::remove_cvref_t<std::invoke_result_t<RowsOf, const typename C::Response&>>;
  using Row = typename Rows::value_type;
  auto walk = std::make_shared<detail::PageWalk<C, Row>>(
      detail::PageWalk<C, Row>{.command = command,
                               .pageSize = pageSize,
                               .request = std::move(request),
                               .rowsOf = std::move(rowsOf),
                               .options = options,
                               .done = gateway::GatewayPromise<std::vector<Row>>(options.context)});
  detail::askNextPage(walk);
  return walk->done.call();
}

}  // namespace velkan::fetch
