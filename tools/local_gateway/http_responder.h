#pragma once
// The local gateway's plain HTTP side on loopback (installer downloads and whatever later
// needs a web address), answering on a thread of its own. Routes are found by path; a route
// shapes its reply, including the faults downloads must survive: bodies sent in paced chunks,
// without a length, closed early, redirects and error statuses.
//
//   HttpResponder http;  http.start();                       // a free port
//   http.route("/files/app.exe", [](const HttpRequest&) { return HttpReply{.body = bytes}; });
//   http.url("/files/app.exe")                               // "http://127.0.0.1:<port>/files/app.exe"

#include <atomic>
#include <chrono>
#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace velkan::local_gateway {

struct HttpRequest {
  std::string method;
  std::string path;  // without the query
  std::string query;
  std::map<std::string, std::string> headers;  // names in lower case
};

struct HttpReply {
  int status = 200;
  std::vector<std::pair<std::string, std::string>> headers{};
  std::string body{};
  // The body goes out in pieces of these sizes (the rest as one piece), `pace` apart.
  std::vector<std::size_t> chunks{};
  std::chrono::milliseconds pace{0};
  // False: no Content-Length; the body ends when the connection closes.
  bool contentLength = true;
  // The connection closes after this many bytes of the body (the length still says all of it).
  std::optional<std::size_t> closeAfter{};
};

using HttpRoute = std::function<HttpReply(const HttpRequest&)>;

class HttpResponder {
 public:
  HttpResponder();
  ~HttpResponder();
  HttpResponder(const HttpResponder&) = delete;
  HttpResponder& operator=(const HttpResponder&) = delete;

  // Listens on 127.0.0.1:`port` (0 picks a free one).
  bool start(int port = 0, std::string* error = nullptr);
  void stop();
  int port() const { return port_; }
  std::string url(const std::string& path) const;

  // Routes may be added and replaced at any time, also while serving.
  void route(const std::string& path, HttpRoute handler);
  void removeRoute(const std::string& path);
  // Requests received for `path` so far.
  int requests(const std::string& path) const;
  // Connections that have ended, by either side.
  int closedConnections() const { return closed_.load(); }

  // Used by the serving thread.
  HttpReply answer(const HttpRequest& request);
  void connectionClosed() { ++closed_; }

 private:
  class Worker;
  std::unique_ptr<Worker> worker_;
  int port_ = 0;
  mutable std::mutex mutex_;
  std::map<std::string, HttpRoute> routes_;
  std::map<std::string, int> counts_;
  std::atomic<int> closed_{0};
};

}  // namespace velkan::local_gateway
