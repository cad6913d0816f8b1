/*
 * Raises broken invariants as exceptions and installs the terminate handler that reports those
 * nobody caught.
 */
#include "base/internal_error.hpp"

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string>

namespace quorvel::base {

namespace {

[[noreturn]] void on_terminate() noexcept {
  // Null when `std::terminate` was called with no exception in flight.
  if (const std::exception_ptr current = std::current_exception()) {
    try {
      std::rethrow_exception(current);
    } catch (const InternalError& error) {
      std::fprintf(stderr, "quorvel: internal error: %s\n", error.what());
      std::fflush(stderr);
      std::abort();
    } catch (...) {
    }
  }
#if defined(__GLIBCXX__)
  // Prints the type of any other exception, then aborts itself.
  __gnu_cxx::__verbose_terminate_handler();
#endif
  std::abort();
}

} // namespace

void internal_error(std::string_view message) {
  throw InternalError(std::string(message));
}

void abort_on_uncaught_internal_errors() {
  std::set_terminate(on_terminate);
}

} // namespace quorvel::base
