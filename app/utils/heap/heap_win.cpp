#include "utils/heap/heap.h"

namespace velkan {

// The system heap releases freed pages by itself.
void returnFreedMemoryPromptly() {}
void returnFreedMemory() {}

}  // namespace velkan
