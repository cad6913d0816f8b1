/*
 * Runs queued jobs on a fixed set of threads and counts those not yet ended. spawn raises the
 * count and workers lower it, under one mutex, and whoever brings it to zero wakes wait_idle. A
 * job must not call wait_idle, as its own count would keep it waiting.
 */
#include "lsp/task_pool.hpp"

#include <pthread.h>
#include <stdexcept>
#include <system_error>

namespace quorvel::lsp {

namespace {

void worker_main(const std::shared_ptr<Channel<Job>>& queue,
                 const std::shared_ptr<TaskPool::Load>& load) {
  while (auto job = queue->receive()) {
    // A job that fails gets no answer; the thread goes on. There is no log sink to report to.
    try {
      (*job)();
    } catch (...) {
    }
    *job = nullptr;
    const std::lock_guard lock(load->mutex);
    if (--load->unfinished == 0) load->idle.notify_all();
  }
}

} // namespace

TaskPool::TaskPool(const std::string& name, std::size_t count)
    : queue_(std::make_shared<Channel<Job>>()), load_(std::make_shared<Load>()) {
  const std::size_t threads = count == 0 ? 1 : count;
  for (std::size_t i = 0; i < threads; ++i) {
    try {
      // Linux takes at most 15 bytes for a thread name.
      threads_.emplace_back([queue = queue_, load = load_, name] {
        ::pthread_setname_np(::pthread_self(), name.substr(0, 15).c_str());
        worker_main(queue, load);
      });
    } catch (const std::system_error& error) {
      // The destructor does not run when a constructor throws, and destroying a joinable thread
      // terminates the process.
      queue_->close();
      for (std::thread& thread : threads_)
        thread.join();
      throw std::runtime_error(std::string("failed to spawn LSP worker thread: ") + error.what());
    }
  }
}

TaskPool::~TaskPool() {
  queue_->close();
  for (std::thread& thread : threads_)
    thread.join();
}

void TaskPool::spawn(Job job) const {
  {
    const std::lock_guard lock(load_->mutex);
    // Counted before sending, or a quick worker could lower the count first.
    ++load_->unfinished;
  }
  if (!queue_->send(std::move(job))) {
    const std::lock_guard lock(load_->mutex);
    if (--load_->unfinished == 0) load_->idle.notify_all();
  }
}

void TaskPool::wait_idle() const {
  std::unique_lock lock(load_->mutex);
  load_->idle.wait(lock, [&] { return load_->unfinished == 0; });
}

} // namespace quorvel::lsp
