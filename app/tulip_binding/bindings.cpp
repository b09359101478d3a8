/*
 * Resolves indicator functions by name on first request and caches each pointer in an atomic slot;
 * a null result is not kept, so a missing function is looked up again.
 */
#include "tulip_binding/bindings.h"

namespace velkan::tulip {

namespace {

// Indexed by the Function value, so this order must follow that enum's values.
constexpr const char* kNames[] = {"ti_sma", "ti_ema", "ti_rsi", "ti_cci", "ti_macd", "ti_willr", "ti_mom"};

}  // namespace

BoundFunction NativeLibrary::function(Function f) {
  const auto index = static_cast<size_t>(f);
  IndicatorFunction call = resolved_[index].load(std::memory_order_acquire);
  if (!call) {
    call = reinterpret_cast<IndicatorFunction>(library_.resolve(kNames[index]));
    resolved_[index].store(call, std::memory_order_release);
  }
  return {kNames[index], call};
}

NativeLibrary& bindings() {
  static NativeLibrary table(dylib());
  return table;
}

}  // namespace velkan::tulip
