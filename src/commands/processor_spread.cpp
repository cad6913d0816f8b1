#include "commands/processor_spread.hpp"

namespace quorvel::commands {

namespace {

constexpr int kProcessors = 64;

// Numbers the runs of the process, from 1; a run is told from the next one by its number, as
// the next may be made at the same address.
std::atomic<std::uint64_t> g_last_run{0};

// The run the calling thread has settled for: a pool thread outlives the runs it works for.
thread_local std::uint64_t t_settled_run = 0;

std::uint64_t bit(int processor) {
  return std::uint64_t{1} << processor;
}

} // namespace

ProcessorSpread::ProcessorSpread() : run_(g_last_run.fetch_add(1, std::memory_order_relaxed) + 1) {
  t_settled_run = run_;
  CPU_ZERO(&allowed_);
  if (sched_getaffinity(0, sizeof allowed_, &allowed_) != 0) return;
  for (int processor = kProcessors; processor < CPU_SETSIZE; ++processor) {
    if (CPU_ISSET(processor, &allowed_)) return;
  }
  const int current = sched_getcpu();
  if (current < 0 || current >= kProcessors) return;
  held_.store(bit(current), std::memory_order_relaxed);
  usable_ = true;
}

void ProcessorSpread::settle_current_thread() {
  if (t_settled_run == run_) return;
  t_settled_run = run_;
  if (!usable_) return;
  const int current = sched_getcpu();
  if (current < 0 || current >= kProcessors) return;
  std::uint64_t held = held_.load(std::memory_order_relaxed);
  for (;;) {
    int target = -1;
    if ((held & bit(current)) == 0) {
      target = current;
    } else {
      for (int processor = 0; processor < kProcessors && target < 0; ++processor) {
        if (CPU_ISSET(processor, &allowed_) && (held & bit(processor)) == 0) target = processor;
      }
    }
    // Every allowed processor is held already: the system's balancing decides.
    if (target < 0) return;
    if (!held_.compare_exchange_weak(held, held | bit(target), std::memory_order_relaxed)) continue;
    if (target == current) return;
    cpu_set_t one;
    CPU_ZERO(&one);
    CPU_SET(target, &one);
    // Leaving the current processor out of the set moves the thread at once; the whole set is
    // then its own again.
    if (sched_setaffinity(0, sizeof one, &one) == 0)
      (void)sched_setaffinity(0, sizeof allowed_, &allowed_);
    return;
  }
}

} // namespace quorvel::commands
