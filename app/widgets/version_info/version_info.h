#pragma once
// The version check and its dialog "发现新版本 v…": the release notes, then the installer's
// download with its progress, verification and start.
//
//   checkUpdate({.userId = id, .version = app.packageInfo().version}, /*quiet*/ true)
//       .then([] { /* the check, and any dialog it opened, is over */ });
//
// A forced release's dialog cannot be put off: no "下次再说", outside taps and Escape ignored.
// Otherwise outside taps are ignored and Escape closes it. Closing it stops a running download.

#include <QFrame>
#include <QFuture>
#include <QPointer>
#include <QVariant>
#include <cstdint>
#include <optional>

#include "goproto/quant/db_model/db_model.pb.h"
#include "grpc/gateway_call.h"
#include "utils/upgrade/installer_download.h"

class QLabel;
class QProgressBar;
class QPushButton;

namespace velkan {

struct UpdateQuery {
  std::optional<std::int64_t> userId;  // absent when nobody is logged in
  QString version;                     // the app's own
};

// Asks the gateway for a newer release; offers it in the dialog, or, unless `quiet`, says
// "已是最新版". Gateway errors show their toast (also when quiet) and reach the caller.
gateway::GatewayCall<gateway::Done> checkUpdate(const UpdateQuery& query, bool quiet = false);

class VersionInfo : public QFrame {
  Q_OBJECT
 public:
  using Info = goproto::quant::db_model::AppUpgradeInfo;
  VersionInfo(Info info, bool force, QWidget* parent = nullptr);

  // Opens the dialog over the root window; it completes when the dialog closes.
  static QFuture<QVariant> open(const Info& info);
  // The dialog open now, if any.
  static VersionInfo* current();

  bool force() const { return force_; }
  upgrade::InstallerDownload* download() const { return download_; }
  QPushButton* laterButton() const { return later_; }
  QPushButton* installButton() const { return install_; }
  QProgressBar* progressBar() const { return bar_; }
  QLabel* timeLabel() const { return time_; }
  QLabel* notesLabel() const { return notes_; }
  // "下载安装": downloads, verifies and starts the installer.
  void windowsUpdate();

 private:
  void showStatus();

  Info info_;
  bool force_;
  upgrade::InstallerDownload* download_;
  QLabel* time_ = nullptr;
  QLabel* notes_;
  QWidget* barSpace_;
  QProgressBar* bar_;
  QPushButton* later_ = nullptr;
  QPushButton* install_;
};

}  // namespace velkan
