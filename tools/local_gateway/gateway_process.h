#pragma once
// The local gateway program as a child process, for the tests and benchmarks that restart it
// or kill it outright on its data folder.
//
//   GatewayProcess gateway(LOCAL_GATEWAY_PROGRAM, {"--data", dir});
//   gateway.start(&error);          // on a free port; returns once it listens
//   ... gateway.endpoint()
//   gateway.kill();                 // SIGKILL: no chance to tidy up

#include <QProcess>
#include <QString>
#include <QTemporaryDir>

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

namespace velkan::local_gateway {

class GatewayProcess {
 public:
  GatewayProcess(std::string program, std::vector<std::string> arguments);
  ~GatewayProcess();
  GatewayProcess(const GatewayProcess&) = delete;
  GatewayProcess& operator=(const GatewayProcess&) = delete;

  // Starts the program on a port of its choosing and waits until it says it listens (a loaded
  // machine may take seconds). False with *error when it ended or said nothing in `timeout`.
  bool start(std::string* error, std::chrono::milliseconds timeout = std::chrono::seconds(60));
  std::string endpoint() const { return endpoint_; }
  bool running() const { return process_.state() != QProcess::NotRunning; }
  // The running program's process id (benchmarks read its CPU time); 0 when it does not run.
  qint64 pid() const { return process_.processId(); }
  // Ends it with SIGKILL, or asks it to stop with SIGTERM, and waits until it has ended.
  void kill();
  void stop();
  // The running program's process number (0 when none runs).
  qint64 processId() const;
  // The exit status of the last run once it has ended by itself (-1 while it runs, or when it was
  // killed or crashed).
  int exitCode() const;
  // What the last run wrote to its error output and its output so far.
  std::string errors() const;
  std::string output() const;
  // Runs from the next start on cannot write a file beyond `bytes` (0: no limit), as under a shell's
  // `ulimit -f`: a write past it raises SIGXFSZ.
  void setFileSizeLimit(std::uint64_t bytes) { fileSizeLimit_ = bytes; }

 private:
  std::string program_;
  std::vector<std::string> arguments_;
  QTemporaryDir outputs_;  // what each run printed
  int starts_ = 0;
  QString errorFile_;
  QString outputFile_;
  std::uint64_t fileSizeLimit_ = 0;
  QProcess process_;
  std::string endpoint_;
};

}  // namespace velkan::local_gateway
