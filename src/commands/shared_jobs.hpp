#pragma once

#include <cstddef>

namespace quorvel::commands {

// Works the next job of a run and says whether there was one left. Called from several threads
// at once: each call takes a job that no other call takes, and works it to the end (a job's
// failure is the job's to keep; nothing is thrown). Refers to its callable, which must outlive it.
class NextJob {
public:
  template <class Take>
  explicit NextJob(Take& take)
      : state_(&take), call_([](void* state) { return (*static_cast<Take*>(state))(); }) {}

  bool operator()() const { return call_(state_); }

private:
  void* state_;
  bool (*call_)(void*);
};

// Works a run's `jobs` jobs (each call of `next` one of them) on `threads` threads, the calling
// thread among them, and returns when every job is done.
//
// The calling thread starts on the first job at once. Loading the pool's library and starting
// its threads takes a few milliseconds, longer than many a file's work: that happens on a thread
// of its own, which then enters the pool and works jobs with the pool's threads as they come up.
// Without the pool's library, or when no thread can be started for it, the calling thread works
// every job itself.
void share_jobs(std::size_t threads, std::size_t jobs, NextJob next);

} // namespace quorvel::commands
