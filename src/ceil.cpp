// The program's own `ceil`, so that it starts without the shared maths library.
//
// `ceil` is the only function of that library the program calls: the hash containers of the
// standard library size their bucket arrays with it (`reserve`, `rehash`, construction from a
// range), and the compiler computes it inline except in code it optimises for size. Yet the
// linker keeps the library as soon as the link-time optimiser's input names the function, and
// loading it costs a one-file run about ten page faults. Defined here, every call binds to this
// definition and the library is not needed (`readelf -d quorvel` lists only the C library).
#include "app/ceiling.hpp"

extern "C" double ceil(double x) noexcept {
  return quorvel::app::ceiling(x);
}
