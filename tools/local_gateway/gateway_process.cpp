/*
 * Runs the local gateway as a child QProcess for tests and benchmarks. start passes "--port 0"
 * ahead of the given arguments and sends each run's standard output and error into numbered files
 * in a temporary folder. It then polls the output file until the program prints its listening
 * address, which becomes the endpoint. kill and stop end a run and wait for it, and the destructor
 * kills. errors and output read the latest run's files, and exitCode reports a value only after a
 * normal exit.
 */
#include "local_gateway/gateway_process.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QStringList>

#include <sys/resource.h>

namespace velkan::local_gateway {

namespace {
QByteArray contentOf(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}
}  // namespace

GatewayProcess::GatewayProcess(std::string program, std::vector<std::string> arguments)
    : program_(std::move(program)), arguments_(std::move(arguments)) {}

GatewayProcess::~GatewayProcess() { kill(); }

bool GatewayProcess::start(std::string* error, std::chrono::milliseconds timeout) {
  // Port 0 makes the program choose a free port, so the endpoint can only be learned from what it
  // prints; the caller's arguments come after it.
  QStringList arguments{"--port", "0"};
  for (const auto& a : arguments_) arguments << QString::fromStdString(a);
  // Into files rather than pipes nobody drains: a full pipe would stop the program.
  ++starts_;
  const QString out = outputs_.filePath(QString("out-%1.txt").arg(starts_));
  outputFile_ = out;
  errorFile_ = outputs_.filePath(QString("err-%1.txt").arg(starts_));
  process_.setStandardOutputFile(out);
  process_.setStandardErrorFile(errorFile_);
  const std::uint64_t limit = fileSizeLimit_;
  // The modifier runs in the child between fork and exec, so only the child gets the limit;
  // `limit` is copied at this start, so a later setFileSizeLimit takes effect on the next start.
  process_.setChildProcessModifier([limit] {
    // The program copes with the limit itself, as it must where a user's shell sets one.
    if (limit == 0) return;
    const rlimit size{static_cast<rlim_t>(limit), static_cast<rlim_t>(limit)};
    ::setrlimit(RLIMIT_FSIZE, &size);
  });
  process_.start(QString::fromStdString(program_), arguments);
  if (!process_.waitForStarted(static_cast<int>(timeout.count()))) {
    if (error) *error = "cannot start " + program_ + ": " + process_.errorString().toStdString();
    return false;
  }
  // "local_gateway listening on 127.0.0.1:<port>, web on ..."
  const QByteArray marker = "listening on ";
  QByteArray said;
  QDeadlineTimer deadline(timeout);
  while (!deadline.hasExpired()) {
    said = contentOf(out);
    const auto at = said.indexOf(marker);
    const auto end = at < 0 ? -1 : said.indexOf(',', at);
    if (end > 0) {
      endpoint_ = said.mid(at + marker.size(), end - at - marker.size()).toStdString();
      return true;
    }
    if (process_.waitForFinished(20)) break;  // ended before it listened
  }
  // The error carries both what the program printed and its error output; a child still running
  // after the deadline is killed.
  if (error) *error = program_ + " did not start listening: " + said.toStdString() + errors();
  kill();
  return false;
}

void GatewayProcess::kill() {
  if (process_.state() == QProcess::NotRunning) return;
  process_.kill();
  process_.waitForFinished(-1);
}

void GatewayProcess::stop() {
  if (process_.state() == QProcess::NotRunning) return;
  process_.terminate();
  process_.waitForFinished(-1);
}

qint64 GatewayProcess::processId() const { return process_.processId(); }

int GatewayProcess::exitCode() const {
  // A killed or crashed child has no normal exit, so it reports -1 like a running one.
  if (process_.state() != QProcess::NotRunning || process_.exitStatus() != QProcess::NormalExit) return -1;
  return process_.exitCode();
}

std::string GatewayProcess::errors() const { return contentOf(errorFile_).toStdString(); }

std::string GatewayProcess::output() const { return contentOf(outputFile_).toStdString(); }

}  // namespace velkan::local_gateway
