#pragma once
// Pictures named by server-given addresses (template covers, carousels), loaded through one
// shared network access whose disk cache lives in the cache directory.
//
//   NetImageLoader::shared().load(address, this, [this](const QImage& image) { show(image); });
//
// Only http and https addresses are fetched: the gateway's data must never make the app read a
// local file (file:), an embedded payload (data:) or a resource (qrc:). A download is cut at
// maxDownloadBytes, and decoding refuses pictures whose pixels would take more than the
// allocation limit, so a hostile or broken address cannot exhaust memory. Whatever fails ends
// in a null image, which views show as their placeholder.

#include <QCache>
#include <QImage>
#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>
#include <map>
#include <vector>

class QNetworkAccessManager;
class QNetworkReply;

namespace velkan {

class NetImageLoader : public QObject {
  Q_OBJECT
 public:
  static constexpr qint64 kMaxDownloadBytes = 8 * 1024 * 1024;
  // Megabytes a decoded picture may take (QImageReader's allocation limit): a 5000 by 5000 photo
  // fits, a picture made to exhaust memory does not.
  static constexpr int kAllocationLimitMb = 128;
  static constexpr qint64 kDiskCacheBytes = 64 * 1024 * 1024;
  // Decoded pictures kept in memory, so that cards scrolled back into view show at once.
  static constexpr int kMemoryCacheKb = 48 * 1024;

  // The app's loader, made on first use on the UI thread; its disk cache is <cache>/images.
  static NetImageLoader& shared();
  // `cacheDir` empty: no disk cache.
  explicit NetImageLoader(const QString& cacheDir, QObject* parent = nullptr);
  ~NetImageLoader() override;

  // True for http and https addresses with a host, the only ones fetched.
  static bool fetchable(const QString& address);

  using Done = std::function<void(const QImage&)>;
  // Calls `done` later on the UI thread with the picture, or with a null image when the address
  // is refused, the download fails or is too large, or the bytes do not decode within the limit.
  // Nothing is called once `context` is gone. Loads of one address share one download.
  void load(const QString& address, QObject* context, Done done);

  QNetworkAccessManager* network() const { return network_; }
  void setMaxDownloadBytes(qint64 bytes) { maxBytes_ = bytes; }
  // Downloads started so far (a refused address starts none).
  int downloadsStarted() const { return downloads_; }
  void clearMemoryCache() { memory_.clear(); }

 private:
  struct Waiter {
    QPointer<QObject> context;
    Done done;
  };
  void start(const QString& address);
  void finished(const QString& address, QNetworkReply* reply);
  void deliver(const QString& address, const QImage& image);

  QNetworkAccessManager* network_;
  std::map<QString, std::vector<Waiter>> waiting_;
  QCache<QString, QImage> memory_;
  qint64 maxBytes_ = kMaxDownloadBytes;
  int downloads_ = 0;
};

}  // namespace velkan
