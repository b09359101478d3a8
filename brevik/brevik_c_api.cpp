#include "brevik_c_api.h"

#include "brevik.h"

void BrevikCApiRegisterWithRegistrar(VelkanPluginRegistrar* registrar) {
  try {
    velkan::plugin::PluginRegistrar wrapped(registrar);
    ctp_info::Brevik::RegisterWithRegistrar(wrapped);
  } catch (...) {
    // Nothing may cross into the host; without a handler the host reports the channel missing.
  }
}
