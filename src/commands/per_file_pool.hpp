#pragma once

#include "commands/available_parallelism.hpp"
#include "commands/pool_library.hpp"
#include "commands/processor_spread.hpp"
#include "commands/thread_heap.hpp"
#include "discovery/inputs.hpp"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <exception>
#include <numeric>
#include <tbb/parallel_for_each.h>
#include <tbb/task_arena.h>
#include <type_traits>
#include <vector>

namespace quorvel::commands {

// Every job weighs the same: they start in file order.
struct SameWeight {
  template <class Item>
  std::uint64_t operator()(const Item&) const {
    return 0;
  }
};

// Below this much input (in bytes, as the weights count it) the files are worked one after
// the other: starting the pool costs about 1.2 ms of processor time and 170 page faults, the
// work of some 10 KB of LaTeX, and its threads take longer to start than such small files take.
inline constexpr std::uint64_t kSmallestPooledWork = 32 * 1024;

// The input that each thread of the pool must have to work (in bytes, as the weights count
// it). Every thread starts with a fresh heap, and on a virtual machine page faults hardly run in
// parallel (the host maps each new page, one at a time), so past a few threads more of them make
// a run slower. Each thread's heap is on huge pages (`prepare_thread_heap`), a few faults per
// thread rather than one per 4 KiB of its largest file's peak; still, 20 chapters (283 KB) on
// eight threads took as long as on three, for half again as much processor time.
inline constexpr std::uint64_t kWorkPerThread = 96 * 1024;

// How many threads (the calling one included) work jobs of `total_weight` when `available`
// processors are there: one per `kWorkPerThread` of input, at least two, at most `available`.
std::size_t pool_threads(std::uint64_t total_weight, std::size_t available);

// Runs one job per file (or per document) on the work-stealing pool and gives the results in the
// order of the files, whatever order the jobs finished in. The jobs share nothing mutable: each
// writes only its own result slot.
//
// The pool runs as many threads as `pool_threads` gives for the jobs' weights (without weights,
// one per processor). On the pool the jobs start heaviest first, by `weigh` (an estimate of each
// job's work: the size of its file or text; without it every job weighs the same and file order is
// kept): a large file started last would keep the run waiting after the others are done. Each task
// the pool runs takes the next job in that order, so the order holds however the pool splits the
// work. Jobs whose weights add up to less than `kSmallestPooledWork` do not start the pool.
//
// A single file is worked on the calling thread: starting the pool (its threads, its allocator
// library) would cost more than the file. So are all files when the process may run on one
// processor only, where the pool has nothing to run in parallel, and where the pool's library
// cannot be loaded. Whichever thread works a job, its heap is on huge pages
// (`prepare_thread_heap`), the calling thread's included, and no two threads of the run share a
// processor while others are free (`ProcessorSpread`).
template <class Result, class Item, class Job, class Weigh = SameWeight>
std::vector<Result> run_per_file(const std::vector<Item>& files, const Job& job,
                                 const Weigh& weigh = {}) {
  std::vector<Result> results(files.size());
  // Jobs worked on the calling thread have its heap on huge pages too: a single file's parse
  // and layout would otherwise fault in every 4 KiB page they touch. A single file too large
  // for the room keeps the ordinary heap.
  const auto one_after_the_other = [&] {
    if (files.size() != 1 || weigh(files.front()) <= kLargestTextOnHugeHeap) prepare_thread_heap();
    for (std::size_t i = 0; i < files.size(); ++i)
      results[i] = job(files[i]);
    return std::move(results);
  };
  if (files.size() <= 1) return one_after_the_other();
  const std::size_t available = available_parallelism();
  if (available <= 1 && std::is_same_v<Weigh, SameWeight>) return one_after_the_other();
  std::vector<std::uint64_t> weights(files.size());
  for (std::size_t i = 0; i < files.size(); ++i)
    weights[i] = weigh(files[i]);
  std::size_t threads = available;
  if constexpr (!std::is_same_v<Weigh, SameWeight>) {
    const std::uint64_t total = std::accumulate(weights.begin(), weights.end(), std::uint64_t{0});
    if (total < kSmallestPooledWork) return one_after_the_other();
    threads = pool_threads(total, available);
  }
  if (available <= 1 || !pool_library_available()) return one_after_the_other();
  std::vector<std::size_t> order(files.size());
  std::iota(order.begin(), order.end(), std::size_t{0});
  std::stable_sort(order.begin(), order.end(),
                   [&](std::size_t a, std::size_t b) { return weights[a] > weights[b]; });
  // No exception crosses the pool's frames: the program carries its own C++ run-time library,
  // the pool's library the system's. A job's exception is raised again here, on the calling
  // thread, the first in file order.
  std::vector<std::exception_ptr> failures(files.size());
  std::atomic<std::size_t> next{0};
  ProcessorSpread spread;
  tbb::task_arena arena(static_cast<int>(threads));
  arena.execute([&] {
    tbb::parallel_for_each(order.begin(), order.end(), [&](std::size_t) {
      spread.settle_current_thread();
      const std::size_t index = order[next.fetch_add(1, std::memory_order_relaxed)];
      prepare_thread_heap();
      try {
        results[index] = job(files[index]);
      } catch (...) {
        failures[index] = std::current_exception();
      }
    });
  });
  for (const std::exception_ptr& failure : failures) {
    if (failure) std::rethrow_exception(failure);
  }
  return results;
}

// The weight of an input file's job: its size in bytes (none when it cannot be read; the job
// reports that).
std::uint64_t input_file_weight(const discovery::InputFile& file);

} // namespace quorvel::commands
