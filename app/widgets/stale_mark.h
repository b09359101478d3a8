#pragma once
// Figures that stay on screen after their refresh failed are the last that arrived, not the
// market's or the account's now: they are drawn in the hint colour and a mark beside them says
// they are old, until a refresh brings new ones. One look for every polled view (the quote
// lists, the option board, the account's funds).
//
//   auto* mark = new StaleMark(staleFundsText());
//   watch(mark, [=] {
//     mark->setStale(c->assetsStale());
//     showAsOld(equity, c->assetsStale());
//   }, c->assetsStale);

#include <QLabel>
#include <QString>

namespace velkan {

// What the mark says over market figures (quotes, the option board) and over an account's funds.
inline QString staleQuotesText() { return QStringLiteral("行情未更新"); }
inline QString staleFundsText() { return QStringLiteral("资金未更新"); }

// The mark: its text in the hint colour while the figures are old, nothing otherwise.
class StaleMark : public QLabel {
  Q_OBJECT
 public:
  explicit StaleMark(const QString& text, QWidget* parent = nullptr);
  void setStale(bool stale);
  bool stale() const { return stale_; }

 private:
  bool stale_ = false;
};

// Draws the figure (a label, or any view that paints in its foreground role) in the hint colour
// while it is old, and in its own colour again once it is not.
void showAsOld(QWidget* figure, bool old);

}  // namespace velkan
