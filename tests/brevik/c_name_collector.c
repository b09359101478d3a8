/* A collection library built as plain C: its entry point has no C++ name. */
#include <string.h>

__attribute__((visibility("default"))) int CTP_GetSystemInfo(char* buffer, int* length) {
  memcpy(buffer, "abc", 3);
  *length = 3;
  return 42;
}
