#pragma once
// Downloads a release's installer into the cache directory, verifies it against the release's
// digest and starts it.
//
//   auto* d = new InstallerDownload({.appVersion = "2.1.0", .url = info.appurl(), .checkSum = ...}, dialog);
//   connect(d, &InstallerDownload::changed, ...);   // status and percentage
//   connect(d, &InstallerDownload::failed, ...);    // a text for the user
//   d->start();
//
// The body goes to "<name>.part" and becomes the installer only when the reply was a success
// with all of its announced length and the file's SHA-256 equals the digest; anything else
// removes the part. A body that runs past its declared size, or past the release's limit when
// it declares none, is stopped there. Only http and https are fetched, redirects included. The
// digest is computed on a worker thread. The verified installer may be run by its owner (the
// execute permission Linux needs). Destroying the download (the dialog closed, a logout)
// aborts it. A download that brings no byte for the stall limit (30 s) ends with its own
// message, like any failed one: its part removed, and start() may be called again.

#include <QByteArray>
#include <QFile>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <QUrl>
#include <atomic>
#include <chrono>
#include <memory>

class QNetworkAccessManager;
class QNetworkReply;

namespace velkan::upgrade {

// Far above any installer of the app; a body that goes on past it is not one.
inline constexpr qint64 kMaxInstallerBytes = 256LL << 20;

struct Release {
  QString appVersion;
  QString url;
  QString checkSum;
  // The most a download may bring: a size the server declares above it is refused at once, and
  // a body without a declared size is stopped there (a declared size is held to itself).
  qint64 maxBytes = kMaxInstallerBytes;
  // How long the download may go without a byte (from the request on) before it is given up.
  std::chrono::milliseconds stallLimit{30000};
};

class InstallerDownload : public QObject {
  Q_OBJECT
 public:
  enum class Status { None, Downloading, Installing };
  static inline const QString kDownloadFailed = QStringLiteral("安装包下载失败");
  static inline const QString kDownloadStalled = QStringLiteral("安装包下载超时，请检查网络后重新下载");
  static inline const QString kVerifyFailed = QStringLiteral("安装包校验失败，未启动安装");
  static inline const QString kStartFailed = QStringLiteral("安装程序启动失败");
  static constexpr int kMaxRedirects = 10;

  explicit InstallerDownload(Release release, QObject* parent = nullptr);
  ~InstallerDownload() override;

  Status status() const { return status_; }
  // 0 to 100, or -1 while the total is unknown.
  int percent() const { return percent_; }
  // The installer's place in the cache directory, or empty when the version cannot name one.
  QString installerPath() const;
  static QString cacheDir();

  // Starts a download unless one is running.
  void start();
  // Stops a running download and removes what it wrote.
  void abort();

 signals:
  void changed();
  void failed(const QString& text);
  // The verified installer was started.
  void launched(const QString& path);

 private:
  void get(const QUrl& url);
  void onMetaData();
  void onReadyRead();
  void onFinished();
  void fail(const QString& text, const std::string& why);
  void verify();
  void setStatus(Status status, int percent);
  void dropReply();
  void removePart();
  void stalled();

  Release release_;
  Status status_ = Status::None;
  int percent_ = 0;
  QNetworkAccessManager* client_ = nullptr;
  QPointer<QNetworkReply> reply_;
  // Runs while a reply is out; every byte (and the reply's head) starts it again.
  QTimer* stall_;
  QFile part_;
  qint64 total_ = -1;
  qint64 received_ = 0;
  int redirects_ = 0;
  bool replyOk_ = true;
  bool hashing_ = false;
  // Set when the download is abandoned; the worker hashing the part sees it.
  std::shared_ptr<std::atomic<bool>> cancelled_;
};

}  // namespace velkan::upgrade
