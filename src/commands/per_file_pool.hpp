#pragma once

#include "commands/pool_library.hpp"
#include "discovery/inputs.hpp"

#include <tbb/parallel_for_each.h>
#include <vector>

namespace quorvel::commands {

// Runs one job per file (or per document) on the work-stealing pool and gives the results in the
// order of the files, whatever order the jobs finished in. The jobs share nothing mutable: each
// writes only its own result slot.
//
// A single file is worked on the calling thread: starting the pool (its threads, its allocator
// library) would cost more than the file. So are all files where the pool's library cannot be
// loaded.
template <class Result, class Item, class Job>
std::vector<Result> run_per_file(const std::vector<Item>& files, const Job& job) {
  std::vector<Result> results(files.size());
  if (files.size() <= 1 || !pool_library_available()) {
    for (std::size_t i = 0; i < files.size(); ++i)
      results[i] = job(files[i]);
    return results;
  }
  tbb::parallel_for_each(files.begin(), files.end(), [&](const Item& file) {
    results[static_cast<std::size_t>(&file - files.data())] = job(file);
  });
  return results;
}

} // namespace quorvel::commands
