/*
 * Loads pictures by address through one network manager with an optional disk cache. It decodes
 * the bytes on a worker thread and keeps decoded images in a cost-limited memory cache. `load`
 * answers refused addresses and memory hits through a zero-delay timer. Otherwise it queues the
 * callback under the address in `waiting_`, and only the first waiter starts a download. `start`
 * sets up redirect checks and the size cut. `finished` checks the reply and decodes it. `deliver`
 * empties the address's queue and calls each waiter whose context still exists.
 */
#include "utils/net_image/net_image_loader.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QFutureWatcher>
#include <QImageReader>
#include <QNetworkAccessManager>
#include <QNetworkDiskCache>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QStandardPaths>
#include <QTimer>
#include <QtConcurrent/QtConcurrentRun>

#include "utils/message_rules/web_address.h"

namespace velkan {
namespace {

// Set on a reply aborted for its size; `finished` treats such a reply as failed.
const char kTooLarge[] = "velkanTooLarge";

QImage decode(const QByteArray& bytes) {
  QBuffer buffer;
  buffer.setData(bytes);
  buffer.open(QIODevice::ReadOnly);
  QImageReader reader(&buffer);
  // The format comes from the bytes, not from the address. `read` gives a null image when decoding
  // fails or the allocation limit refuses it.
  reader.setDecideFormatFromContent(true);
  return reader.read();
}

}  // namespace

NetImageLoader& NetImageLoader::shared() {
  // A QPointer, so that if the application object deletes the loader, the next call makes a new
  // one instead of returning a dangling reference.
  static QPointer<NetImageLoader> loader;
  if (!loader) {
    const QString base = QStandardPaths::writableLocation(QStandardPaths::CacheLocation);
    // With no writable cache location the directory is empty, so the loader runs without a disk
    // cache.
    loader = new NetImageLoader(base.isEmpty() ? QString() : QDir(base).filePath(QStringLiteral("images")),
                                QCoreApplication::instance());
  }
  return *loader;
}

NetImageLoader::NetImageLoader(const QString& cacheDir, QObject* parent)
    : QObject(parent), network_(new QNetworkAccessManager(this)), memory_(kMemoryCacheKb) {
  // Process-wide in Qt; every picture the app decodes stays within it.
  QImageReader::setAllocationLimit(kAllocationLimitMb);
  if (!cacheDir.isEmpty()) {
    auto* cache = new QNetworkDiskCache(network_);
    cache->setCacheDirectory(cacheDir);
    cache->setMaximumCacheSize(kDiskCacheBytes);
    network_->setCache(cache);
  }
}

NetImageLoader::~NetImageLoader() = default;

bool NetImageLoader::fetchable(const QString& address) { return gateway::rules::isWebAddress(address.toStdString()); }

void NetImageLoader::load(const QString& address, QObject* context, Done done) {
  // A missing callback returns at once, with nothing queued and nothing downloaded.
  if (!done) return;
  QPointer<QObject> guard(context);
  if (!fetchable(address)) {
    // Even an answer known now goes through the event loop, so `done` never runs inside `load`
    // itself.
    QTimer::singleShot(0, this, [guard, done] {
      if (guard) done(QImage());
    });
    return;
  }
  if (const QImage* kept = memory_.object(address)) {
    // The image is held by value in the lambda, so a later cache eviction does not affect it.
    QTimer::singleShot(0, this, [guard, done, image = *kept] {
      if (guard) done(image);
    });
    return;
  }
  auto& waiters = waiting_[address];
  waiters.push_back({guard, std::move(done)});
  // `operator[]` makes an empty queue for a new address. A size of 1 after the push means no
  // download for it is running yet.
  if (waiters.size() == 1) start(address);
}

void NetImageLoader::start(const QString& address) {
  ++downloads_;
  QNetworkRequest request{QUrl(address)};
  request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::PreferCache);
  // A redirect is followed only to another web address: never into a local file.
  request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::UserVerifiedRedirectPolicy);
  QNetworkReply* reply = network_->get(request);
  // With the user-verified policy, each redirect waits for `redirectAllowed`. An abort ends the
  // reply with an error, and its waiters get a null image.
  connect(reply, &QNetworkReply::redirected, reply, [reply](const QUrl& url) {
    if (fetchable(url.toString()))
      emit reply->redirectAllowed();
    else
      reply->abort();
  });
  connect(reply, &QNetworkReply::downloadProgress, reply, [this, reply](qint64 received, qint64 total) {
    // `total` is −1 when the server sends no length, so the `received` test alone then enforces
    // the cut.
    if (received > maxBytes_ || total > maxBytes_) {
      reply->setProperty(kTooLarge, true);
      reply->abort();
    }
  });
  connect(reply, &QNetworkReply::finished, this, [this, address, reply] { finished(address, reply); });
}

void NetImageLoader::finished(const QString& address, QNetworkReply* reply) {
  // `deleteLater` keeps the reply valid until this handler has returned.
  reply->deleteLater();
  const bool ok = reply->error() == QNetworkReply::NoError && !reply->property(kTooLarge).toBool();
  const QByteArray bytes = ok ? reply->readAll() : QByteArray();
  // The size of the bytes read is tested too, so nothing over `maxBytes_` is decoded, whatever
  // progress signals arrived.
  if (!ok || bytes.isEmpty() || bytes.size() > maxBytes_) {
    deliver(address, QImage());
    return;
  }
  // Decoding a large picture takes long enough to stall the window: it runs on a worker.
  auto* watcher = new QFutureWatcher<QImage>(this);
  connect(watcher, &QFutureWatcher<QImage>::finished, this, [this, address, watcher] {
    watcher->deleteLater();
    const QImage image = watcher->result();
    // Cost is in KB and at least 1. A 1000 by 1000 ARGB32 image takes 4,000,000 bytes, a cost of
    // 3906 of the 49152 budget. QCache owns the copy.
    if (!image.isNull()) memory_.insert(address, new QImage(image), std::max<qsizetype>(1, image.sizeInBytes() / 1024));
    deliver(address, image);
  });
  watcher->setFuture(QtConcurrent::run(decode, bytes));
}

void NetImageLoader::deliver(const QString& address, const QImage& image) {
  auto found = waiting_.find(address);
  if (found == waiting_.end()) return;
  // The queue is moved out and erased before any call, so a callback that loads the same address
  // again starts a fresh queue instead of changing the one being walked.
  std::vector<Waiter> waiters = std::move(found->second);
  waiting_.erase(found);
  for (auto& w : waiters)
    if (w.context) w.done(image);
}

}  // namespace velkan
