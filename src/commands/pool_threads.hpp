#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace quorvel::commands {

// What the pool's threads miss of a run while the pool starts, in the units of the jobs'
// weights (bytes of input): the calling thread works from the first moment, the pool's threads
// from about the time it takes to format 10 KB of LaTeX later.
inline constexpr std::uint64_t kPoolStartWeight = 10 * 1024;

// How many threads share a run's jobs, the calling thread among them, given each job's weight
// (an estimate of its work) and the processors the process may run on: at most one thread per
// processor and per job, and no more than keep each other busy. The jobs start heaviest first
// and none is split, so the run lasts at least as long as its heaviest job, which the calling
// thread takes; the other threads share the rest of the work, each from the pool's start until
// that job is done. Threads beyond that would shorten the run by little and would still cost their
// start (a stack, a `malloc` arena and their first pages). A run whose heaviest job is done
// before the pool starts, or that has no weights (all zero), uses every processor it may.
std::size_t pool_threads(const std::vector<std::uint64_t>& weights, std::size_t processors);

} // namespace quorvel::commands
