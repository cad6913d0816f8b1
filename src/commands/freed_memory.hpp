#pragma once

namespace quorvel::commands {

// A run parses one file after another (and a file that defines its own verbatim commands
// twice), each tree freed before the next is built. By default the C library hands large freed
// blocks back to the system and maps fresh ones for the next parse, and every page of them
// faults in again (costly on virtual machines): keeping freed memory for reuse makes a run over
// many files about a third faster. The runs are short, so holding their peak memory until they
// end costs nothing. Called at the start of a `format` or `lint` run, before any thread starts.
void keep_freed_memory();

} // namespace quorvel::commands
