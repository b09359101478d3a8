/*
 * Drives one installer download as a state machine on the Qt event loop. start() opens the part
 * file and issues the request, and get() sends each hop and arms the stall timer. onMetaData and
 * onReadyRead check status and size and append chunks, and onFinished follows redirects or hands
 * the complete part to verify(). verify() hashes on a worker, then renames, marks executable and
 * launches back on this object's thread. cancelled_ is the flag shared with the worker, and fail()
 * and abort() tear down through dropReply and removePart.
 */
#include "utils/upgrade/installer_download.h"

#include <spdlog/spdlog.h>
#include <QCryptographicHash>
#include <QDir>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QStandardPaths>
#include <QtConcurrent/QtConcurrentRun>

#include "utils/upgrade/installer_launcher.h"
#include "utils/upgrade/installer_rules.h"

namespace velkan::upgrade {
namespace {

// SHA-256 of a file, read in blocks on a worker; empty when it cannot be read or the download
// was abandoned meanwhile (the worker then removes the file itself, as it may hold it open).
QByteArray hashFile(const QString& path, std::shared_ptr<std::atomic<bool>> cancelled) {
  QByteArray digest;
  {
    QFile file(path);
    if (file.open(QIODevice::ReadOnly)) {
      QCryptographicHash hash(QCryptographicHash::Sha256);
      while (!file.atEnd() && !*cancelled) {
        const QByteArray block = file.read(1 << 20);
        // An empty block with an error stops the loop, and the check below then leaves the digest
        // empty.
        if (block.isEmpty() && file.error() != QFileDevice::NoError) break;
        hash.addData(block);
      }
      // A digest is kept only when the whole file was read without error; a cancel partway leaves
      // atEnd false.
      if (file.atEnd() && file.error() == QFileDevice::NoError) digest = hash.result();
    }
  }
  // The QFile closed when the block above ended, so the remove here is not blocked by an open
  // handle.
  if (*cancelled) {
    QFile::remove(path);
    return {};
  }
  return digest;
}

}  // namespace

InstallerDownload::InstallerDownload(Release release, QObject* parent)
    : QObject(parent),
      release_(std::move(release)),
      stall_(new QTimer(this)),
      cancelled_(std::make_shared<std::atomic<bool>>(false)) {
  // Single shot: every start() restarts the countdown, and it fires once stallLimit passes with no
  // restart.
  stall_->setSingleShot(true);
  stall_->setInterval(release_.stallLimit);
  connect(stall_, &QTimer::timeout, this, &InstallerDownload::stalled);
}

InstallerDownload::~InstallerDownload() { abort(); }

QString InstallerDownload::cacheDir() { return QStandardPaths::writableLocation(QStandardPaths::CacheLocation); }

QString InstallerDownload::installerPath() const {
  const auto name = installerFileName(release_.appVersion.toStdString());
  return name ? QDir(cacheDir()).filePath(QString::fromStdString(*name)) : QString();
}

void InstallerDownload::setStatus(Status status, int percent) {
  status_ = status;
  percent_ = percent;
  emit changed();
}

void InstallerDownload::start() {
  // Not while one runs or its file is being verified.
  if (status_ == Status::Downloading || hashing_) return;
  const QString path = installerPath();
  if (path.isEmpty()) {
    fail(kDownloadFailed, "the release's version cannot name an installer file");
    return;
  }
  if (!isDownloadUrl(release_.url.toStdString())) {
    fail(kDownloadFailed, "the installer's address is not a web address");
    return;
  }
  if (!QDir().mkpath(cacheDir())) {
    fail(kDownloadFailed, "the cache directory cannot be created");
    return;
  }
  // The part sits next to the installer's final name; Truncate discards anything left by an
  // earlier attempt.
  part_.setFileName(path + QStringLiteral(".part"));
  if (!part_.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
    fail(kDownloadFailed, "the download file cannot be written: " + part_.errorString().toStdString());
    return;
  }
  *cancelled_ = true;  // a hash of an earlier attempt no longer counts
  // A fresh flag for this attempt, so the setting above reaches only the older worker.
  cancelled_ = std::make_shared<std::atomic<bool>>(false);
  // A new client for each download.
  delete client_;
  client_ = new QNetworkAccessManager(this);
  // −1 means no length is known yet.
  total_ = -1;
  received_ = 0;
  redirects_ = 0;
  // At 0 until the reply tells whether it has a length.
  setStatus(Status::Downloading, 0);
  get(QUrl(release_.url));
}

void InstallerDownload::get(const QUrl& url) {
  QNetworkRequest request(url);
  // The file as it is: its declared length is then its size, and nothing inflates it on the way.
  request.setRawHeader("Accept-Encoding", "identity");
  // Every hop is checked here, not followed blindly.
  request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
  replyOk_ = true;
  reply_ = client_->get(request);
  stall_->start();
  connect(reply_, &QNetworkReply::metaDataChanged, this, &InstallerDownload::onMetaData);
  connect(reply_, &QNetworkReply::readyRead, this, &InstallerDownload::onReadyRead);
  connect(reply_, &QNetworkReply::finished, this, &InstallerDownload::onFinished);
}

void InstallerDownload::onMetaData() {
  stall_->start();
  const int status = reply_->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
  // Any head outside 2xx, redirects included, marks the body as not the installer; onFinished then
  // decides what follows.
  replyOk_ = status >= 200 && status < 300;
  if (!replyOk_) return;
  const QVariant length = reply_->header(QNetworkRequest::ContentLengthHeader);
  // Without Content-Length this stays −1, and onReadyRead bounds the body by maxBytes instead.
  total_ = length.isValid() ? length.toLongLong() : -1;
  if (total_ > release_.maxBytes) {
    fail(kDownloadFailed, "the installer would be " + std::to_string(total_) + " bytes, above the limit of " +
                              std::to_string(release_.maxBytes));
    return;
  }
  // A declared length of 0 also reports −1, as no percentage can be taken of it.
  setStatus(Status::Downloading, total_ > 0 ? 0 : -1);
}

void InstallerDownload::onReadyRead() {
  if (!replyOk_) return;  // the body of a redirect or an error page is not the installer
  const QByteArray chunk = reply_->readAll();
  if (chunk.isEmpty()) return;
  stall_->start();
  // Stopped before it is written: the disk is not filled with what is no installer.
  const qint64 limit = total_ >= 0 ? total_ : release_.maxBytes;
  // With a declared size of 1000, 900 received and a chunk of 200: 1100 > 1000, so it fails before
  // anything is written.
  if (received_ + chunk.size() > limit) {
    fail(kDownloadFailed, "the body went on past " + std::to_string(limit) + " bytes" +
                              (total_ >= 0 ? ", its declared size" : ", the limit for a body of no declared size"));
    return;
  }
  if (part_.write(chunk) != chunk.size()) {
    fail(kDownloadFailed, "the download file cannot be written: " + part_.errorString().toStdString());
    return;
  }
  received_ += chunk.size();
  // For example, 512 of 2048 bytes gives 25; min keeps the figure at 100 at most.
  setStatus(Status::Downloading, total_ > 0 ? static_cast<int>(std::min<qint64>(received_ * 100 / total_, 100)) : -1);
}

void InstallerDownload::onFinished() {
  QNetworkReply* reply = reply_;
  // A finished signal from a reply that is no longer the current one is ignored.
  if (!reply || sender() != reply) return;
  const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
  if (status >= 300 && status < 400) {
    // The redirect target may be relative, so it is resolved against this reply's own URL.
    const QUrl next = reply->url().resolved(reply->attribute(QNetworkRequest::RedirectionTargetAttribute).toUrl());
    dropReply();
    // Hops are counted over the whole download, so the eleventh redirect fails.
    if (++redirects_ > kMaxRedirects) {
      fail(kDownloadFailed, "too many redirects");
    } else if (!isDownloadUrl(next.toString().toStdString())) {
      fail(kDownloadFailed, "a redirect leads to an address that is not a web address");
    } else {
      get(next);
    }
    return;
  }
  if (reply->error() != QNetworkReply::NoError) {
    fail(kDownloadFailed, "the download broke off: " + reply->errorString().toStdString());
    return;
  }
  if (status < 200 || status >= 300) {
    fail(kDownloadFailed, "the server answered " + std::to_string(status));
    return;
  }
  // Reads what the reply still holds, under the same size and write checks as every other chunk.
  onReadyRead();
  if (reply_ != reply) return;  // the last chunk ended it (written in vain, or past the limit)
  // A declared length must be met exactly; without one, any body up to maxBytes is accepted.
  if (total_ >= 0 && received_ != total_) {
    fail(kDownloadFailed,
         "the body ended after " + std::to_string(received_) + " of " + std::to_string(total_) + " bytes");
    return;
  }
  dropReply();
  // Closed so the worker reads every byte written and the rename can take place.
  part_.close();
  verify();
}

void InstallerDownload::verify() {
  // Keeps the last percentage while the status turns to Installing.
  setStatus(Status::Installing, percent_);
  const auto expected = parseCheckSum(release_.checkSum.toStdString());
  if (!expected) {
    removePart();
    setStatus(Status::None, 0);
    spdlog::warn("installer not started: the release carries no valid SHA-256 digest");
    emit failed(kVerifyFailed);
    return;
  }
  const QString partPath = part_.fileName();
  // The continuation and worker hold this attempt's own flag, and a later start() or abort() marks
  // that flag before replacing cancelled_.
  auto cancelled = cancelled_;
  hashing_ = true;
  // Given this object as context, the continuation runs on its thread and is dropped if the object
  // is destroyed first.
  QtConcurrent::run(hashFile, partPath, cancelled).then(this, [this, expected, partPath, cancelled](QByteArray digest) {
    hashing_ = false;
    // A start() or abort() since hashing began: the result belongs to an abandoned attempt.
    if (*cancelled) return;
    // Anything but exactly 32 matching bytes fails, including the empty digest hashFile returns on
    // a read error.
    if (digest.size() != 32 || !std::equal(digest.begin(), digest.end(), expected->begin(),
                                           [](char a, std::uint8_t b) { return static_cast<std::uint8_t>(a) == b; })) {
      removePart();
      setStatus(Status::None, 0);
      spdlog::warn("installer not started: its SHA-256 differs from the release's digest");
      emit failed(kVerifyFailed);
      return;
    }
    const QString path = installerPath();
    // An earlier installer of the same name is removed first, since QFile::rename does not replace
    // an existing file.
    QFile::remove(path);
    if (!QFile::rename(partPath, path)) {
      removePart();
      setStatus(Status::None, 0);
      emit failed(kDownloadFailed);
      return;
    }
    // A file written by a download may not be run; its owner may run the verified one.
    if (!QFile::setPermissions(path, QFile::permissions(path) | QFileDevice::ExeOwner | QFileDevice::ExeUser)) {
      spdlog::error("the installer could not be made executable");
      emit failed(kStartFailed);
      return;
    }
    if (!installerLauncher().start(path)) {
      spdlog::error("the installer could not be started");
      emit failed(kStartFailed);
      return;
    }
    spdlog::info("installer started");
    emit launched(path);
  });
}

// Each failure tears down in the same order: the reply first so no more chunks arrive, then the
// part, the status, and last the signal the user sees.
void InstallerDownload::fail(const QString& text, const std::string& why) {
  spdlog::error("installer download: {}", why);
  dropReply();
  removePart();
  setStatus(Status::None, 0);
  emit failed(text);
}

void InstallerDownload::stalled() {
  // Only a reply still out counts as stalled.
  if (!reply_) return;
  fail(kDownloadStalled, "no bytes for " + std::to_string(release_.stallLimit.count()) + " ms");
}

void InstallerDownload::dropReply() {
  stall_->stop();
  if (!reply_) return;
  QNetworkReply* reply = reply_;
  reply_ = nullptr;
  // Disconnected before abort(), so the finished signal that abort() emits does not re-enter
  // onFinished.
  reply->disconnect(this);
  reply->abort();
  // Deleted later, as it may be the sender of the slot now running.
  reply->deleteLater();
}

void InstallerDownload::removePart() {
  // Before the first start() no part has been named, so there is nothing to remove.
  if (part_.fileName().isEmpty()) return;
  part_.close();
  part_.remove();
}

void InstallerDownload::abort() {
  *cancelled_ = true;
  dropReply();
  // An idle download has no part and no status to reset; abort() emits no signal either way.
  if (status_ == Status::None) return;
  removePart();
  status_ = Status::None;
  percent_ = 0;
}

}  // namespace velkan::upgrade
