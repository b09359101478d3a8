#pragma once
// Reading the terminal's items from the running system, as a normal user.

#include "ctp_collect/terminal_record.h"

namespace velkan::ctp_collect {

TerminalItems gatherTerminalItems();

}  // namespace velkan::ctp_collect
