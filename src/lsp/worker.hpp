#pragma once

#include "lsp/channel.hpp"
#include "lsp/jobs.hpp"
#include "lsp/task_pool.hpp"
#include "lsp/tasks.hpp"

#include <variant>

namespace quorvel::lsp {

// What reaches the worker: the main loop's tasks and the ends of push-diagnostics jobs.
using WorkerEvent = std::variant<Task, DiagnosticsDone>;

// The body of the worker thread: owns the workspace database and is its only writer. Applies
// document texts, declarations and file changes, spawns one job per request on the pool, and
// keeps at most one push-diagnostics job running. Returns when `events` is closed.
void worker_main(Channel<WorkerEvent>& events, const ToMain& to_main, const TaskPool& pool,
                 text::PositionEncoding encoding);

} // namespace quorvel::lsp
