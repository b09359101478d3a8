#pragma once
// The separate editor window of a strategy's script: the web editor page, fed by the local editor
// server, which lives as long as the window. One window at a time: a second one finds the port
// taken and does not open. While it is open the in-app editors of that script are read-only.
//
//   QPointer<EditorWindow> window = openEditorWindow(strategy, [this](const QString&) { redraw(); });
//   ... when the strategy editor page goes away:  if (window) window->close();

#include <QPointer>
#include <functional>
#include <memory>

#include "editor_server.h"
#include "goproto/quant/strategy/strategy.pb.h"
#include "widgets/web_view_window.h"

namespace velkan {

class EditorWindow : public WebViewWindow {
  Q_OBJECT
 public:
  explicit EditorWindow(std::unique_ptr<EditorServer> server, QWidget* parent = nullptr);
  ~EditorWindow() override;

  // The server while the window is open; none once it has been closed.
  EditorServer* server() const { return server_.get(); }

 protected:
  // Before the window closes, the page sends the edits it has not sent yet.
  void closeEvent(QCloseEvent* event) override;

 private:
  std::unique_ptr<EditorServer> server_;
  bool flushing_ = false;
  bool flushed_ = false;
};

// The language name the page highlights by: "python", "my" or "" (plain text).
QString editorLanguageOf(goproto::quant::strategy::StrategyMode mode);

// Opens the window on `strategy`'s script. Each text the page sends is stored into
// strategy.ScriptCode, then handed to `onUpdate` (which redraws the form). Nullptr, with the
// reason in the log, when the server cannot start. The caller closes the window before
// `strategy` goes away.
EditorWindow* openEditorWindow(goproto::quant::strategy::Strategy& strategy,
                               std::function<void(const QString&)> onUpdate, quint16 port = kEditorServerPort);

}  // namespace velkan
