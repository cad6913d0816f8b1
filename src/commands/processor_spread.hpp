#pragma once

#include <atomic>
#include <cstdint>
#include <sched.h>

namespace quorvel::commands {

// Keeps the threads of one pooled run on processors of their own.
//
// Linux starts a new thread on the processor whose recent load looks lowest, and a process that
// has just started barely registers any: the pool's first thread starts beside the calling
// thread, on the same processor, and the two take turns in slices of a few milliseconds while
// other processors idle, for as long as a run over a folder of chapters lasts. Before its first
// job each thread of the pool therefore makes sure that no other thread of the run holds its
// processor; where one does, it moves to an allowed processor that none holds and then takes
// back the whole allowed set, so that the system's balancing goes on as before. Nothing moves
// where the process may run on processors numbered 64 or above, or where the system does not
// say where a thread runs.
class ProcessorSpread {
public:
  // Claims the calling thread's processor; that thread counts as settled.
  ProcessorSpread();

  ProcessorSpread(const ProcessorSpread&) = delete;
  ProcessorSpread& operator=(const ProcessorSpread&) = delete;

  // Called by a thread before each of its jobs; only its first call for this run can move it.
  void settle_current_thread();

private:
  std::uint64_t run_;
  cpu_set_t allowed_;
  bool usable_ = false;
  std::atomic<std::uint64_t> held_{0}; // one bit per processor that a thread of the run holds
};

} // namespace quorvel::commands
