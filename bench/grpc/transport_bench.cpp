// A full grpcRequest round trip against the local gateway, next to a bare unary call that
// sends the same bytes to the same server: the difference is what the envelope, the
// reply reading and the hand-over to the event loop cost.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QEventLoop>

#include <grpcpp/grpcpp.h>
#include <spdlog/sinks/null_sink.h>
#include <spdlog/spdlog.h>

#include <algorithm>
#include <condition_variable>
#include <cstdio>
#include <map>
#include <mutex>
#include <vector>

#include "command/qgate_commands.h"
#include "goproto/quant/gateway_rpc/gateway_rpc.grpc.pb.h"
#include "goproto/quant/qgate/qgate.pb.h"
#include "grpc/channel.h"
#include "grpc/grpc_request.h"
#include "local_gateway/local_gateway.h"

namespace {

using namespace velkan;
using goproto::quant::msg::Msg;

class BenchHost : public gateway::GatewayHost {
 public:
  std::string endpointAddress;
  std::string token;
  std::optional<std::string> sessionToken() const override { return token; }
  std::string packageName() const override { return "com.velkan.app"; }
  std::string deviceId() const override { return "0190c2de-5a1f-8d2e-9f00-1234567890ab"; }
  std::string appVersion() const override { return "1.0.0"; }
  gateway::EndpointSetting endpoint() const override { return {endpointAddress, false}; }
  void showErrorToast(const std::string&) override {}
  void showAlert(const std::string&, std::function<void()> onClosed) override { onClosed(); }
  void logout() override {}
  void notify(const goproto::quant::push::Notification&) override {}
};

struct Fixture {
  Fixture() {
    spdlog::set_default_logger(
        std::make_shared<spdlog::logger>("bench", std::make_shared<spdlog::sinks::null_sink_mt>()));
    gatewayServer.start();
    host = std::make_shared<BenchHost>();
    host->endpointAddress = gatewayServer.endpoint();
    host->token = gatewayServer.sessions().issue(10001, "demo");
    gateway::setGatewayHost(host);
    request.set_seqid(123456789);
  }
  local_gateway::LocalGateway gatewayServer{{.port = 0}};
  std::shared_ptr<BenchHost> host;
  goproto::quant::qgate::QGateHeartbeatReq request;
};

Fixture& fixture() {
  static Fixture f;
  return f;
}

void runGrpcRequest(benchmark::State& state, bool quiet) {
  auto& f = fixture();
  QObject context;
  QEventLoop loop;
  for (auto _ : state) {
    bool ok = false;
    gateway::grpcRequest(gateway::cmd::GATE_BIZ_HEARTBEAT_REQ_CMD, f.request, {.context = &context, .quiet = quiet})
        .then([&ok] { ok = true; })
        .finally([&loop] { loop.quit(); });
    loop.exec();  // the result always arrives later, on this loop
    if (!ok) state.SkipWithError("request failed");
  }
}

void BM_GrpcRequest(benchmark::State& state) { runGrpcRequest(state, false); }
void BM_GrpcRequestQuiet(benchmark::State& state) { runGrpcRequest(state, true); }

// The outer envelope grpcRequest sends for the heart-beat command, built once.
Msg bareEnvelope(Fixture& f) {
  Msg inner;
  inner.set_body(f.request.SerializeAsString());
  inner.set_bigcmd(10);
  inner.set_cmd(1011);
  auto* login = inner.mutable_logininfo();
  login->set_token(f.host->token);
  login->set_bundleidentifier(f.host->packageName());
  login->set_guid(f.host->deviceId());
  login->set_clienttype(goproto::quant::msg::CLIENT_TYPE_WINDOWS);
  goproto::quant::qgate::QGateReq wrapper;
  *wrapper.mutable_msg() = inner;
  Msg outer;
  outer.set_body(wrapper.SerializeAsString());
  outer.set_bigcmd(10);
  outer.set_cmd(1001);
  return outer;
}

// The same bytes on a bare synchronous call over the same channel.
void BM_BareUnary(benchmark::State& state) {
  auto& f = fixture();
  Msg outer = bareEnvelope(f);
  std::string error;
  auto stub = goproto::quant::gateway_rpc::GatewayRpc::NewStub(gateway::gatewayChannel(f.host->endpoint(), &error));
  for (auto _ : state) {
    grpc::ClientContext context;
    Msg reply;
    auto status = stub->Request(&context, outer, &reply);
    if (!status.ok() || reply.errmsg() != "suc") state.SkipWithError("bare call failed");
    benchmark::DoNotOptimize(reply);
  }
}

// The same bare call on gRPC's callback API, waited for on a condition variable: what any
// asynchronous call pays for handing its result to another thread.
void BM_BareUnaryAsync(benchmark::State& state) {
  auto& f = fixture();
  Msg outer = bareEnvelope(f);
  std::string error;
  auto stub = goproto::quant::gateway_rpc::GatewayRpc::NewStub(gateway::gatewayChannel(f.host->endpoint(), &error));
  std::mutex mutex;
  std::condition_variable cv;
  for (auto _ : state) {
    grpc::ClientContext context;
    Msg reply;
    bool done = false;
    grpc::Status result;
    stub->async()->Request(&context, &outer, &reply, [&](grpc::Status status) {
      std::lock_guard lock(mutex);
      result = status;
      done = true;
      cv.notify_one();
    });
    std::unique_lock lock(mutex);
    cv.wait(lock, [&] { return done; });
    if (!result.ok() || reply.errmsg() != "suc") state.SkipWithError("bare call failed");
  }
}

// The same bare call with its result handed to the Qt event loop, as any call must be that
// is not to block the UI: what remains between this and grpcRequest is the envelope and the
// bookkeeping alone.
void BM_BareUnaryToEventLoop(benchmark::State& state) {
  auto& f = fixture();
  Msg outer = bareEnvelope(f);
  std::string error;
  auto stub = goproto::quant::gateway_rpc::GatewayRpc::NewStub(gateway::gatewayChannel(f.host->endpoint(), &error));
  QEventLoop loop;
  for (auto _ : state) {
    grpc::ClientContext context;
    Msg reply;
    bool ok = false;
    stub->async()->Request(&context, &outer, &reply, [&](grpc::Status status) {
      QMetaObject::invokeMethod(
          QCoreApplication::instance(),
          [&, status] {
            ok = status.ok() && reply.errmsg() == "suc";
            loop.quit();
          },
          Qt::QueuedConnection);
    });
    loop.exec();
    if (!ok) state.SkipWithError("bare call failed");
  }
}

BENCHMARK(BM_BareUnary)->UseRealTime();
BENCHMARK(BM_BareUnaryToEventLoop)->UseRealTime();
BENCHMARK(BM_BareUnaryAsync)->UseRealTime();
BENCHMARK(BM_GrpcRequest)->UseRealTime();
BENCHMARK(BM_GrpcRequestQuiet)->UseRealTime();

// Prints the ratio of each grpcRequest variant to the bare call after the table.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const auto& run : runs)
      if (run.run_type == Run::RT_Iteration) times[run.benchmark_name()].push_back(run.GetAdjustedRealTime());
    ConsoleReporter::ReportRuns(runs);
  }
  void Finalize() override {
    ConsoleReporter::Finalize();
    auto ratio = [&](const char* name, const char* base) {
      auto a = times.find(std::string(name) + "/real_time");
      auto b = times.find(std::string(base) + "/real_time");
      if (a != times.end() && b != times.end())
        std::printf("%s / %s: %.3f\n", name, base, median(a->second) / median(b->second));
    };
    ratio("BM_BareUnaryAsync", "BM_BareUnary");
    ratio("BM_BareUnaryToEventLoop", "BM_BareUnary");
    for (const char* base : {"BM_BareUnary", "BM_BareUnaryToEventLoop"}) {
      ratio("BM_GrpcRequest", base);
      ratio("BM_GrpcRequestQuiet", base);
    }
  }
  static double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
  }
  std::map<std::string, std::vector<double>> times;
};

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}
