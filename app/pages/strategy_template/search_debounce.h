#pragma once
// The market's search: every change of the box's text restarts a 500 ms single shot, and a
// text that stood that long reloads the grid unless it is the text of the last reload. Clearing
// reloads at once. The timer is given, so tests fire it by hand.
//
//   SearchDebounce search(std::make_unique<QtSingleShot>(this), [c](const QString&) { c->fetch(true); });
//   connect(box, &QLineEdit::textChanged, [&](const QString& t) { search.textChanged(t); });

#include <QObject>
#include <QString>
#include <functional>
#include <memory>

class QTimer;

namespace velkan::strategy_template {

// A restartable single shot.
class SingleShot {
 public:
  virtual ~SingleShot() = default;
  // (Re)starts the shot: `fire` runs after `ms` unless started again or stopped before.
  virtual void start(int ms, std::function<void()> fire) = 0;
  virtual void stop() = 0;
};

class QtSingleShot final : public SingleShot {
 public:
  explicit QtSingleShot(QObject* parent);
  void start(int ms, std::function<void()> fire) override;
  void stop() override;

 private:
  QTimer* timer_;
  std::function<void()> fire_;
};

class SearchDebounce {
 public:
  static constexpr int kQuietMs = 500;
  using Reload = std::function<void(const QString& text)>;

  SearchDebounce(std::unique_ptr<SingleShot> timer, Reload reload);

  void textChanged(const QString& text);
  // The clear button: forgets the last search and reloads now.
  void clear();
  // The text of the last reload the search started.
  const QString& lastSearch() const { return lastSearch_; }

 private:
  void passed(const QString& text);
  std::unique_ptr<SingleShot> timer_;
  Reload reload_;
  QString lastSearch_;
};

}  // namespace velkan::strategy_template
