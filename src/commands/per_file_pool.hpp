#pragma once

#include "discovery/inputs.hpp"

#include <tbb/parallel_for_each.h>
#include <vector>

namespace quorvel::commands {

// Runs one job per file (or per document) on the work-stealing pool and gives the results in the
// order of the files, whatever order the jobs finished in. The jobs share nothing mutable: each
// writes only its own result slot.
template <class Result, class Item, class Job>
std::vector<Result> run_per_file(const std::vector<Item>& files, const Job& job) {
  std::vector<Result> results(files.size());
  tbb::parallel_for_each(files.begin(), files.end(), [&](const Item& file) {
    results[static_cast<std::size_t>(&file - files.data())] = job(file);
  });
  return results;
}

} // namespace quorvel::commands
