/*
 * Covers both fates of an internal error: caught, it is an ordinary exception whose text can be
 * read; uncaught, it ends the process after printing that text.
 */
#include "base/internal_error.hpp"
#include "internal_error_matchers.hpp"

#include <gtest/gtest.h>
#include <thread>

namespace quorvel::base {
namespace {

TEST(InternalError, IsAnExceptionACallerCanContain) {
  EXPECT_INTERNAL_ERROR(internal_error("broken invariant {}"), "broken invariant {}");
  // A request boundary catches it and goes on.
  std::string answer;
  try {
    internal_error("lost");
  } catch (const InternalError& error) {
    answer = std::string("contained: ") + error.what();
  }
  EXPECT_EQ(answer, "contained: lost");
}

// The exception cannot leave a noexcept function, so the runtime calls std::terminate here.
void raise_in_noexcept() noexcept {
  internal_error("raised where nothing may throw");
}

TEST(InternalErrorDeathTest, UncaughtItEndsTheProcessWithItsMessage) {
  // The handler is installed before the thread starts, inside the statement that runs in the death
  // test's child process, so the test process itself is not affected.
  EXPECT_DEATH(
      {
        abort_on_uncaught_internal_errors();
        std::thread([] { internal_error("nobody caught this"); }).join();
      },
      "^quorvel: internal error: nobody caught this\n");
  EXPECT_DEATH(
      {
        abort_on_uncaught_internal_errors();
        std::thread([] { raise_in_noexcept(); }).join();
      },
      "^quorvel: internal error: raised where nothing may throw\n");
}

} // namespace
} // namespace quorvel::base
