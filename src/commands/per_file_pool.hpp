#pragma once

#include "commands/available_parallelism.hpp"
#include "commands/pool_library.hpp"
#include "discovery/inputs.hpp"

#include <exception>
#include <tbb/parallel_for_each.h>
#include <vector>

namespace quorvel::commands {

// Runs one job per file (or per document) on the work-stealing pool and gives the results in the
// order of the files, whatever order the jobs finished in. The jobs share nothing mutable: each
// writes only its own result slot.
//
// A single file is worked on the calling thread: starting the pool (its threads, its allocator
// library) would cost more than the file. So are all files when the process may run on one
// processor only, where the pool has nothing to run in parallel, and where the pool's library
// cannot be loaded.
template <class Result, class Item, class Job>
std::vector<Result> run_per_file(const std::vector<Item>& files, const Job& job) {
  std::vector<Result> results(files.size());
  if (files.size() <= 1 || available_parallelism() <= 1 || !pool_library_available()) {
    for (std::size_t i = 0; i < files.size(); ++i)
      results[i] = job(files[i]);
    return results;
  }
  // No exception crosses the pool's frames: the program carries its own C++ run-time library,
  // the pool's library the system's. A job's exception is raised again here, on the calling
  // thread, the first in file order.
  std::vector<std::exception_ptr> failures(files.size());
  tbb::parallel_for_each(files.begin(), files.end(), [&](const Item& file) {
    const auto index = static_cast<std::size_t>(&file - files.data());
    try {
      results[index] = job(file);
    } catch (...) {
      failures[index] = std::current_exception();
    }
  });
  for (const std::exception_ptr& failure : failures) {
    if (failure) std::rethrow_exception(failure);
  }
  return results;
}

} // namespace quorvel::commands
