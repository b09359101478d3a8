/*
 * Asks the gateway for the latest release and, if one is offered, opens a single dialog on an
 * overlay. checkUpdate completes only once that dialog closes. The dialog owns the installer
 * download, and showStatus follows its state, swapping the install button for a progress bar while
 * the download runs. A function-local pointer remembers the last dialog, so a second offer joins
 * the result of the one on screen.
 */
#include "widgets/version_info/version_info.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include "command/admin_commands.h"
#include "framework/overlay.h"
#include "framework/page.h"
#include "grpc/grpc_request.h"
#include "utils/format/format.h"
#include "utils/message_rules/admin_session.h"
#include "widgets/notify.h"

namespace velkan {
namespace {

// This is the last dialog opened. The QPointer becomes null once that dialog is deleted, but it
// may still point to a dialog whose overlay has already closed.
QPointer<VersionInfo>& shown() {
  static QPointer<VersionInfo> dialog;
  return dialog;
}

}  // namespace

gateway::GatewayCall<gateway::Done> checkUpdate(const UpdateQuery& query, bool quiet) {
  gateway::GatewayPromise<gateway::Done> promise(nullptr);
  const auto request = gateway::rules::admin::upgradeRequest(query.userId, query.version.toStdString());
  // Not quiet even for the quiet check: a gateway error shows its toast.
  gateway::grpcRequest(gateway::cmd::APP_UPGRADE_GET_LAST_VERSION_REQ_CMD, request, {.userStarted = !quiet})
      .then([promise, quiet](const goproto::quant::admin::AppUpgradeGetLastVersionRsp& rsp) {
        // With no upgrade offered, the call completes at once; the up-to-date message appears only
        // on a non-quiet check.
        if (!gateway::rules::admin::offersUpgrade(rsp)) {
          if (!quiet) message(QStringLiteral("已是最新版"));
          promise.resolve({});
          return;
        }
        // Otherwise the call completes when the dialog closes, whatever its result, and the
        // continuation runs in the application object's context.
        VersionInfo::open(rsp.info()).then(qApp, [promise](const QVariant&) { promise.resolve({}); });
      })
      .fail([promise](const gateway::GatewayError& e) { promise.reject(e); });
  return promise.call();
}

VersionInfo* VersionInfo::current() {
  VersionInfo* dialog = shown();
  Overlay* o = dialog ? Overlay::of(dialog) : nullptr;
  // A closed overlay means no dialog is current, even while the pointer still holds it.
  return o && !o->isClosed() ? dialog : nullptr;
}

QFuture<QVariant> VersionInfo::open(const Info& info) {
  // One dialog at a time: a second offer waits for the one on screen.
  if (VersionInfo* open = shown())
    if (Overlay* o = Overlay::of(open); o && !o->isClosed()) return o->result();
  // An upgrade type of 2 makes the dialog forced: there is no put-off button, and Escape does not
  // close it.
  auto* dialog = new VersionInfo(info, info.upgradetype() == 2);
  auto* overlay = new Overlay(dialog, Overlay::Placement::Center, false);
  overlay->setEscapeDismissible(!dialog->force());
  shown() = dialog;
  // Closed in any way (put off, Escape, a logout closing every dialog): the download stops.
  connect(overlay, &Overlay::finished, dialog->download(), &upgrade::InstallerDownload::abort);
  return overlay->result();
}

// The download is a child of the dialog, so it is deleted along with it.
VersionInfo::VersionInfo(Info info, bool force, QWidget* parent)
    : QFrame(parent),
      info_(std::move(info)),
      force_(force),
      download_(new upgrade::InstallerDownload(
          {QString::fromStdString(info_.appversion()), QString::fromStdString(info_.appurl()),
           QString::fromStdString(info_.checksum())},
          this)) {
  setObjectName(QStringLiteral("versionInfo"));
  setAttribute(Qt::WA_StyledBackground);
  setStyleSheet(QStringLiteral("#versionInfo{background:palette(window);border-radius:12px;}"));
  setFixedWidth(420);
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(24, 24, 24, 16);
  column->setSpacing(0);
  auto* title = new QLabel(QStringLiteral("发现新版本 v") + QString::fromStdString(info_.appversion()));
  title->setTextFormat(Qt::PlainText);
  QFont big = title->font();
  big.setPixelSize(20);
  title->setFont(big);
  column->addWidget(title);
  column->addSpacing(16);
  // A release time of 0 leaves out the time line, and time_ stays null.
  if (info_.updatetime() != 0) {
    time_ = new QLabel(QStringLiteral("发布时间：") +
                       dateTimeFromSeconds(info_.updatetime()).toString(QStringLiteral("yyyy-MM-dd HH:mm")));
    time_->setTextFormat(Qt::PlainText);
    QPalette hint = time_->palette();
    // The placeholder colour is copied into the label's text role, so the date reads as secondary
    // text.
    hint.setColor(QPalette::WindowText, hint.color(QPalette::PlaceholderText));
    time_->setPalette(hint);
    column->addWidget(time_);
    column->addSpacing(8);
  }
  // The notes are the server's text: shown as written, never as markup.
  notes_ = new QLabel(QString::fromStdString(info_.upgradecontent()));
  notes_->setTextFormat(Qt::PlainText);
  notes_->setWordWrap(true);
  column->addWidget(notes_);
  barSpace_ = new QWidget;
  barSpace_->setFixedHeight(16);
  column->addWidget(barSpace_);
  bar_ = new QProgressBar;
  bar_->setTextVisible(false);
  bar_->setFixedHeight(4);
  column->addWidget(bar_);
  column->addSpacing(16);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  if (!force_) {
    later_ = new QPushButton(QStringLiteral("下次再说"));
    later_->setProperty("flat", true);
    connect(later_, &QPushButton::clicked, this, [this] { pop(this); });
    buttons->addWidget(later_);
  }
  install_ = new QPushButton(QStringLiteral("下载安装"));
  install_->setDefault(true);
  connect(install_, &QPushButton::clicked, this, &VersionInfo::windowsUpdate);
  buttons->addWidget(install_);
  column->addLayout(buttons);

  // Each change of the download's state refreshes the buttons and the bar; failure texts go to an
  // error toast.
  connect(download_, &upgrade::InstallerDownload::changed, this, &VersionInfo::showStatus);
  connect(download_, &upgrade::InstallerDownload::failed, this, [](const QString& text) { errorMessage(text); });
  // This runs once here so the first look matches the download's state before any change signal
  // arrives.
  showStatus();
}

void VersionInfo::windowsUpdate() { download_->start(); }

void VersionInfo::showStatus() {
  const bool downloading = download_->status() == upgrade::InstallerDownload::Status::Downloading;
  install_->setVisible(!downloading);
  bar_->setVisible(downloading);
  barSpace_->setVisible(downloading);
  // Outside a download, the bar and its spacer are hidden and keep the range they last had.
  if (!downloading) return;
  const int percent = download_->percent();
  if (percent < 0) {
    bar_->setRange(0, 0);  // no total: a running bar without a value
  } else {
    bar_->setRange(0, 100);
    bar_->setValue(percent);
  }
}

}  // namespace velkan
