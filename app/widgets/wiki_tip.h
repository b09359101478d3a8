#pragma once
// Usage:
//   row->addWidget(new velkan::WikiTip("strategy/conditions"));

#include <QString>
#include <QToolButton>
#include <functional>

class QUrl;

namespace velkan {

// The help wiki: its base address and the topic URL (base + "#/" + topic).
QString wikiBaseUrl();
void setWikiBaseUrl(const QString& base);
QString wikiUrl(const QString& topic);
// Opens the help wiki at `topic` in its own window; false when it could not be opened.
bool showWikiTip(const QString& topic);
// Opens the help wiki's start page in the same window.
bool showHelpCentre();
// What opens a wiki address: the help window once the app has installed it, else the system
// browser.
void setWikiOpener(std::function<bool(const QUrl&)> opener);
// What tells the user why the help wiki did not open (no address configured, an address that is
// not a web address, a window that could not open it): the app installs a toast; until then it is
// only logged.
void setWikiFailureReporter(std::function<void(const QString& why)> report);

// A help icon that opens the help wiki at a topic.
class WikiTip : public QToolButton {
  Q_OBJECT
 public:
  explicit WikiTip(const QString& wikiKey, QWidget* parent = nullptr);
  const QString& wikiKey() const { return key_; }

 protected:
  void changeEvent(QEvent* event) override;

 private:
  QString key_;
};

}  // namespace velkan
