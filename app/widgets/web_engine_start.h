#pragma once
// Readies the web engine before this process first uses it. The engine's renderer sandbox cannot
// start for the superuser, and the engine then ends the whole process: run as root (containers,
// CI), it starts without its sandbox, and the log says so.
//
//   prepareWebEngine();   // before the first web view; later calls do nothing

namespace velkan {

// True when the engine runs without its sandbox (started so here, or by the environment).
bool prepareWebEngine();

}  // namespace velkan
