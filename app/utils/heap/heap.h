#pragma once
// How the process's heap gives memory back to the system.
//
//   velkan::returnFreedMemoryPromptly();   // first thing in main()

namespace velkan {

// Memory the app frees goes back to the system soon after, instead of staying with the allocator
// for its next use: a page left after a long script, a big reply or a large chart would otherwise
// keep the process as large as its largest moment. Call it once, before the application object.
void returnFreedMemoryPromptly();

}  // namespace velkan
