#include "commands/per_file_pool.hpp"

#include <atomic>
#include <sys/stat.h>
#include <thread>

namespace quorvel::commands {

std::uint64_t input_file_weight(const discovery::InputFile& file) {
  struct stat info {};
  if (::stat(file.path.c_str(), &info) != 0) return 0;
  return static_cast<std::uint64_t>(info.st_size);
}

void run_jobs_on_threads(std::size_t job_count, std::size_t thread_count,
                         const std::function<void(std::size_t)>& run_job) {
  std::atomic<std::size_t> next{0};
  const auto take_jobs = [&] {
    for (std::size_t job = next.fetch_add(1, std::memory_order_relaxed); job < job_count;
         job = next.fetch_add(1, std::memory_order_relaxed)) {
      run_job(job);
    }
  };
  std::vector<std::thread> helpers;
  const std::size_t helper_count = std::min(thread_count, job_count);
  if (helper_count > 1) helpers.reserve(helper_count - 1);
  for (std::size_t i = 1; i < helper_count; ++i) {
    try {
      helpers.emplace_back(take_jobs);
    } catch (...) {
      // No thread to be had (a limit on threads or memory): the others take its jobs.
      break;
    }
  }
  take_jobs();
  for (std::thread& helper : helpers)
    helper.join();
}

} // namespace quorvel::commands
