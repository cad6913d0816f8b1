#include "commands/processor_spread.hpp"

namespace quorvel::commands {

namespace {

constexpr int kProcessors = 64;

// The run the calling thread has settled for: a pool thread outlives the runs it works for.
thread_local const ProcessorSpread* t_settled_for = nullptr;

std::uint64_t bit(int processor) {
  return std::uint64_t{1} << processor;
}

} // namespace

ProcessorSpread::ProcessorSpread() {
  t_settled_for = this;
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
  if (t_settled_for == this) return;
  t_settled_for = this;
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
