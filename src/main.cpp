/*
 * Installs the internal-error handling first, then runs the application and returns its exit code.
 */
#include "app/entry.hpp"
#include "base/internal_error.hpp"

int main(int argc, char** argv) {
  quorvel::base::abort_on_uncaught_internal_errors();
  return quorvel::app::run(argc, argv);
}
