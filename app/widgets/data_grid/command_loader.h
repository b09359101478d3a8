#pragma once
// A grid's page loader made from one gateway command: the request is built from the page
// wanted, and the rows are taken from the reply.
//
//   .fetchItems = commandLoader<Notification>(
//       cmd::NOTIFICATIONS_LIST_REQ_CMD,
//       [](const PageInfo& page) { return rules::account::notificationsRequest(page); },
//       [](const NotificationsListRsp& rsp) { return rowsOf(rsp.data()); })

#include <google/protobuf/repeated_ptr_field.h>

#include <vector>

#include "goproto/quant/admin/admin.pb.h"
#include "grpc/grpc_request.h"
#include "widgets/data_grid/data_grid_controller.h"

namespace velkan {

template <class T, gateway::DefaultSelectorCommand C, class Build, class Rows>
typename DataGridController<T>::Loader commandLoader(C command, Build build, Rows rows,
                                                     gateway::RequestOptions options = {}) {
  return [command, build, rows, options](const PageInfo& page) {
    gateway::GatewayPromise<std::vector<T>> promise(options.context);
    gateway::grpcRequest(command, build(page), options)
        .then([promise, rows](const typename C::Response& rsp) { promise.resolve(rows(rsp)); })
        .fail([promise](const gateway::GatewayError& e) { promise.reject(e); });
    return promise.call();
  };
}

// The rows of a repeated message field of a reply, in the order received.
template <class T>
std::vector<T> rowsOf(const google::protobuf::RepeatedPtrField<T>& list) {
  return std::vector<T>(list.begin(), list.end());
}

}  // namespace velkan
