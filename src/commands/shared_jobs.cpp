#include "commands/shared_jobs.hpp"

#include "commands/pool_library.hpp"

#include <optional>
#include <system_error>
#include <tbb/blocked_range.h>
#include <tbb/parallel_for.h>
#include <tbb/partitioner.h>
#include <tbb/task_arena.h>
#include <thread>

namespace quorvel::commands {

namespace {

// The pool's part of a run: loads the pool's library if no run did yet, then works jobs on
// `threads` threads, the one it runs on and the pool's. Each task of the pool takes one job,
// whichever is next; a task that finds none left ends at once. An arena of the run's own size
// keeps the pool from waking more threads than the jobs keep busy.
void work_on_pool(std::size_t threads, std::size_t jobs, NextJob next) noexcept {
  if (!pool_library_available()) return;
  try {
    tbb::task_arena arena(static_cast<int>(threads), 1);
    arena.execute([&] {
      tbb::parallel_for(
          tbb::blocked_range<std::size_t>(0, jobs, 1),
          [&](const tbb::blocked_range<std::size_t>& slots) {
            for (std::size_t slot = slots.begin(); slot != slots.end(); ++slot)
              next();
          },
          tbb::simple_partitioner());
    });
  } catch (...) {
    // The pool could not be set up; the calling thread works whatever jobs are left.
  }
}

} // namespace

void share_jobs(std::size_t threads, std::size_t jobs, NextJob next) {
  std::optional<std::jthread> pool;
  if (threads > 1 && jobs > 1) {
    try {
      pool.emplace(work_on_pool, threads - 1, jobs, next);
    } catch (const std::system_error&) {
      // No thread to spare: the calling thread works every job.
    }
  }
  while (next()) {
  }
  // Leaving the scope waits for the pool's thread, and so for the jobs the pool took.
}

} // namespace quorvel::commands
