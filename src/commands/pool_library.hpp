#pragma once

namespace quorvel::commands {

// The work-stealing pool (oneTBB) is not linked at start-up: a run over one file never pays for
// loading and relocating its shared library and the C++ runtime parts it brings. The first run
// over several files loads it (`pool_library.cpp` forwards the pool's entry points to it).
// True when it is loaded or could be loaded now; where it cannot be, callers run their jobs one
// after the other on the calling thread.
bool pool_library_available();

} // namespace quorvel::commands
