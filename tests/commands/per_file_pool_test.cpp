#include "commands/per_file_pool.hpp"

#include <atomic>
#include <chrono>
#include <gtest/gtest.h>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace quorvel::commands {
namespace {

TEST(PoolThreads, AsManyAsTheHeaviestJobKeepsBusyAndNoMoreThanProcessorsOrJobs) {
  // The first 20 chapters of a manual, in bytes: the heaviest is a sixth of the whole.
  const std::vector<std::uint64_t> chapters{44964, 40154, 32980, 28602, 26007, 16895, 14036,
                                            11942, 9701,  9140,  7846,  7535,  6597,  4633,
                                            4485,  4280,  2874,  2481,  2071,  1985};
  const struct {
    std::vector<std::uint64_t> weights;
    std::size_t processors;
    std::size_t threads;
  } cases[] = {
      {{}, 8, 1},
      {{70000}, 8, 1},
      {chapters, 8, 8},
      {chapters, 4, 4},
      {chapters, 1, 1},
      {{100000, 1000, 1000, 1000}, 8, 2}, // one file outweighs the rest together
      {{60000, 30000, 30000, 30000, 10000, 10000, 10000, 10000}, 8, 4},
      {{60000, 30000, 30000, 30000, 10000, 10000, 10000, 10000}, 3, 3},
      {{40000, 40000, 40000, 40000, 20000}, 8, 5},
      {{5000, 5000, 5000, 5000}, 8, 4}, // small files: one thread per job
      {{5000, 5000, 5000, 5000}, 3, 3}, // one thread per processor
      {{0, 0, 0}, 8, 3},                // no weights
      {{0, 0, 0, 0, 0, 0, 0, 0, 0}, 4, 4},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(pool_threads(c.weights, c.processors), c.threads)
        << c.weights.size() << " jobs, " << c.processors << " processors";
  }
}

// Enough jobs, heavy enough together, that the pool starts beside the calling thread.
std::vector<int> many_jobs() {
  std::vector<int> jobs(200);
  for (std::size_t i = 0; i < jobs.size(); ++i)
    jobs[i] = static_cast<int>(i);
  return jobs;
}

// Varied weights, so that the order of work differs from the order of the files.
std::uint64_t job_weight(int job) {
  return 1024 + static_cast<std::uint64_t>(job * 7919 % 200) * 64;
}

TEST(RunPerFile, WorksEveryJobOnceAndGivesResultsInFileOrder) {
  const std::vector<int> jobs = many_jobs();
  for (int round = 0; round < 3; ++round) { // the first round loads the pool, later ones reuse it
    std::vector<std::atomic<int>> runs(jobs.size());
    const std::vector<std::string> results = run_per_file<std::string>(
        jobs,
        [&](int job) {
          runs[static_cast<std::size_t>(job)].fetch_add(1);
          // Long enough that the pool's threads join while the calling thread still works.
          std::this_thread::sleep_for(std::chrono::microseconds(100));
          return std::to_string(job * 3);
        },
        job_weight);
    ASSERT_EQ(results.size(), jobs.size());
    for (std::size_t i = 0; i < jobs.size(); ++i) {
      EXPECT_EQ(runs[i].load(), 1) << "job " << i << ", round " << round;
      EXPECT_EQ(results[i], std::to_string(i * 3)) << "job " << i << ", round " << round;
    }
  }
}

TEST(RunPerFile, RaisesTheFirstFailureInFileOrderAfterEveryJobRan) {
  const std::vector<int> jobs = many_jobs();
  std::vector<std::atomic<int>> runs(jobs.size());
  try {
    run_per_file<int>(
        jobs,
        [&](int job) {
          runs[static_cast<std::size_t>(job)].fetch_add(1);
          if (job == 37 || job == 150) throw std::runtime_error("job " + std::to_string(job));
          return job;
        },
        job_weight);
    FAIL() << "no failure was raised";
  } catch (const std::runtime_error& failure) {
    EXPECT_STREQ(failure.what(), "job 37");
  }
  for (std::size_t i = 0; i < jobs.size(); ++i)
    EXPECT_EQ(runs[i].load(), 1) << "job " << i;
}

} // namespace
} // namespace quorvel::commands
