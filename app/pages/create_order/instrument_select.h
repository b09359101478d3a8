#pragma once
// The instrument picker: a read-only field with the chosen instrument's name that opens the
// favourites, on the held instrument, to a tap or a key of any picker field (tap_target.h), and a
// search button beside it. Both hand back the chosen instrument.
//
//   auto* pick = new InstrumentSelect(current, [c](const InstrumentCodeInfo& code) { c->setInstrument(code); });
//   pick->setValue(elsewhere);   // follows an instrument set elsewhere

#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QWidget>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "framework/page.h"
#include "goproto/quant/admin/admin.pb.h"

namespace velkan {

class InstrumentSelect : public QWidget {
  Q_OBJECT
 public:
  using Code = goproto::quant::admin::InstrumentCodeInfo;
  InstrumentSelect(std::optional<Code> value, std::function<void(const Code&)> onChanged, QString label = {},
                   QWidget* parent = nullptr);
  // The parent's value: a non-empty one naming another instrument replaces the held one.
  void setValue(const std::optional<Code>& value);
  const std::optional<Code>& held() const { return held_; }
  QLineEdit* field() const { return field_; }
  QToolButton* searchButton() const { return search_; }
  // A result of the favourites or the search.
  void take(const std::optional<Code>& chosen);
  void openFavorites();
  void openSearch();

 private:
  void show(const std::optional<Code>& code);
  std::optional<Code> held_;
  std::function<void(const Code&)> onChanged_;
  QLineEdit* field_;
  QToolButton* search_;
};

// The favourites as a grid of names; closes with the chosen instrument, or nothing by its back
// button.
class FavoriteInstrumentSelect : public Page {
  Q_OBJECT
 public:
  explicit FavoriteInstrumentSelect(QWidget* parent = nullptr);
  QList<QPushButton*> cells() const { return cells_; }
  // The instrument of the cell at `index`.
  std::string instrumentAt(int index) const { return ids_.at(std::size_t(index)); }

 private:
  QList<QPushButton*> cells_;
  std::vector<std::string> ids_;
};

}  // namespace velkan
