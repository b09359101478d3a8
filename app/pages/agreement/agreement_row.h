#pragma once
// "I have read and accept" with the links of a list of documents (the three agreements of the
// login and registration forms unless another list is given); a tap on the box or on the row
// outside the links toggles the box. Each link is a stop of Tab after the box, marked by the ring
// of the keyboard's focus, that Enter and Space open as a tap does (tap_target.h).
//
//   new AgreementRow(c->agreed, {{"电子交易风险揭示书.html", "电子交易风险揭示书", "《电子交易风险揭示书》"}});

#include <QCheckBox>
#include <QLabel>
#include <QList>
#include <QWidget>

#include "framework/observable.h"
#include "pages/agreement/agreement_page.h"

namespace velkan {

class AgreementRow : public QWidget {
  Q_OBJECT
 public:
  explicit AgreementRow(Rx<bool>& agreed, QWidget* parent = nullptr);
  AgreementRow(Rx<bool>& agreed, QList<LegalDocument> documents, QWidget* parent = nullptr);
  QCheckBox* checkBox() const { return box_; }
  // The sentence's plain words before the links.
  QLabel* text() const { return text_; }
  // The links, one for each document, in the order given.
  QList<QWidget*> links() const { return links_; }
  // Opens the agreement page of a link ("服务协议.html", ...) of this row's documents.
  void openDocument(const QString& file);

 protected:
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  Rx<bool>& agreed_;
  QList<LegalDocument> documents_;
  QCheckBox* box_;
  QLabel* text_;
  QList<QWidget*> links_;
};

}  // namespace velkan
