#ifndef BREVIK_C_API_H
#define BREVIK_C_API_H
/* The plug-in library's one export: the host calls it once at start with its registrar. */
#include "plugin/plugin_api.h"

#ifdef __cplusplus
extern "C" {
#endif

__attribute__((visibility("default"))) void BrevikCApiRegisterWithRegistrar(VelkanPluginRegistrar* registrar);

#ifdef __cplusplus
}
#endif

#endif /* BREVIK_C_API_H */
