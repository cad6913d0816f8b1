#pragma once

namespace quorvel::app {

// Runs the program with the process's arguments and returns its exit status.
int run(int argc, char** argv);

} // namespace quorvel::app
