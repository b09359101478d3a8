#pragma once
// The separate editor window of a strategy's script: the web editor page, fed by the local editor
// server, which lives as long as the window. One window at a time. While it is open the in-app
// editors of that script are read-only.
//
// The window asks for the strategy at every request of its page, so that the script it edits
// may go away before the window has closed (closing waits for the page's last edits): once the
// strategy's editor has gone, or has detached the window, the page's requests are refused and
// nothing is written.
//
//   auto opened = openEditorWindow([page = QPointer(this)] { return page ? &page->strategy() : nullptr; },
//                                  [this](const QString&) { redraw(); });
//   if (!opened.window) errorMessage(opened.failure);
//   ... when the strategy goes away:  window->detach(); window->close();

#include <QPointer>
#include <functional>
#include <memory>

#include "editor_server.h"
#include "goproto/quant/strategy/strategy.pb.h"
#include "widgets/web_view_window.h"

namespace velkan {

// The strategy whose script the window edits, or none once it is gone.
using ScriptHolder = std::function<goproto::quant::strategy::Strategy*()>;

class EditorWindow : public WebViewWindow {
  Q_OBJECT
 public:
  struct Link;
  EditorWindow(std::unique_ptr<EditorServer> server, std::shared_ptr<Link> link, QWidget* parent = nullptr);
  ~EditorWindow() override;

  // The server while the window is open; none once it has been closed.
  EditorServer* server() const { return server_.get(); }
  // The open window, if any.
  static EditorWindow* current();
  // The script's editor goes away: the page's later requests find nothing and are refused, and
  // the in-app editors of the script are editable again.
  void detach();

 protected:
  // Before the window closes, the page sends the edits it has not sent yet.
  void closeEvent(QCloseEvent* event) override;

 private:
  std::unique_ptr<EditorServer> server_;
  std::shared_ptr<Link> link_;
  bool flushing_ = false;
  bool flushed_ = false;
  // Set when the window's destruction starts. The web page answers a pending flush from its own
  // destructor, which runs after this window's: a pointer guard still sees the window then.
  std::shared_ptr<bool> destroying_ = std::make_shared<bool>(false);
};

// The language name the page highlights by: "python", "my" or "" (plain text).
QString editorLanguageOf(goproto::quant::strategy::StrategyMode mode);

struct EditorWindowOpening {
  EditorWindow* window = nullptr;  // deleted when it has been closed
  QString failure;                 // why no window opened, for the user
};

// Opens the window on the script of the strategy `holder` gives. Each text the page sends is
// stored into its ScriptCode, then handed to `onUpdate` (which redraws the form); neither happens
// once `holder` gives none. No window, with the reason, when another one is open or no port of
// the options' ones is free.
EditorWindowOpening openEditorWindow(ScriptHolder holder, std::function<void(const QString&)> onUpdate,
                                     EditorServer::Options options = {});

}  // namespace velkan
