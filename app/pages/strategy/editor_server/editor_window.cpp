/*
 * Opens the separate editor window and ties it to a strategy through a shared Link, which both the
 * window and the editor server's two callbacks hold. The callbacks read and write the strategy
 * through the Link's holder on every request, so clearing the holder (detach) makes later requests
 * find nothing. After the server starts, the strategy is marked on the code editor controller and
 * the window is shown. Closing first asks the page to flush its pending edits and then closes for
 * real; the closed signal drops the server and unmarks the strategy.
 */
#include "editor_window.h"

#include <spdlog/spdlog.h>

#include <QCloseEvent>
#include <QTimer>
#include <QWebEnginePage>
#include <algorithm>

#include "code_editor_controller.h"

namespace velkan {
namespace {

// How long closing waits for the page to send its last edits.
constexpr int kFlushTimeoutMs = 3000;

// A function-local static shared by every window; QPointer turns null when the window is deleted,
// so current() never returns a deleted window.
QPointer<EditorWindow>& openWindow() {
  static QPointer<EditorWindow> window;
  return window;
}

}  // namespace

// Any mode other than Python and My gives the empty name.
QString editorLanguageOf(goproto::quant::strategy::StrategyMode mode) {
  switch (mode) {
    case goproto::quant::strategy::Python:
      return QStringLiteral("python");
    case goproto::quant::strategy::My:
      return QStringLiteral("my");
    default:
      return {};
  }
}

struct EditorWindow::Link {
  ScriptHolder holder;
  std::function<void(const QString&)> onUpdate;
  // The strategy whose in-app editors are read-only while the window is open.
  const goproto::quant::strategy::Strategy* marked = nullptr;

  goproto::quant::strategy::Strategy* strategy() const { return holder ? holder() : nullptr; }
  // Unmarks only when the controller still names the strategy this Link marked, so a mark set by
  // someone else is left alone; a second call does nothing because marked is already null.
  void release() {
    auto* controller = Registry::findOrNull<CodeEditorController>();
    if (marked && controller && controller->windowStrategy() == marked) controller->windowStrategy.set(nullptr);
    marked = nullptr;
  }
};

EditorWindow::EditorWindow(std::unique_ptr<EditorServer> server, std::shared_ptr<Link> link, QWidget* parent)
    : WebViewWindow(QStringLiteral("代码编辑器"), server->pageUrl(), parent),
      server_(std::move(server)),
      link_(std::move(link)) {
  openWindow() = this;
  // The port is free again as soon as the window has closed.
  connect(this, &WebViewWindow::closed, this, [this] {
    server_.reset();
    link_->release();
    // Cleared only when no other window has taken the slot since.
    if (openWindow() == this) openWindow() = nullptr;
  });
}

EditorWindow::~EditorWindow() {
  *destroying_ = true;
  // Also released here for a window destroyed without its closed signal; after the closed handler
  // has run, marked is already null and this does nothing.
  link_->release();
}

EditorWindow* EditorWindow::current() { return openWindow(); }

// The server's callbacks share this Link, so from now on strategy() gives null to them: init
// requests get no script and updates return false.
void EditorWindow::detach() {
  link_->holder = nullptr;
  link_->onUpdate = nullptr;
  link_->release();
}

void EditorWindow::closeEvent(QCloseEvent* event) {
  // Closes at once when the flush has already run, the server is already gone, or fallbackShown()
  // reports true.
  if (flushed_ || !server_ || fallbackShown()) {
    WebViewWindow::closeEvent(event);
    return;
  }
  // Edits of the last half second are still in the page; it sends them at once and then the
  // window closes, or after a while if the page does not answer.
  event->ignore();
  // A second close while the flush is pending only ignores the event; the first flush closes the
  // window.
  if (flushing_) return;
  flushing_ = true;
  QPointer<EditorWindow> self(this);
  auto finish = [self, destroying = destroying_] {
    if (*destroying || !self || self->flushed_) return;
    // flushed_ is set before close() so that the closeEvent it triggers takes the first branch
    // instead of flushing again.
    self->flushed_ = true;
    self->close();
  };
  // The page's answer and the timer both call finish; whichever comes first closes the window and
  // the other finds flushed_ set.
  page()->runJavaScript(QStringLiteral("window.flushEditor ? window.flushEditor() : true"),
                        [finish](const QVariant&) { finish(); });
  QTimer::singleShot(kFlushTimeoutMs, this, finish);
}

EditorWindowOpening openEditorWindow(ScriptHolder holder, std::function<void(const QString&)> onUpdate,
                                     EditorServer::Options options) {
  // One window at a time: the in-app editors know of one script edited elsewhere.
  if (EditorWindow::current()) return {nullptr, QStringLiteral("代码编辑器已在另一个窗口中打开，请先关闭该窗口")};
  auto link = std::make_shared<EditorWindow::Link>();
  link->holder = std::move(holder);
  link->onUpdate = std::move(onUpdate);
  goproto::quant::strategy::Strategy* strategy = link->strategy();
  // The strategy is read once here to pick the language and to mark it; each later request asks
  // the holder again.
  if (!strategy) return {nullptr, QStringLiteral("没有可编辑的代码")};
  auto started = startEditorServer(
      editorLanguageOf(strategy->strategymode()),
      [link]() -> std::optional<QString> {
        const auto* s = link->strategy();
        if (!s) return std::nullopt;
        return QString::fromStdString(s->scriptcode());
      },
      [link](const QString& text) {
        auto* s = link->strategy();
        if (!s) {
          spdlog::info("editor window: a script sent after its strategy editor closed was refused");
          return false;
        }
        s->set_scriptcode(text.toStdString());
        if (link->onUpdate) link->onUpdate(text);
        return true;
      },
      options);
  if (!started.server) {
    spdlog::warn("editor window not opened: the editor server did not start: {}", started.error.toStdString());
    // With port 8800 and 20 ports to try, the message names 8800–8819; portsToTry below 1 counts
    // as 1 and the upper end is capped at 65535.
    const int last = options.port + std::max(1, options.portsToTry) - 1;
    return {nullptr, options.port == 0 ? QStringLiteral("代码编辑器未能启动（%1）").arg(started.error)
                                       : QStringLiteral("代码编辑器未能启动：本机端口 %1–%2 均不可用（%3）")
                                             .arg(options.port)
                                             .arg(std::min(last, 65535))
                                             .arg(started.error)};
  }
  auto* window = new EditorWindow(std::move(started.server), link);
  // Marked only after the server has started, so a failure leaves the in-app editors editable.
  link->marked = strategy;
  CodeEditorController::instance().windowStrategy.set(strategy);
  window->show();
  return {window, {}};
}

}  // namespace velkan
