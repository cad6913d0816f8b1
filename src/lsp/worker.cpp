/*
 * Runs the loop that owns the incremental database and is the one place that changes it. Events
 * arrive through a channel: tasks update texts, declarations or files, or start request jobs,
 * while finished diagnostics runs report back. Jobs on the pool work on snapshots and answer
 * through `to_main`. Opening a document also brings in the files around it, its includers and its
 * bibliographies. Diagnostics are pushed for one document at a time, from a waiting list that
 * holds one entry per URI.
 */
#include "lsp/worker.hpp"

#include "discovery/walk.hpp"
#include "io/read_text.hpp"
#include "project/includer_scan.hpp"
#include "project/kpsewhich.hpp"
#include "project/paths.hpp"
#include "unicode/utf8.hpp"

#include <map>
#include <set>
#include <unordered_map>

namespace quorvel::lsp {

namespace {

// A workspace file larger than this is not read into the database.
constexpr std::size_t kLargestWorkspaceFile = std::size_t{256} << 20;

// The text of a file found on disk: a regular file of bounded size holding UTF-8.
std::optional<std::string> read_workspace_file(const std::filesystem::path& path) {
  io::ReadText read = io::read_own_file(path.native(), kLargestWorkspaceFile);
  if (!read.text || !unicode::is_valid_utf8(*read.text)) return std::nullopt;
  return std::move(read.text);
}

// Its fields have no lock, because only the thread in `run` touches them. Pool jobs get copies of
// the snapshot and of `to_main_`, but a bare pointer to the channel, which must therefore outlive
// them.
class Worker {
public:
  Worker(const ToMain& to_main, const TaskPool& pool, text::PositionEncoding encoding,
         Channel<WorkerEvent>& events)
      : to_main_(to_main), pool_(pool), encoding_(encoding), events_(events) {}

  void run() {
    while (auto event = events_.receive()) {
      handle(std::move(*event));
      // Everything already queued is handled before push diagnostics are scheduled, so a burst
      // of edits leads to one run for the last version.
      while (auto queued = events_.try_receive())
        handle(std::move(*queued));
      schedule_diagnostics();
      // Settled means that no diagnostics run is marked as running and none waits; `wait_idle`
      // then covers the request jobs too. While a run is under way the flag stays set, and the
      // run's `DiagnosticsDone` event brings the loop back here.
      if (settle_ && !in_flight_ && pending_.empty()) {
        pool_.wait_idle();
        settle_ = false;
        to_main_(SettledMessage{});
      }
    }
  }

private:
  void handle(WorkerEvent event) {
    if (auto* done = std::get_if<DiagnosticsDone>(&event)) {
      // Compared by URI and version because a replaced run still reports. If version 4 took over
      // from version 3, the late report for 3 must not clear the mark of 4.
      if (in_flight_ && in_flight_->uri == done->uri && in_flight_->version == done->version) {
        in_flight_.reset();
      }
      return;
    }
    // A task that fails is skipped; the worker goes on with the next one.
    try {
      std::visit([&](auto& task) { apply(task); }, std::get<Task>(event));
    } catch (const std::exception&) {
    }
  }

  // The editor's text goes in before the directory scan, which skips files the database has, so
  // the copy on disk does not replace it. The scan still reads `task.buffer`, so the buffer is
  // released only afterwards, before the task goes on the waiting list.
  void apply(DocumentTask& task) {
    db_.set_file_text_shared(task.path.native(), task.buffer->shared());
    db_.set_file_entries(task.path.native(), std::move(task.edits));
    // Moving from an optional leaves it engaged, so it is emptied explicitly.
    task.edits.reset();
    bool changed = scan_directory(task);
    // The call stands left of `||` so that it runs even when the scan has already changed
    // something.
    changed = resolve_bibliographies() || changed;
    if (changed) to_main_(FilesChangedMessage{});
    task.buffer.reset();
    // A waiting entry of the same or a newer version stays; an older one is overwritten.
    auto pending = pending_.find(task.uri);
    if (pending != pending_.end() && pending->second.version >= task.version) return;
    pending_.insert_or_assign(task.uri, std::move(task));
  }

  void apply(DeclarationsTask& task) {
    if (task.declarations) db_.set_declarations(*task.declarations);
  }

  void apply(RemoveFileTask& task) { db_.remove_file(task.path.native()); }

  void apply(FileChangedTask& task) {
    const std::string path = task.path.native();
    // Changes elsewhere on disk are ignored: the file must be in the database, or its parent
    // directory among those scanned.
    const bool known =
        db_.has_file(path) || scanned_dirs_.contains(incremental::IncrementalDb::normalize_path(
                                  task.path.parent_path().native()));
    if (!known) return;
    if (task.deleted) {
      if (db_.remove_file(path)) to_main_(FilesChangedMessage{});
      return;
    }
    auto text = read_workspace_file(task.path);
    // A file that cannot be read, is too large or is not UTF-8 leaves the stored text as it was.
    if (!text) return;
    // Without this, a notice about a file with unchanged content would still send a message.
    if (db_.has_file(path) && db_.file_text_equals(path, *text)) return;
    db_.set_file_text(path, std::move(*text));
    db_.set_file_entries(path, std::nullopt);
    to_main_(FilesChangedMessage{});
  }

  void apply(SettleTask&) { settle_ = true; }

  void apply(RequestTask& task) {
    // The snapshot is taken here, not when the job starts, so the request's place among the events
    // decides which tasks it follows.
    pool_.spawn([snapshot = db_.snapshot(), task = std::move(task), encoding = encoding_,
                 to_main = to_main_] { run_request_job(snapshot, task, encoding, to_main); });
  }

  // Registers the files of a document's directory the first time a document there is seen, and
  // those of the directories of the documents that include it: a chapter opened from its own
  // directory gets its main document, with the packages and definitions around it.
  bool scan_directory(const DocumentTask& task) {
    // The overload with an error code does not throw for a missing file. A document without a
    // regular file behind it, such as an untitled one, triggers no scan.
    std::error_code error;
    if (!std::filesystem::is_regular_file(task.path, error)) return false;
    const std::filesystem::path dir = task.path.parent_path();
    // A root such as "/" has no relative part and is refused, which keeps the walk from covering
    // the whole file system.
    if (dir.empty() || !dir.has_relative_path()) return false;
    // Noted before the walk, so a directory is tried once even if walking it fails.
    if (!scanned_dirs_.insert(incremental::IncrementalDb::normalize_path(dir.native())).second) {
      return false;
    }
    bool changed = register_directory(dir, task);
    if (!task.buffer || !discovery::is_latex(task.kind)) return changed;
    project::includer_scan::IncluderIndex includers;
    for (const std::string& includer : includers.includer_paths(
             task.buffer->text(), task.path.native(), db_.snapshot().declarations())) {
      const std::filesystem::path parent = std::filesystem::path(includer).parent_path();
      if (parent.empty() || !parent.has_relative_path()) continue;
      if (!scanned_dirs_.insert(incremental::IncrementalDb::normalize_path(parent.native()))
               .second) {
        continue;
      }
      changed = register_directory(parent, task) || changed;
    }
    return changed;
  }

  // Registers the LaTeX and BibTeX files below a directory that the database does not know yet.
  bool register_directory(const std::filesystem::path& dir, const DocumentTask& task) {
    const discovery::ExcludeMatcher none;
    auto found = discovery::walk_inputs({dir}, task.exclude ? *task.exclude : none);
    if (!found) return false;
    bool changed = false;
    for (const discovery::InputFile& input : *found) {
      // Keeps texts that are already there, among them those of open documents.
      if (db_.has_file(input.path.native())) continue;
      auto text = read_workspace_file(input.path);
      if (!text) continue;
      db_.set_file_text(input.path.native(), std::move(*text));
      db_.set_file_entries(input.path.native(), std::nullopt);
      changed = true;
    }
    return changed;
  }

  // Registers the bibliographies the documents name that are found only through the TeX
  // installation, each name looked up once per run.
  bool resolve_bibliographies() {
    bool changed = false;
    const incremental::Snapshot snapshot = db_.snapshot();
    for (const std::string& path : db_.files()) {
      if (discovery::file_kind_from_path(std::filesystem::path(path)) == discovery::FileKind::Bib)
        continue;
      auto facts = snapshot.latex(path);
      if (!facts) continue;
      const std::string directory = project::paths::parent(path);
      for (const std::optional<std::string>& resource : facts->bibliography_resources) {
        if (!resource || db_.has_file(*resource)) continue;
        // An earlier lookup already linked this name to a file the database has.
        if (auto alias = db_.has_bibliography_alias(*resource); alias && db_.has_file(*alias))
          continue;
        auto cached = bib_lookups_.find(*resource);
        // Failed lookups are stored as well, as an empty optional, so a missing bibliography does
        // not cause a new search on each edit.
        if (cached == bib_lookups_.end()) {
          std::optional<std::string> found = project::texmf::kpsewhich_bib(
              *resource,
              directory.empty() ? std::nullopt : std::optional<std::string_view>(directory));
          cached = bib_lookups_.emplace(*resource, std::move(found)).first;
        }
        if (!cached->second) continue;
        const std::string found = *cached->second;
        if (!db_.has_file(found)) {
          auto text = read_workspace_file(found);
          if (!text) {
            // Turns an unreadable find into a failed lookup, so it is not read again.
            cached->second.reset();
            continue;
          }
          db_.set_file_text(found, std::move(*text));
          db_.set_file_entries(found, std::nullopt);
          changed = true;
        }
        // An alias is needed only when the file found has another path than the name the document
        // uses.
        if (incremental::IncrementalDb::normalize_path(found) !=
                incremental::IncrementalDb::normalize_path(*resource) &&
            db_.set_bibliography_alias(*resource, found)) {
          changed = true;
        }
      }
    }
    return changed;
  }

  // Keeps at most one run marked as running. With version 3 of a document running and version 4
  // waiting, 3 is cancelled and 4 starts at once. Other documents wait until the run reports, and
  // then the smallest URI goes first.
  void schedule_diagnostics() {
    if (in_flight_) {
      auto newer = pending_.find(in_flight_->uri);
      if (newer == pending_.end() || newer->second.version <= in_flight_->version) return;
      // A newer version of the running document: the running job stops.
      db_.cancel_running();
      in_flight_.reset();
      spawn_diagnostics(newer);
      return;
    }
    if (!pending_.empty()) spawn_diagnostics(pending_.begin());
  }

  void spawn_diagnostics(std::map<std::string, DocumentTask>::iterator entry) {
    // Moved out before `erase`, which destroys the entry. The URI is then copied into `in_flight_`
    // before the document moves on into the job.
    DocumentTask document = std::move(entry->second);
    pending_.erase(entry);
    in_flight_ = DiagnosticsDone{document.uri, document.version};
    pool_.spawn([snapshot = db_.snapshot(), document = std::move(document), encoding = encoding_,
                 to_main = to_main_, events = &events_]() mutable {
      std::optional<Json> diagnostics;
      try {
        // A cancelled run leaves `diagnostics` empty: it sends no message to the main side but
        // still reports as done below.
        diagnostics = push_diagnostics_json(snapshot, document, encoding);
      } catch (const incremental::Cancelled&) {
      } catch (...) {
        // Reported before the error goes on to the pool; otherwise `in_flight_` would stay set and
        // hold back the other documents.
        events->send(DiagnosticsDone{document.uri, document.version});
        throw;
      }
      if (diagnostics) {
        to_main(DiagnosticsMessage{document.uri, document.version, std::move(*diagnostics)});
      }
      // Released before the report, so that this job holds no snapshot when the worker learns that
      // it is done.
      snapshot = {};
      events->send(DiagnosticsDone{document.uri, document.version});
    });
  }

  const ToMain& to_main_;
  const TaskPool& pool_;
  text::PositionEncoding encoding_;
  Channel<WorkerEvent>& events_;
  incremental::IncrementalDb db_;
  // The run whose report is awaited; empty once it has reported or been cancelled.
  std::optional<DiagnosticsDone> in_flight_;
  bool settle_ = false;
  std::map<std::string, DocumentTask> pending_;
  // Normalized paths of the directories walked or tried, never removed, so each is walked at most
  // once.
  std::set<std::string> scanned_dirs_;
  std::unordered_map<std::string, std::optional<std::string>> bib_lookups_;
};

} // namespace

// Blocks until `receive` yields no further event. The database lives inside the `Worker` made here
// and ends with this call.
void worker_main(Channel<WorkerEvent>& events, const ToMain& to_main, const TaskPool& pool,
                 text::PositionEncoding encoding) {
  Worker(to_main, pool, encoding, events).run();
}

} // namespace quorvel::lsp
