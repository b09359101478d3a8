#include "editor_window.h"

#include <spdlog/spdlog.h>

#include <QCloseEvent>
#include <QTimer>
#include <QWebEnginePage>

#include "code_editor_controller.h"

namespace velkan {
namespace {

// How long closing waits for the page to send its last edits.
constexpr int kFlushTimeoutMs = 3000;

}  // namespace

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

EditorWindow::EditorWindow(std::unique_ptr<EditorServer> server, QWidget* parent)
    : WebViewWindow(QStringLiteral("代码编辑器"), server->pageUrl(), parent), server_(std::move(server)) {
  // The port is free again as soon as the window has closed.
  connect(this, &WebViewWindow::closed, this, [this] { server_.reset(); });
}

EditorWindow::~EditorWindow() = default;

void EditorWindow::closeEvent(QCloseEvent* event) {
  if (flushed_ || !server_ || fallbackShown()) {
    WebViewWindow::closeEvent(event);
    return;
  }
  // Edits of the last half second are still in the page; it sends them at once and then the
  // window closes, or after a while if the page does not answer.
  event->ignore();
  if (flushing_) return;
  flushing_ = true;
  QPointer<EditorWindow> self(this);
  auto finish = [self] {
    if (!self || self->flushed_) return;
    self->flushed_ = true;
    self->close();
  };
  page()->runJavaScript(QStringLiteral("window.flushEditor ? window.flushEditor() : true"),
                        [finish](const QVariant&) { finish(); });
  QTimer::singleShot(kFlushTimeoutMs, this, finish);
}

EditorWindow* openEditorWindow(goproto::quant::strategy::Strategy& strategy,
                               std::function<void(const QString&)> onUpdate, quint16 port) {
  EditorServer::Options options;
  options.port = port;
  auto started = startEditorServer(
      editorLanguageOf(strategy.strategymode()), [&strategy] { return QString::fromStdString(strategy.scriptcode()); },
      [&strategy, onUpdate = std::move(onUpdate)](const QString& text) {
        strategy.set_scriptcode(text.toStdString());
        if (onUpdate) onUpdate(text);
      },
      options);
  if (!started.server) {
    spdlog::warn("editor window not opened: the editor server did not start: {}", started.error.toStdString());
    return nullptr;
  }
  auto* window = new EditorWindow(std::move(started.server));
  CodeEditorController::instance().windowStrategy.set(&strategy);
  auto release = [target = &strategy] {
    auto* controller = Registry::findOrNull<CodeEditorController>();
    if (controller && controller->windowStrategy() == target) controller->windowStrategy.set(nullptr);
  };
  QObject::connect(window, &WebViewWindow::closed, release);
  QObject::connect(window, &QObject::destroyed, release);
  window->show();
  return window;
}

}  // namespace velkan
