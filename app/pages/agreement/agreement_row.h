#pragma once
// "I have read and accept" with the links of a list of documents (the three agreements of the
// login and registration forms unless another list is given); a tap on the box or on the row
// outside the links toggles the box.
//
//   new AgreementRow(c->agreed, {{"电子交易风险揭示书.html", "电子交易风险揭示书", "《电子交易风险揭示书》"}});

#include <QCheckBox>
#include <QLabel>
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
  QLabel* text() const { return text_; }
  // Opens the agreement page of a link ("服务协议.html", ...) of this row's documents.
  void openDocument(const QString& file);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  Rx<bool>& agreed_;
  QList<LegalDocument> documents_;
  QCheckBox* box_;
  QLabel* text_;
  // Whether the release the text is handling opened a link.
  bool linkOpened_ = false;
};

}  // namespace velkan
