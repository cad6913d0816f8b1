#pragma once

#include "lsp/channel.hpp"

#include <condition_variable>
#include <cstddef>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace quorvel::lsp {

// A one-shot piece of work that owns everything it needs.
using Job = std::function<void()>;

// Threads that run jobs from one shared queue, each to its end, in parallel with each other.
// A job that fails is caught on its thread, which goes on with the next one. Once the queue is
// closed the threads finish what is queued and end; the pool's end waits for them, so that no
// job still runs while the process takes down its data.
class TaskPool {
public:
  TaskPool(const std::string& name, std::size_t count);
  TaskPool(const TaskPool&) = delete;
  TaskPool& operator=(const TaskPool&) = delete;
  // Closes the queue and waits for the threads.
  ~TaskPool();

  // Queues a job; dropped without running once the pool is closed.
  void spawn(Job job) const;
  // Waits until every job spawned so far has ended.
  void wait_idle() const;
  std::size_t size() const { return threads_.size(); }

  // The jobs spawned and not yet ended.
  struct Load {
    std::mutex mutex;
    std::condition_variable idle;
    std::size_t unfinished = 0;
  };

private:
  std::shared_ptr<Channel<Job>> queue_;
  std::shared_ptr<Load> load_;
  std::vector<std::thread> threads_;
};

} // namespace quorvel::lsp
