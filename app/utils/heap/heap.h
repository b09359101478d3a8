#pragma once
// How the process's heap gives memory back to the system.
//
//   velkan::returnFreedMemoryPromptly();   // first thing in main()
//   velkan::returnFreedMemory();           // a view that held a lot has gone

namespace velkan {

// Memory the app frees goes back to the system soon after, instead of staying with the allocator
// for its next use: a page left after a long script, a big reply or a large chart would otherwise
// keep the process as large as its largest moment. Call it once, before the application object.
void returnFreedMemoryPromptly();

// Gives back at once what the allocator holds free, in the pools of every thread: the free end of
// a pool goes back as it is freed, but free blocks between blocks still in use stay with the pool
// (a worker thread's pool, left behind by its thread, keeps them however long the process runs).
// For when a view that held a lot has gone, not for each change while it works.
void returnFreedMemory();

}  // namespace velkan
