#pragma once
// The strategy editor page: the form over the editor controller's request, with 保存, the
// agreement and conflict dialogs, the question before leaving with unsaved changes (back
// action and window close), a skeleton while loading and the error with "重试" when the
// strategy cannot be loaded.

#include <QPointer>
#include <functional>
#include <optional>
#include <vector>

#include "framework/page.h"
#include "pages/strategy/editor/strategy_edit_controller.h"

class QLabel;
class QPushButton;
class QStackedWidget;
class QVBoxLayout;

namespace velkan {

class CodeEditor;
class EditorWindow;
class LoadFailure;
class Skeleton;

class StrategyEditPage : public Page {
  Q_OBJECT
 public:
  explicit StrategyEditPage(std::optional<StrategyEditController::Req> req = std::nullopt,
                            StrategyEditController::Settings settings = StrategyEditController::Settings::fromStorage(),
                            QWidget* parent = nullptr);
  ~StrategyEditPage() override;

  StrategyEditController& controller() const { return *c_; }
  QLabel* titleLabel() const { return title_; }
  QPushButton* saveButton() const { return save_; }
  QPushButton* testButton() const { return test_; }
  QWidget* form() const { return form_; }
  Skeleton* skeleton() const { return skeleton_; }

  // The back action: closes at once without unsaved changes, else asks first.
  void back();
  // Whether a row of the form shows (by its object name).
  bool rowShown(const QString& name) const;
  // A question before leaving is open.
  bool asking() const { return asking_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void showEvent(QShowEvent* event) override;

 private:
  void buildForm();
  // The chooser of the instrument, showing its name when its information has come.
  QWidget* makeInstrumentSelect();
  void refreshInstrumentSelect();
  void updateVisibility();
  void showConflict();
  void askAgreement(std::function<void(bool)> answer);
  void openEditorWindow();
  // Closes the editor window, which first sends the edits it holds, then runs `then`; false when
  // no window is open.
  bool closeEditorWindowFirst(std::function<void()> then);
  void leave();
  // A row of the form shown while `when` holds.
  QWidget* addRow(QVBoxLayout* column, QWidget* row, const QString& name, std::function<bool()> when = {});

  StrategyEditController* c_;
  QLabel* title_;
  QPushButton* save_;
  QPushButton* test_;
  QStackedWidget* body_;
  Skeleton* skeleton_;
  LoadFailure* errorView_;
  QWidget* formHost_;
  QWidget* form_ = nullptr;
  QPointer<QWidget> instrumentRow_;
  QLabel* marginHint_ = nullptr;
  QLabel* available_ = nullptr;
  CodeEditor* code_ = nullptr;
  QWidget* codeBody_ = nullptr;
  bool codeExpanded_ = true;
  QPointer<EditorWindow> editorWindow_;
  const StrategyEditController::Req* editorReq_ = nullptr;  // the request the window was opened on
  bool closingWindow_ = false;
  struct Row {
    QPointer<QWidget> widget;
    QString name;
    std::function<bool()> when;
  };
  std::vector<Row> rows_;
  bool leaving_ = false;
  bool asking_ = false;
  bool refreshing_ = false;
  QPointer<QWidget> window_;
};

}  // namespace velkan
