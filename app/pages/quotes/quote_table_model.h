#pragma once
// The quote store's list as a table: column 0 the instrument's name and code, then the ten
// value columns. A poll repaints only the rows whose last price moved; a new list or a sort
// resets the table; a failed poll repaints the values as old, the next good one as current.

#include <QAbstractTableModel>
#include <QHash>
#include <QPointer>
#include <string>
#include <vector>

#include "pages/quotes/quotes_controller.h"

namespace velkan {

class QuoteTableModel : public QAbstractTableModel {
  Q_OBJECT
 public:
  enum Role {
    InstrumentIdRole = Qt::UserRole + 1,  // QString
    HasBarRole,                           // bool: the value cells are shown
    ShrinkRole,                           // bool: the cell's text shrinks to fit
    StaleRole,                            // bool: the value is the last that arrived before polls failed
  };

  explicit QuoteTableModel(QuotesController* store, QObject* parent = nullptr);

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

  // The row's instrument as the detail page takes it.
  goproto::quant::admin::InstrumentCodeInfo instrumentAt(int row) const;
  // The first row of the instrument, or -1 when it is not listed.
  int rowOf(const QString& instrumentId) const;
  QuotesController* store() const { return store_; }

 private:
  void reload();
  void barsMoved(const std::vector<std::string>& ids);

  QPointer<QuotesController> store_;
  QHash<QString, std::vector<int>> rowsById_;
};

}  // namespace velkan
