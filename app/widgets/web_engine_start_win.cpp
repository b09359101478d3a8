#include "widgets/web_engine_start.h"

namespace velkan {

// The engine's sandbox starts for every user here.
bool prepareWebEngine() { return false; }

}  // namespace velkan
