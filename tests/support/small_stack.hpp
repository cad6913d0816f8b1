#pragma once

// Runs test code on a thread with a small stack, as a pool thread of the program may have:
// code that recurses on the depth of its input overflows it and the test crashes.

#include <cstddef>
#include <exception>
#include <functional>
#include <gtest/gtest.h>
#include <pthread.h>

namespace quorvel::test_support {

// Runs `body` on a new thread whose stack has `bytes` and waits for it; an exception that
// `body` throws is thrown again here.
inline void run_on_small_stack(std::size_t bytes, const std::function<void()>& body) {
  struct Task {
    const std::function<void()>* body;
    std::exception_ptr error;
  };
  Task task{&body, nullptr};
  pthread_attr_t attributes;
  ASSERT_EQ(pthread_attr_init(&attributes), 0);
  ASSERT_EQ(pthread_attr_setstacksize(&attributes, bytes), 0);
  const auto run = [](void* arg) -> void* {
    auto* t = static_cast<Task*>(arg);
    try {
      (*t->body)();
    } catch (...) {
      t->error = std::current_exception();
    }
    return nullptr;
  };
  pthread_t thread;
  ASSERT_EQ(pthread_create(&thread, &attributes, run, &task), 0);
  pthread_join(thread, nullptr);
  pthread_attr_destroy(&attributes);
  if (task.error) std::rethrow_exception(task.error);
}

} // namespace quorvel::test_support
