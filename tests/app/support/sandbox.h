#pragma once
// A clean app state for one test: settings in a temporary file, standard paths in test mode,
// optionally a root window; afterwards no controller, no root window and no logger remain. As in
// the app, the windows go before the controllers they show.
//
//   class MyTest : public ::testing::Test { velkan::test::Sandbox sandbox_{/*rootWindow*/ true}; };

#include <QTemporaryDir>
#include <QWidget>
#include <memory>

namespace velkan::test {

class Sandbox {
 public:
  explicit Sandbox(bool withRootWindow = false);
  ~Sandbox();
  QWidget* root() const { return root_.get(); }
  QString filePath(const QString& name) const { return dir_.filePath(name); }
  // Drops every controller at once, as a logout does.
  static void resetRegistry();
  // Deletes what the test put into the root window, as the app replaces its pages before a
  // logout drops the controllers: a view never outlives the controller it reads.
  void closeWindows();

 private:
  QTemporaryDir dir_;
  std::unique_ptr<QWidget> root_;
};

}  // namespace velkan::test
