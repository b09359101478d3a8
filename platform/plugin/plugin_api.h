#ifndef VELKAN_PLATFORM_PLUGIN_API_H
#define VELKAN_PLATFORM_PLUGIN_API_H
/* What crosses the boundary between the app (the host) and a plug-in library: plain C, so that a
 * plug-in built with another compiler or run time still fits.
 *
 * A plug-in library exports one registration function, `void Name(VelkanPluginRegistrar *)`. The
 * host calls it once at start on its UI thread; the plug-in checks `abi`, sets its message handlers
 * on the registrar's messenger and hands its objects to `add_plugin`.
 *
 * Rules both sides keep:
 * - Handlers and reply callbacks run on the host's UI thread, one message at a time. Call the
 *   messenger from that thread; `send` and `respond` from another thread are moved onto it.
 * - A handler answers each message exactly once with `respond`, during the handler or later. A
 *   zero-length answer means "not implemented". Replies reach the sender queued, never inside `send`.
 * - Every `send` gets exactly one call of its reply callback (when one is given): the answer, or a
 *   zero-length reply when no handler is set for the channel or the host shuts down first (during
 *   shutdown that reply comes at once).
 * - A handler's `release` runs when the handler is replaced or removed, and at shutdown.
 * - At shutdown the host releases every handler first, then destroys the plug-in objects in the
 *   reverse order of `add_plugin`, all before the application object goes away.
 * - No C++ exception crosses any of these functions.
 */
#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* Raised whenever a structure below changes shape; a plug-in refuses a registrar of another value. */
#define VELKAN_PLUGIN_ABI 1

typedef struct VelkanBinaryMessenger VelkanBinaryMessenger;
typedef struct VelkanPluginRegistrar VelkanPluginRegistrar;

/* A message on a channel; `reply` identifies the answer to give with `respond`. */
typedef void (*VelkanMessageHandler)(const uint8_t* message, size_t size, uint64_t reply, void* user_data);
/* The answer to a sent message; `size` 0 (and `reply` possibly NULL) when there is none. */
typedef void (*VelkanReplyCallback)(const uint8_t* reply, size_t size, void* user_data);
typedef void (*VelkanRelease)(void* data);

struct VelkanBinaryMessenger {
  void* host;
  /* Sets (or, with a NULL handler, removes) the handler of `channel`; the previous one is released. */
  void (*set_message_handler)(const VelkanBinaryMessenger* messenger, const char* channel, VelkanMessageHandler handler,
                              void* user_data, VelkanRelease release);
  /* Copies the message; `reply` may be NULL when no answer is wanted. */
  void (*send)(const VelkanBinaryMessenger* messenger, const char* channel, const uint8_t* message, size_t size,
               VelkanReplyCallback reply, void* user_data);
  /* Copies the answer. An unknown or already answered `reply` is ignored. */
  void (*respond)(const VelkanBinaryMessenger* messenger, uint64_t reply, const uint8_t* data, size_t size);
};

struct VelkanPluginRegistrar {
  uint32_t abi;
  const VelkanBinaryMessenger* messenger;
  void* host;
  /* The host keeps `plugin` until shutdown and then calls `destroy(plugin)`. */
  void (*add_plugin)(VelkanPluginRegistrar* registrar, void* plugin, VelkanRelease destroy);
};

typedef void (*VelkanPluginRegisterFunction)(VelkanPluginRegistrar* registrar);

#ifdef __cplusplus
}
#endif

#endif /* VELKAN_PLATFORM_PLUGIN_API_H */
