// The entry points of oneTBB's run-time library that the pool's templates call, defined here so
// that the program needs no `libtbb.so.12` at start-up: each forwards to the library's own
// function, which the first call looks up after loading the library with `dlopen`. Only the
// functions that `tbb::parallel_for_each` reaches are listed; a new use of the pool that needs
// another one fails to link until it is added here.
#include "commands/pool_library.hpp"

#include "base/internal_error.hpp"

#include <dlfcn.h>
#include <oneapi/tbb/detail/_small_object_pool.h>
#include <oneapi/tbb/detail/_task.h>
#include <oneapi/tbb/task_arena.h>
#include <oneapi/tbb/task_group.h>

namespace quorvel::commands {
namespace {

// The library's handle, or null when it cannot be loaded; loaded once, on first use.
void* library_handle() {
  static void* const handle = dlopen("libtbb.so.12", RTLD_NOW | RTLD_LOCAL);
  return handle;
}

template <class Function>
Function entry_point(const char* mangled_name) {
  void* handle = library_handle();
  if (handle == nullptr) base::internal_error("the thread pool library libtbb.so.12 is missing");
  void* symbol = dlsym(handle, mangled_name);
  if (symbol == nullptr) base::internal_error("libtbb.so.12 lacks an entry point of the pool");
  return reinterpret_cast<Function>(symbol);
}

} // namespace

bool pool_library_available() {
  return library_handle() != nullptr;
}

} // namespace quorvel::commands

// Each forwarder resolves its target once (a thread-safe static) and calls it.
#define QUORVEL_FORWARD(signature, mangled, ...)                                                   \
  static const auto target = quorvel::commands::entry_point<signature>(mangled);                   \
  return target(__VA_ARGS__)

namespace tbb::detail::r1 {

void spawn(d1::task& t, d1::task_group_context& ctx) {
  QUORVEL_FORWARD(void (*)(d1::task&, d1::task_group_context&),
                  "_ZN3tbb6detail2r15spawnERNS0_2d14taskERNS2_18task_group_contextE", t, ctx);
}

void execute_and_wait(d1::task& t, d1::task_group_context& t_ctx, d1::wait_context& wait,
                      d1::task_group_context& w_ctx) {
  QUORVEL_FORWARD(
      void (*)(d1::task&, d1::task_group_context&, d1::wait_context&, d1::task_group_context&),
      "_ZN3tbb6detail2r116execute_and_waitERNS0_2d14taskERNS2_18task_group_"
      "contextERNS2_12wait_contextES6_",
      t, t_ctx, wait, w_ctx);
}

d1::slot_id execution_slot(const d1::execution_data* data) {
  QUORVEL_FORWARD(d1::slot_id(*)(const d1::execution_data*),
                  "_ZN3tbb6detail2r114execution_slotEPKNS0_2d114execution_dataE", data);
}

void notify_waiters(std::uintptr_t wait_ctx_addr) {
  QUORVEL_FORWARD(void (*)(std::uintptr_t), "_ZN3tbb6detail2r114notify_waitersEm", wait_ctx_addr);
}

int max_concurrency(const d1::task_arena_base* arena) {
  QUORVEL_FORWARD(int (*)(const d1::task_arena_base*),
                  "_ZN3tbb6detail2r115max_concurrencyEPKNS0_2d115task_arena_baseE", arena);
}

void initialize(d1::task_group_context& ctx) {
  QUORVEL_FORWARD(void (*)(d1::task_group_context&),
                  "_ZN3tbb6detail2r110initializeERNS0_2d118task_group_contextE", ctx);
}

void destroy(d1::task_group_context& ctx) {
  QUORVEL_FORWARD(void (*)(d1::task_group_context&),
                  "_ZN3tbb6detail2r17destroyERNS0_2d118task_group_contextE", ctx);
}

bool is_group_execution_cancelled(d1::task_group_context& ctx) {
  QUORVEL_FORWARD(bool (*)(d1::task_group_context&),
                  "_ZN3tbb6detail2r128is_group_execution_cancelledERNS0_2d118task_group_"
                  "contextE",
                  ctx);
}

void* allocate(d1::small_object_pool*& pool, std::size_t bytes) {
  QUORVEL_FORWARD(void* (*)(d1::small_object_pool*&, std::size_t),
                  "_ZN3tbb6detail2r18allocateERPNS0_2d117small_object_poolEm", pool, bytes);
}

void* allocate(d1::small_object_pool*& pool, std::size_t bytes, const d1::execution_data& data) {
  QUORVEL_FORWARD(void* (*)(d1::small_object_pool*&, std::size_t, const d1::execution_data&),
                  "_ZN3tbb6detail2r18allocateERPNS0_2d117small_object_poolEmRKNS2_14execution_"
                  "dataE",
                  pool, bytes, data);
}

void deallocate(d1::small_object_pool& pool, void* pointer, std::size_t bytes) {
  QUORVEL_FORWARD(void (*)(d1::small_object_pool&, void*, std::size_t),
                  "_ZN3tbb6detail2r110deallocateERNS0_2d117small_object_poolEPvm", pool, pointer,
                  bytes);
}

void deallocate(d1::small_object_pool& pool, void* pointer, std::size_t bytes,
                const d1::execution_data& data) {
  QUORVEL_FORWARD(void (*)(d1::small_object_pool&, void*, std::size_t, const d1::execution_data&),
                  "_ZN3tbb6detail2r110deallocateERNS0_2d117small_object_poolEPvmRKNS2_14execution_"
                  "dataE",
                  pool, pointer, bytes, data);
}

} // namespace tbb::detail::r1
