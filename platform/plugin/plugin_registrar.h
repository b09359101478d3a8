#pragma once
// The C++ side of a plug-in's registration: the plug-in base class and the registrar it is handed
// to.

#include <memory>

#include "plugin/plugin_api.h"

namespace velkan::plugin {

// What a plug-in hands to the host; the host destroys it at shutdown.
class Plugin {
 public:
  virtual ~Plugin() = default;
};

class PluginRegistrar {
 public:
  explicit PluginRegistrar(VelkanPluginRegistrar* registrar) : registrar_(registrar) {}

  // False for a host built against another layout of the structures: use nothing of it then.
  bool abiMatches() const { return registrar_ != nullptr && registrar_->abi == VELKAN_PLUGIN_ABI; }
  const VelkanBinaryMessenger* messenger() const { return registrar_->messenger; }

  void addPlugin(std::unique_ptr<Plugin> plugin) {
    registrar_->add_plugin(registrar_, plugin.release(), &PluginRegistrar::destroy);
  }

 private:
  static void destroy(void* plugin) { delete static_cast<Plugin*>(plugin); }

  VelkanPluginRegistrar* registrar_;
};

}  // namespace velkan::plugin
