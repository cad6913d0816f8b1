/*
 * Estimates how many threads stay busy while the heaviest job runs.
 */
#include "commands/pool_threads.hpp"

#include <algorithm>
#include <numeric>

namespace quorvel::commands {

std::size_t pool_threads(const std::vector<std::uint64_t>& weights, std::size_t processors) {
  const std::size_t most = std::max<std::size_t>(1, std::min(processors, weights.size()));
  const std::uint64_t heaviest =
      weights.empty() ? 0 : *std::max_element(weights.begin(), weights.end());
  // Returning here also keeps `share` above zero for the division.
  if (heaviest <= kPoolStartWeight) return most;
  const std::uint64_t rest =
      std::accumulate(weights.begin(), weights.end(), std::uint64_t{0}) - heaviest;
  const std::uint64_t share = heaviest - kPoolStartWeight;
  // Rounds up: for 50, 20, 20 and 20 KB, 60 over 40 gives 2, so 3 threads.
  const std::uint64_t busy = 1 + (rest + share - 1) / share;
  return static_cast<std::size_t>(std::min<std::uint64_t>(most, busy));
}

} // namespace quorvel::commands
