#include "ctp_collect/ctp_collect.h"

#include "ctp_collect/terminal_items.h"
#include "ctp_collect/terminal_record.h"

int CTP_GetSystemInfo(char* buffer, int& length) {
  length = 0;
  if (buffer == nullptr) return -1;
  // Callers are C-minded: nothing may escape as an exception.
  try {
    return velkan::ctp_collect::formatRecord(velkan::ctp_collect::gatherTerminalItems(), buffer, length);
  } catch (...) {
    length = 0;
    return velkan::ctp_collect::formatRecord({}, buffer, length);
  }
}
