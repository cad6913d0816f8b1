// The entry points of oneTBB's run-time library that the pool's templates call, defined here so
// that the program needs no `libtbb.so.12` at start-up: each forwards to the library's own
// function. The library is loaded with `dlopen` and all of its entry points are looked up at
// once, the first time a run asks for the pool; a library that lacks one of them counts as
// missing, so the jobs run one after the other instead of failing half-way. Only the functions
// that `tbb::parallel_for_each` and `tbb::task_arena` reach are listed; a new use of the pool that
// needs another one fails to link until it is added here.
#include "commands/pool_library.hpp"

#include "base/internal_error.hpp"

#include <cstdio>
#include <dlfcn.h>
#include <oneapi/tbb/detail/_small_object_pool.h>
#include <oneapi/tbb/detail/_task.h>
#include <oneapi/tbb/task_arena.h>
#include <oneapi/tbb/task_group.h>
#include <optional>
#include <stdlib.h>
#include <unistd.h>

namespace quorvel::commands {
namespace {

namespace d1 = tbb::detail::d1;

// The library's functions that the forwarders below call.
struct PoolEntryPoints {
  void (*spawn)(d1::task&, d1::task_group_context&);
  void (*execute_and_wait)(d1::task&, d1::task_group_context&, d1::wait_context&,
                           d1::task_group_context&);
  d1::slot_id (*execution_slot)(const d1::execution_data*);
  void (*notify_waiters)(std::uintptr_t);
  int (*max_concurrency)(const d1::task_arena_base*);
  void (*initialize)(d1::task_group_context&);
  void (*destroy)(d1::task_group_context&);
  bool (*is_group_execution_cancelled)(d1::task_group_context&);
  void* (*allocate)(d1::small_object_pool*&, std::size_t);
  void* (*allocate_with_data)(d1::small_object_pool*&, std::size_t, const d1::execution_data&);
  void (*deallocate)(d1::small_object_pool&, void*, std::size_t);
  void (*deallocate_with_data)(d1::small_object_pool&, void*, std::size_t,
                               const d1::execution_data&);
  void (*initialize_arena)(d1::task_arena_base&);
  void (*terminate_arena)(d1::task_arena_base&);
  void (*execute_in_arena)(d1::task_arena_base&, d1::delegate_base&);
};

// Looks up one entry point; false when the library lacks it.
template <class Function>
bool look_up(void* handle, const char* mangled_name, Function& target) {
  void* symbol = dlsym(handle, mangled_name);
  if (symbol == nullptr) return false;
  target = reinterpret_cast<Function>(symbol);
  return true;
}

// Ends the process as soon as `exit` gets here. Left to itself, the pool's library (unloaded
// after the program's own exit handlers) wakes each of its idle threads so that it ends itself:
// each runs its thread-local destructors (the block pool's lists, given back block by block),
// gives its stack back to the system, and the process is over only once the last of them is.
// None of that is needed when the whole process ends: the output is written by then (through
// `write`; the C streams are flushed here), and the system ends the sleeping threads with the
// process. Under the sanitizers the run ends as usual, so that the leak check at exit still runs,
// and so does an instrumented program, whose profile is written at exit.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__) || defined(QUORVEL_WRITES_PROFILE)
#define QUORVEL_END_AT_ONCE_OFF 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer) ||                         \
    __has_feature(leak_sanitizer)
#define QUORVEL_END_AT_ONCE_OFF 1
#endif
#endif

#if !defined(QUORVEL_END_AT_ONCE_OFF)
void end_at_once(int status, void*) {
  std::fflush(nullptr);
  _exit(status);
}
#endif

void end_at_once_after_exit() {
#if !defined(QUORVEL_END_AT_ONCE_OFF)
  on_exit(end_at_once, nullptr);
#endif
}

// Loads the library and looks up every entry point; none when the library cannot be loaded or
// lacks one of them (then it is unloaded again). The library binds its own symbols when it is
// loaded; the C++ run-time library it brings binds each function at its first call
// (`RTLD_LAZY`), not all of its thousand-odd functions up front: a third of the load's
// instructions, and the pool's threads start that much sooner.
std::optional<PoolEntryPoints> load_pool_library() {
  void* handle = dlopen("libtbb.so.12", RTLD_LAZY | RTLD_LOCAL);
  if (handle == nullptr) return std::nullopt;
  PoolEntryPoints e{};
  const bool complete =
      look_up(handle, "_ZN3tbb6detail2r15spawnERNS0_2d14taskERNS2_18task_group_contextE",
              e.spawn) &&
      look_up(handle,
              "_ZN3tbb6detail2r116execute_and_waitERNS0_2d14taskERNS2_18task_group_"
              "contextERNS2_12wait_contextES6_",
              e.execute_and_wait) &&
      look_up(handle, "_ZN3tbb6detail2r114execution_slotEPKNS0_2d114execution_dataE",
              e.execution_slot) &&
      look_up(handle, "_ZN3tbb6detail2r114notify_waitersEm", e.notify_waiters) &&
      look_up(handle, "_ZN3tbb6detail2r115max_concurrencyEPKNS0_2d115task_arena_baseE",
              e.max_concurrency) &&
      look_up(handle, "_ZN3tbb6detail2r110initializeERNS0_2d118task_group_contextE",
              e.initialize) &&
      look_up(handle, "_ZN3tbb6detail2r17destroyERNS0_2d118task_group_contextE", e.destroy) &&
      look_up(handle,
              "_ZN3tbb6detail2r128is_group_execution_cancelledERNS0_2d118task_group_contextE",
              e.is_group_execution_cancelled) &&
      look_up(handle, "_ZN3tbb6detail2r18allocateERPNS0_2d117small_object_poolEm", e.allocate) &&
      look_up(handle,
              "_ZN3tbb6detail2r18allocateERPNS0_2d117small_object_poolEmRKNS2_14execution_"
              "dataE",
              e.allocate_with_data) &&
      look_up(handle, "_ZN3tbb6detail2r110deallocateERNS0_2d117small_object_poolEPvm",
              e.deallocate) &&
      look_up(handle,
              "_ZN3tbb6detail2r110deallocateERNS0_2d117small_object_poolEPvmRKNS2_14execution_"
              "dataE",
              e.deallocate_with_data) &&
      look_up(handle, "_ZN3tbb6detail2r110initializeERNS0_2d115task_arena_baseE",
              e.initialize_arena) &&
      look_up(handle, "_ZN3tbb6detail2r19terminateERNS0_2d115task_arena_baseE",
              e.terminate_arena) &&
      look_up(handle, "_ZN3tbb6detail2r17executeERNS0_2d115task_arena_baseERNS2_13delegate_baseE",
              e.execute_in_arena);
  if (!complete) {
    dlclose(handle);
    return std::nullopt;
  }
  end_at_once_after_exit();
  return e;
}

// The entry points, looked up once on first use (a thread-safe static); none without a usable
// library.
const std::optional<PoolEntryPoints>& pool_entry_points() {
  static const std::optional<PoolEntryPoints> entry_points = load_pool_library();
  return entry_points;
}

// The pool is entered only after `pool_library_available` said yes, so the entry points are
// there whenever a forwarder runs.
const PoolEntryPoints& loaded_pool() {
  const std::optional<PoolEntryPoints>& entry_points = pool_entry_points();
  if (!entry_points) base::internal_error("the thread pool ran without its library libtbb.so.12");
  return *entry_points;
}

} // namespace

bool pool_library_available() {
  return pool_entry_points().has_value();
}

} // namespace quorvel::commands

namespace tbb::detail::r1 {

using quorvel::commands::loaded_pool;

void spawn(d1::task& t, d1::task_group_context& ctx) {
  loaded_pool().spawn(t, ctx);
}

void execute_and_wait(d1::task& t, d1::task_group_context& t_ctx, d1::wait_context& wait,
                      d1::task_group_context& w_ctx) {
  loaded_pool().execute_and_wait(t, t_ctx, wait, w_ctx);
}

d1::slot_id execution_slot(const d1::execution_data* data) {
  return loaded_pool().execution_slot(data);
}

void notify_waiters(std::uintptr_t wait_ctx_addr) {
  loaded_pool().notify_waiters(wait_ctx_addr);
}

int max_concurrency(const d1::task_arena_base* arena) {
  return loaded_pool().max_concurrency(arena);
}

void initialize(d1::task_group_context& ctx) {
  loaded_pool().initialize(ctx);
}

void destroy(d1::task_group_context& ctx) {
  loaded_pool().destroy(ctx);
}

bool is_group_execution_cancelled(d1::task_group_context& ctx) {
  return loaded_pool().is_group_execution_cancelled(ctx);
}

void* allocate(d1::small_object_pool*& pool, std::size_t bytes) {
  return loaded_pool().allocate(pool, bytes);
}

void* allocate(d1::small_object_pool*& pool, std::size_t bytes, const d1::execution_data& data) {
  return loaded_pool().allocate_with_data(pool, bytes, data);
}

void deallocate(d1::small_object_pool& pool, void* pointer, std::size_t bytes) {
  loaded_pool().deallocate(pool, pointer, bytes);
}

void deallocate(d1::small_object_pool& pool, void* pointer, std::size_t bytes,
                const d1::execution_data& data) {
  loaded_pool().deallocate_with_data(pool, pointer, bytes, data);
}

void initialize(d1::task_arena_base& arena) {
  loaded_pool().initialize_arena(arena);
}

void terminate(d1::task_arena_base& arena) {
  loaded_pool().terminate_arena(arena);
}

void execute(d1::task_arena_base& arena, d1::delegate_base& work) {
  loaded_pool().execute_in_arena(arena, work);
}

} // namespace tbb::detail::r1
