#pragma once

#include "commands/available_parallelism.hpp"
#include "discovery/inputs.hpp"

#include <algorithm>
#include <cstdint>
#include <exception>
#include <functional>
#include <numeric>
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
// the other: a helper thread costs its start and the fresh pages of its own allocator arena,
// and takes longer to start than such small files take.
inline constexpr std::uint64_t kSmallestPooledWork = 32 * 1024;

// The least input (in bytes, as the weights count it) worth a thread of its own: about 2 ms of
// formatting on one processor, many times a thread's start.
inline constexpr std::uint64_t kWorkPerThread = 16 * 1024;

// Runs jobs `0` to `job_count - 1` on `thread_count` threads, the calling thread among them:
// every thread takes the next job not yet taken until none is left, so a thread that finishes
// early takes on more. Returns when every job has run. Where a thread cannot be started, the
// threads that did start (at least the calling one) run its share. `run_job` must not throw.
void run_jobs_on_threads(std::size_t job_count, std::size_t thread_count,
                         const std::function<void(std::size_t)>& run_job);

// Runs one job per file (or per document) on the command line's pool of threads and gives the
// results in the order of the files, whatever order the jobs finished in. The jobs share
// nothing mutable: each writes only its own result slot.
//
// On the pool the jobs start heaviest first, by `weigh` (an estimate of each job's work: the
// size of its file or text; without it every job weighs the same and file order is kept): a
// large file started last would keep the run waiting after the others are done. The pool has
// one thread per processor the process may run on, no more than there are jobs, and, when the
// jobs are weighed, no more than one per `kWorkPerThread` of their total weight. Jobs whose
// weights add up to less than `kSmallestPooledWork` start no thread.
//
// A single file is worked on the calling thread, and so are all files when the process may run
// on one processor only, where the pool has nothing to run in parallel.
template <class Result, class Item, class Job, class Weigh = SameWeight>
std::vector<Result> run_per_file(const std::vector<Item>& files, const Job& job,
                                 const Weigh& weigh = {}) {
  std::vector<Result> results(files.size());
  const auto one_after_the_other = [&] {
    for (std::size_t i = 0; i < files.size(); ++i)
      results[i] = job(files[i]);
    return std::move(results);
  };
  const std::size_t processors = available_parallelism();
  if (files.size() <= 1 || processors <= 1) return one_after_the_other();
  std::size_t thread_count = std::min(processors, files.size());
  std::vector<std::uint64_t> weights(files.size());
  for (std::size_t i = 0; i < files.size(); ++i)
    weights[i] = weigh(files[i]);
  if constexpr (!std::is_same_v<Weigh, SameWeight>) {
    const std::uint64_t total = std::accumulate(weights.begin(), weights.end(), std::uint64_t{0});
    if (total < kSmallestPooledWork) return one_after_the_other();
    thread_count = std::min<std::size_t>(thread_count, total / kWorkPerThread);
  }
  std::vector<std::size_t> order(files.size());
  std::iota(order.begin(), order.end(), std::size_t{0});
  std::stable_sort(order.begin(), order.end(),
                   [&](std::size_t a, std::size_t b) { return weights[a] > weights[b]; });
  // A job's exception is raised again here, on the calling thread, the first in file order.
  std::vector<std::exception_ptr> failures(files.size());
  run_jobs_on_threads(order.size(), thread_count, [&](std::size_t position) {
    const std::size_t index = order[position];
    try {
      results[index] = job(files[index]);
    } catch (...) {
      failures[index] = std::current_exception();
    }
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
