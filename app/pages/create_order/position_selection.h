#pragma once
// What order entry needs of the positions table: the selected position, a way to clear it and
// a signal when it changes. The page wires it to the positions table it shows; tests hand in
// their own.
//
//   c->setPositionSelection({.selected = [&] { return table.selected(); }, .clear = [&] { table.clear(); },
//                            .changed = table.notifier()});

#include <QPointer>
#include <functional>
#include <optional>

#include "framework/observable.h"
#include "goproto/quant/db_model/db_model.pb.h"

namespace velkan {

struct PositionSelection {
  std::function<std::optional<goproto::quant::db_model::InvestorPositionV2>()> selected;
  std::function<void()> clear;
  QPointer<Notifier> changed;
};

// A selection held here, for pages and tests without a positions table.
class HeldPositionSelection {
 public:
  Rx<std::optional<goproto::quant::db_model::InvestorPositionV2>> position;
  PositionSelection selection() {
    return {.selected = [this] { return position(); },
            .clear = [this] { position.set(std::nullopt); },
            .changed = position.notifier()};
  }
};

}  // namespace velkan
