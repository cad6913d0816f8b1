/*
 * Runs the server's main loop and works out what the client is told at start-up. Client messages,
 * worker results and inverse searches arrive on one event channel and are handled one at a time,
 * so the open documents, settings and phase need no lock. Requests that cannot be answered on the
 * spot are queued as tasks for the worker thread, whose results come back over the same channel.
 * `shutdown` sends a settle task through that queue; once its answer is out, `exit` or the end of
 * the input ends the loop.
 */
#include "lsp/main_loop.hpp"

#include "commands/available_parallelism.hpp"
#include "ipc/inverse_search.hpp"
#include "lsp/client_requests.hpp"
#include "lsp/editor_settings.hpp"
#include "lsp/environment_name.hpp"
#include "lsp/inverse_search_answer.hpp"
#include "lsp/pull_diagnostics.hpp"
#include "lsp/request_params.hpp"
#include "lsp/task_pool.hpp"
#include "lsp/text_changes.hpp"
#include "lsp/uri.hpp"
#include "lsp/worker.hpp"

#include <fmt/format.h>
#include <limits>
#include <pthread.h>
#include <thread>
#include <unordered_map>

namespace quorvel::lsp {

namespace {

// Gives a shared null value when `object` is no object or lacks the key, so lookups can be
// chained, as in `member(member(params, "textDocument"), "uri")`, and end in one type check. A
// found member is a reference into `object` and lives no longer than it.
const Json& member(const Json& object, std::string_view name) {
  static const Json absent;
  if (!object.is_object()) return absent;
  const auto found = object.find(name);
  return found == object.end() ? absent : *found;
}

// Follows a path of keys; absent when a step is no object or lacks the key.
const Json* key_path(const Json& value, std::initializer_list<std::string_view> keys) {
  const Json* at = &value;
  for (std::string_view key : keys) {
    if (!at->is_object()) return nullptr;
    const auto found = at->find(key);
    if (found == at->end()) return nullptr;
    at = &*found;
  }
  return at;
}

bool flag_at(const Json& value, std::initializer_list<std::string_view> keys) {
  const Json* found = key_path(value, keys);
  return found != nullptr && found->is_boolean() && found->get<bool>();
}

// Reads through 64 bits so that the range can be checked before narrowing: 2147483648 gives 0
// instead of wrapping to a negative number. A missing or non-integer version is 0 too.
std::int32_t version_of(const Json& value) {
  if (!value.is_number_integer()) return 0;
  const auto number = value.get<std::int64_t>();
  if (number < std::numeric_limits<std::int32_t>::min() ||
      number > std::numeric_limits<std::int32_t>::max())
    return 0;
  return static_cast<std::int32_t>(number);
}

discovery::FileKind kind_of(const std::filesystem::path& path) {
  return discovery::file_kind_from_path(path).value_or(discovery::FileKind::Tex);
}

// The client's latest text and its version. A change puts another buffer in place instead of
// altering this one, so tasks already queued keep the text they were made with.
struct OpenDocument {
  SharedBuffer buffer;
  std::int32_t version = 0;
};

class MainLoop {
public:
  // Keeps references to the outbox, the client requests, the events and the environment, which
  // must outlive the loop; `init_params` is read here and not kept. No thread starts before `run`.
  MainLoop(Outbox& outbox, ClientRequests& requests, Channel<MainEvent>& events,
           const Json& init_params, text::PositionEncoding encoding, const dirs::Environment& env)
      : outbox_(outbox), requests_(requests), events_(events), encoding_(encoding), env_(env),
        configs_(env) {
    settings_ = init_params.is_object() && init_params.contains("initializationOptions")
                    ? settings_from_value(init_params["initializationOptions"])
                    : EditorSettings{};
    diagnostics_ = client_diagnostic_capabilities(init_params);
    roots_ = workspace_roots(init_params);
    watch_files_ = flag_at(
        init_params, {"capabilities", "workspace", "didChangeWatchedFiles", "dynamicRegistration"});
    show_document_ = flag_at(init_params, {"capabilities", "window", "showDocument", "support"});
  }

  tl::expected<void, std::string> run() {
    set_up();
    tl::expected<void, std::string> ended;
    // An exception from an event handler becomes the error result, so that `tear_down` still joins
    // the threads; destroying a joinable `std::thread` would end the process.
    try {
      ended = loop();
    } catch (const std::exception& error) {
      ended = tl::unexpected(std::string(error.what()));
    }
    tear_down();
    return ended;
  }

private:
  enum class Phase { Running, ShutDown };

  void set_up() {
    if (watch_files_) {
      const Json watchers = Json::array(
          {Json{{"globPattern", "**/*.{tex,bib}"}}, Json{{"globPattern", "**/quorvel.toml"}}});
      send_request("client/registerCapability",
                   Json{{"registrations",
                         Json::array({Json{{"id", "quorvel-watched-files"},
                                           {"method", "workspace/didChangeWatchedFiles"},
                                           {"registerOptions", Json{{"watchers", watchers}}}}})}});
    }
    // Inverse search ends in a `window/showDocument` request, so the listener is started for
    // clients that support it.
    if (show_document_) {
      const std::filesystem::path dir =
          settings_.forward_search.ipc_dir.value_or(ipc::default_dir(env_));
      listener_ = ipc::listen(dir, roots_);
      if (listener_) {
        try {
          // The callback captures the event channel and not the loop, so the listener's thread
          // hands the connection over instead of touching the loop's state.
          listener_thread_ = std::thread(
              ipc::listener_main, listener_,
              [events = &events_](ipc::InverseSearchRequest request, ipc::Connection connection) {
                return events->send(
                    MainEvent(InverseSearchEvent{std::move(request), std::move(connection)}));
              });
        } catch (const std::system_error&) {
          // Without its thread the listener is left out: inverse search is off.
          listener_.reset();
        }
      }
    }
    pool_.emplace("quorvel-lsp-read", commands::available_parallelism());
    to_main_ = [events = &events_](WorkerMessage message) {
      events->send(MainEvent(std::move(message)));
    };
    // The pool and the callback are set before this thread starts, since it uses both. The thread
    // name has 15 characters, the longest Linux accepts; with a longer one the call fails and the
    // name is not set.
    worker_ = std::thread([this] {
      ::pthread_setname_np(::pthread_self(), "quorvel-lsp-wrk");
      worker_main(tasks_, to_main_, *pool_, encoding_);
    });
  }

  // The order matters. The listener is stopped before its thread is joined, and the task channel
  // is closed before the worker is joined, as a join could otherwise wait for a thread that still
  // waits for work. The pool goes last because the worker holds a reference to it.
  void tear_down() {
    if (listener_) ipc::stop_listener(*listener_);
    if (listener_thread_.joinable()) listener_thread_.join();
    listener_.reset();
    requests_.close();
    tasks_.close();
    if (worker_.joinable()) worker_.join();
    pool_.reset();
  }

  tl::expected<void, std::string> loop() {
    while (auto event = events_.receive()) {
      // Inverse searches and worker results are handled ahead of the exit check, so they are still
      // served while the answer to `shutdown` is outstanding.
      if (auto* search = std::get_if<InverseSearchEvent>(&*event)) {
        inverse_search(std::move(*search));
        continue;
      }
      if (auto* message = std::get_if<WorkerMessage>(&*event)) {
        if (std::holds_alternative<SettledMessage>(*message)) {
          // Everything asked before `shutdown` is answered: now `shutdown` is.
          outbox_.send(response(shutdown_id_, nullptr));
          // `exit` may come before or after this point. If it came first, the loop ends here; if
          // it comes later, `handle_client` sees `settled_` and ends the loop.
          settled_ = true;
          if (exit_requested_) return {};
          continue;
        }
        handle_worker(std::move(*message));
        continue;
      }
      // After `exit` (or the end of the input) only the answer to `shutdown` is waited for.
      if (exit_requested_) continue;
      Incoming& incoming = std::get<Incoming>(*event);
      switch (incoming.kind) {
      case Incoming::Kind::End:
        if (!incoming.error.empty()) return tl::unexpected(std::move(incoming.error));
        // After `shutdown` its answer still goes out before the server ends.
        if (phase_ == Phase::ShutDown && !settled_) {
          exit_requested_ = true;
          break;
        }
        return {};
      case Incoming::Kind::NotJson:
        outbox_.send(error_response(nullptr, error_code::kParseError, "the message is not JSON"));
        break;
      case Incoming::Kind::Message:
        if (handle_client(incoming.message)) return {};
        break;
      }
    }
    return {};
  }

  // True when the connection ended: `exit` after `shutdown`.
  bool handle_client(const Json& message) {
    const MessageKind kind = message_kind(message);
    const Json id = valid_id(message);
    if (kind == MessageKind::Invalid || (kind == MessageKind::Request && id.is_null())) {
      outbox_.send(error_response(id, error_code::kInvalidRequest, "not a valid request"));
      return false;
    }
    const std::string method = message["method"].get<std::string>();
    const Json& params = member(message, "params");
    if (kind == MessageKind::Notification) {
      if (method == "exit" && phase_ == Phase::ShutDown) {
        exit_requested_ = true;
        // With the answer to `shutdown` still outstanding this gives false, and the loop goes on
        // until the settled message arrives.
        return settled_;
      }
      if (phase_ == Phase::Running) notice(method, params);
      return false;
    }
    if (phase_ == Phase::ShutDown) {
      outbox_.send(error_response(id, error_code::kInvalidRequest, "the server is shut down"));
      return false;
    }
    if (method == "shutdown") {
      // Answered once the worker and the jobs have sent what the requests before it asked for.
      phase_ = Phase::ShutDown;
      // The id is kept because the answer is sent from `loop`, when the settled message comes back
      // through the events.
      shutdown_id_ = id;
      tasks_.send(Task(SettleTask{}));
      return false;
    }
    if (method == "initialize") {
      outbox_.send(
          error_response(id, error_code::kInvalidRequest, "the server is already initialized"));
      return false;
    }
    // A handler that throws, for instance on a JSON value of the wrong type, costs this one
    // request an error and leaves the loop running.
    try {
      request(id, method, params);
    } catch (const std::exception& error) {
      outbox_.send(error_response(id, error_code::kInternalError, error.what()));
    }
    return false;
  }

  // The configuration of the document a request names, its declarations sent to the worker
  // when they changed.
  std::shared_ptr<const DocumentConfig> config_for(const std::string& uri) {
    auto config = std::make_shared<const DocumentConfig>(configs_.get(settings_, uri));
    apply_declarations(config->declarations);
    return config;
  }

  // The pointer comparison is the cheap case; the comparison by value catches a reloaded
  // configuration with equal declarations, which need not be sent again. `config_for` runs before
  // the task of the request or document is queued, so new declarations are ahead of it in the
  // queue.
  void apply_declarations(const std::shared_ptr<const declarations::ResolvedDeclarations>& next) {
    if (!next || next == declarations_) return;
    if (declarations_ && *next == *declarations_) return;
    declarations_ = next;
    tasks_.send(Task(DeclarationsTask{next}));
  }

  // Looks for the document first in `params` itself and then in the first command argument, where
  // `workspace/executeCommand` carries it. A request with neither is handled without a
  // configuration.
  static std::optional<std::string> request_uri(const Json& params) {
    if (const Json* uri = key_path(params, {"textDocument", "uri"}); uri && uri->is_string()) {
      return uri->get<std::string>();
    }
    const Json& arguments = member(params, "arguments");
    if (arguments.is_array() && !arguments.empty()) {
      if (const Json* uri = key_path(arguments[0], {"textDocument", "uri"});
          uri && uri->is_string()) {
        return uri->get<std::string>();
      }
    }
    return std::nullopt;
  }

  // Each path through here either sends one answer or queues one task whose job answers later. The
  // checks run from general to specific: known method, readable parameters, then what the method
  // itself needs.
  void request(const Json& id, const std::string& method, const Json& params) {
    std::shared_ptr<const DocumentConfig> config;
    if (auto uri = request_uri(params)) config = config_for(*uri);

    const RequestRow* row = request_row(method);
    if (row == nullptr) {
      outbox_.send(error_response(id, error_code::kMethodNotFound,
                                  fmt::format("unhandled request: {}", method)));
      return;
    }
    // The unchecked lookups further down, such as `params["textDocument"]["uri"]`, rely on this
    // check: on a constant JSON object, `[]` with a missing key is undefined behaviour.
    if (!row->reads(params)) {
      outbox_.send(error_response(id, error_code::kInvalidParams, row->invalid));
      return;
    }

    RequestTask task;
    task.method = method;
    task.id = id;
    task.params = params;
    task.config = config;
    task.texmf = settings_.texmf;

    // A client that did not announce pull diagnostics gets them pushed, so a pull from it is met
    // with an empty report.
    if (method == "textDocument/diagnostic" && !diagnostics_.pull) {
      outbox_.send(respond_empty_diagnostic_report(id));
      return;
    }
    if (method == "textDocument/forwardSearch") {
      ForwardSearchStart start = start_forward_search(
          settings_.forward_search, params["textDocument"]["uri"].get<std::string>(),
          params["position"]["line"].get<std::uint32_t>());
      // An answer at this stage means there is nothing left to run; otherwise the search goes to
      // the worker along with the document's build settings. This comes before the open-document
      // check, so the file need not be open.
      if (start.answer) {
        outbox_.send(response(id, start.answer->serialize()));
        return;
      }
      if (config) start.task.build = config->build;
      task.forward_search = std::move(start.task);
      tasks_.send(Task(std::move(task)));
      return;
    }
    if (method == "workspace/executeCommand") {
      if (!execute_command_reads(id, params)) return;
    }
    if (row->needs_document) {
      const std::string uri = method == "workspace/executeCommand"
                                  ? params["arguments"][0]["textDocument"]["uri"].get<std::string>()
                                  : params["textDocument"]["uri"].get<std::string>();
      // What a document that is not open yields depends on the method: an error for a command, an
      // empty report for diagnostics and null for the others.
      const auto open = documents_.find(uri);
      if (open == documents_.end()) {
        outbox_.send(method == "workspace/executeCommand"
                         ? error_response(id, error_code::kInvalidParams,
                                          fmt::format("document is not open: {}", uri))
                     : method == "textDocument/diagnostic" ? respond_empty_diagnostic_report(id)
                                                           : response(id, nullptr));
        return;
      }
      const std::filesystem::path path = document_path(uri);
      task.document = DocumentRequest{path, uri, open->second.buffer, kind_of(path)};
      if (method == "textDocument/definition" && task.document->kind == discovery::FileKind::Bib) {
        outbox_.send(response(id, nullptr));
        return;
      }
      if (config) task.rules = rules_of(*config);
    }
    tasks_.send(Task(std::move(task)));
  }

  // Sends the error itself when it returns false, so the caller must not answer again. True means
  // that the first argument reads as rename parameters and the new name is valid, which the
  // lookups in `request` depend on.
  bool execute_command_reads(const Json& id, const Json& params) {
    const std::string command = params["command"].get<std::string>();
    if (command != "quorvel.changeEnvironment" && command != "reradu.changeEnvironment") {
      outbox_.send(error_response(id, error_code::kInvalidParams,
                                  fmt::format("unknown workspace command: {}", command)));
      return false;
    }
    const Json& arguments = member(params, "arguments");
    if (!arguments.is_array() || arguments.empty() || !reads_rename_params(arguments[0])) {
      outbox_.send(error_response(
          id, error_code::kInvalidParams,
          "changeEnvironment expects one {textDocument, position, newName} argument"));
      return false;
    }
    const std::string name = arguments[0]["newName"].get<std::string>();
    if (!is_valid_environment_name(name)) {
      outbox_.send(error_response(id, error_code::kInvalidParams,
                                  fmt::format("`{}` is not a valid environment name", name)));
      return false;
    }
    return true;
  }

  static std::shared_ptr<const linter::RuleSelection> rules_of(const DocumentConfig& config) {
    return std::make_shared<const linter::RuleSelection>(
        linter::rules::resolve_selection(config.config.lint.select, config.config.lint.ignore));
  }

  void notice(const std::string& method, const Json& params) {
    try {
      if (method == "textDocument/didOpen") {
        open_document(params);
      } else if (method == "textDocument/didChange") {
        change_document(params);
      } else if (method == "textDocument/didClose") {
        close_document(params);
      } else if (method == "workspace/didChangeConfiguration") {
        if (!params.is_object() || !params.contains("settings")) return;
        // The cached configurations were made with the old settings, so they are dropped and built
        // again on demand.
        settings_ = settings_from_value(params["settings"]);
        configs_.clear();
      } else if (method == "workspace/didChangeWatchedFiles") {
        watched_files_changed(params);
      }
    } catch (const std::exception&) {
      // A notification whose parameters do not read is ignored.
    }
  }

  // `edits` tells how the buffer came from the one sent before. It is absent when there is no such
  // step, as after opening or in a refresh, and the buffer then stands on its own.
  void send_document(const std::string& uri, const OpenDocument& open,
                     std::optional<std::vector<parser::Edit>> edits) {
    const std::filesystem::path path = document_path(uri);
    const auto config = config_for(uri);
    DocumentTask task;
    task.path = path;
    task.rules = rules_of(*config);
    task.exclude = config->exclude;
    task.edits = std::move(edits);
    task.uri = uri;
    task.buffer = open.buffer;
    task.version = open.version;
    task.kind = kind_of(path);
    tasks_.send(Task(std::move(task)));
  }

  void open_document(const Json& params) {
    const Json& item = member(params, "textDocument");
    const Json& uri = member(item, "uri");
    const Json& text = member(item, "text");
    if (!uri.is_string() || !text.is_string()) return;
    OpenDocument open{std::make_shared<const TextBuffer>(
                          std::make_shared<const std::string>(text.get<std::string>()), encoding_),
                      version_of(member(item, "version"))};
    const std::string key = uri.get<std::string>();
    documents_.insert_or_assign(key, open);
    send_document(key, open, std::nullopt);
  }

  void change_document(const Json& params) {
    const Json& item = member(params, "textDocument");
    const Json& uri = member(item, "uri");
    if (!uri.is_string()) return;
    const auto found = documents_.find(uri.get<std::string>());
    if (found == documents_.end()) return;
    // The changes go into a separate result: if they do not apply, the old buffer and version stay
    // and nothing is sent.
    auto applied = apply_content_changes(found->second.buffer, member(params, "contentChanges"));
    if (!applied) return;
    found->second.buffer = std::move(applied->buffer);
    found->second.version = version_of(member(item, "version"));
    send_document(found->first, found->second, std::move(applied->edits));
  }

  void close_document(const Json& params) {
    const Json& uri = member(member(params, "textDocument"), "uri");
    if (!uri.is_string()) return;
    const std::string key = uri.get<std::string>();
    // Once the entry is gone, `handle_worker` drops diagnostics still under way for this document,
    // so they cannot undo the empty list sent below.
    documents_.erase(key);
    tasks_.send(Task(RemoveFileTask{document_path(key)}));
    if (!diagnostics_.pull)
      outbox_.send(notification("textDocument/publishDiagnostics",
                                Json{{"uri", key}, {"diagnostics", Json::array()}}));
  }

  void watched_files_changed(const Json& params) {
    const Json& changes = member(params, "changes");
    if (!changes.is_array()) return;
    bool config_changed = false;
    for (const Json& change : changes) {
      const Json& uri = member(change, "uri");
      if (!uri.is_string()) continue;
      const std::filesystem::path path = document_path(uri.get<std::string>());
      // For an open document the editor's buffer counts, not the disk. Paths are normalised so
      // that `/p/a/../b.tex` is recognised as `/p/b.tex`.
      const bool open = std::any_of(documents_.begin(), documents_.end(), [&](const auto& entry) {
        return document_path(entry.first).lexically_normal() == path.lexically_normal();
      });
      if (open) continue;
      if (path.filename() == "quorvel.toml") {
        config_changed = true;
        continue;
      }
      const Json& type = member(change, "type");
      // Type 3 is a deletion in the protocol; a missing or different type counts as a change.
      tasks_.send(Task(FileChangedTask{path, type.is_number_integer() && type.get<int>() == 3}));
    }
    if (config_changed) {
      configs_.clear();
      refresh_documents();
    }
  }

  // Sends every open document again (push mode), or asks the client to pull again.
  void refresh_documents() {
    if (diagnostics_.pull) {
      if (diagnostics_.refresh) send_request("workspace/diagnostic/refresh", nullptr);
      return;
    }
    // No edits are passed, since the text is the same and what may differ is the configuration or
    // other files.
    for (const auto& [uri, open] : documents_)
      send_document(uri, open, std::nullopt);
  }

  void handle_worker(WorkerMessage message) {
    std::visit(
        [&](auto& value) {
          using T = std::decay_t<decltype(value)>;
          if constexpr (std::is_same_v<T, DiagnosticsMessage>) {
            if (diagnostics_.pull) return;
            const auto open = documents_.find(value.uri);
            // Diagnostics are published for the version the client has now: if it has moved to
            // version 8 while version 7 was checked, the result for 7 is dropped.
            if (open == documents_.end() || open->second.version != value.version) return;
            Json params{{"uri", value.uri},
                        {"diagnostics", std::move(value.diagnostics)},
                        {"version", value.version}};
            outbox_.send(notification("textDocument/publishDiagnostics", std::move(params)));
          } else if constexpr (std::is_same_v<T, ResponseMessage>) {
            outbox_.send(value.message);
          } else if constexpr (std::is_same_v<T, ApplyEditMessage>) {
            // The edit request goes out ahead of the answer to the command, and the client's reply
            // to it is not waited for.
            send_request("workspace/applyEdit", std::move(value.params));
            outbox_.send(response(value.request_id, nullptr));
          } else if constexpr (std::is_same_v<T, FilesChangedMessage>) {
            // After `shutdown` a refresh would queue new documents behind the settle task.
            if (phase_ == Phase::Running) refresh_documents();
          }
        },
        message);
  }

  void inverse_search(InverseSearchEvent search) {
    InverseSearchAnswer answer =
        answer_inverse_search(search.request, roots_, [&](std::string_view uri) {
          return documents_.contains(std::string(uri));
        });
    // The viewer hears first; the editor is then asked to show the place.
    ipc::respond(std::move(search.connection), answer.response);
    if (answer.show_document) send_request("window/showDocument", std::move(*answer.show_document));
  }

  void send_request(std::string_view method, Json params) {
    // The qualification is needed because the member function `request` hides the one in the
    // namespace. Ids count up from 1, so that each request to the client has its own.
    outbox_.send(lsp::request(Json(next_request_id_), method, std::move(params)));
    ++next_request_id_;
  }

  Outbox& outbox_;
  ClientRequests& requests_;
  Channel<MainEvent>& events_;
  text::PositionEncoding encoding_;
  const dirs::Environment& env_;
  EditorSettings settings_;
  DocumentConfigCache configs_;
  // The declarations last sent to the worker; null until the first are sent.
  std::shared_ptr<const declarations::ResolvedDeclarations> declarations_;
  ClientDiagnostics diagnostics_;
  std::vector<std::filesystem::path> roots_;
  bool watch_files_ = false;
  bool show_document_ = false;
  std::unordered_map<std::string, OpenDocument> documents_;
  std::int32_t next_request_id_ = 1;
  Phase phase_ = Phase::Running;
  Json shutdown_id_;
  bool settled_ = false;
  // Set when `exit` or the end of the input was seen after `shutdown`; further client messages are
  // then ignored.
  bool exit_requested_ = false;

  std::shared_ptr<ipc::IpcListener> listener_;
  std::thread listener_thread_;
  // The channel, the pool and the callback are declared before `worker_`, which uses them, so they
  // are destroyed after it.
  Channel<WorkerEvent> tasks_;
  std::optional<TaskPool> pool_;
  ToMain to_main_;
  std::thread worker_;
};

} // namespace

// The presence of the `diagnostic` capability is enough for pull mode, even as an empty object,
// while refresh has to be an explicit true.
ClientDiagnostics client_diagnostic_capabilities(const Json& params) {
  return ClientDiagnostics{
      key_path(params, {"capabilities", "textDocument", "diagnostic"}) != nullptr,
      flag_at(params, {"capabilities", "workspace", "diagnostic", "refreshSupport"})};
}

// `rootUri` is the fallback, used when no workspace folder gave a path. URIs that convert to no
// path are left out, so the result can be empty.
std::vector<std::filesystem::path> workspace_roots(const Json& params) {
  std::vector<std::filesystem::path> roots;
  const Json& folders = member(params, "workspaceFolders");
  if (folders.is_array()) {
    for (const Json& folder : folders) {
      const Json& uri = member(folder, "uri");
      if (!uri.is_string()) continue;
      if (auto path = uri_to_path(uri.get<std::string>())) roots.push_back(std::move(*path));
    }
    if (!roots.empty()) return roots;
  }
  if (const Json& uri = member(params, "rootUri"); uri.is_string()) {
    if (auto path = uri_to_path(uri.get<std::string>())) roots.push_back(std::move(*path));
  }
  return roots;
}

// The place in the client's list does not matter: `["utf-16", "utf-8"]` still gives UTF-8. UTF-16
// is the protocol's default when the client offers nothing.
text::PositionEncoding choose_position_encoding(const Json& params) {
  const Json* offered = key_path(params, {"capabilities", "general", "positionEncodings"});
  if (offered != nullptr && offered->is_array()) {
    for (const Json& encoding : *offered) {
      if (encoding.is_string() && encoding.get<std::string>() == "utf-8")
        return text::PositionEncoding::Utf8;
    }
  }
  return text::PositionEncoding::Utf16;
}

// `textDocumentSync` 2 asks for incremental changes, which `change_document` applies to the kept
// buffer. The commands listed must match those `execute_command_reads` accepts, or the client
// would be refused a command it was offered.
Json initialize_result(const Json& params, text::PositionEncoding encoding) {
  Json capabilities{
      {"positionEncoding", encoding == text::PositionEncoding::Utf8 ? "utf-8" : "utf-16"},
      {"textDocumentSync", 2},
      {"completionProvider",
       Json{{"triggerCharacters", Json::array({"\\", "{", "/", "@"})}, {"resolveProvider", true}}},
      {"signatureHelpProvider", Json{{"triggerCharacters", Json::array({"{", "["})},
                                     {"retriggerCharacters", Json::array({"}", "]"})}}},
      {"hoverProvider", true},
      {"definitionProvider", true},
      {"referencesProvider", true},
      {"documentHighlightProvider", true},
      {"documentSymbolProvider", true},
      {"workspaceSymbolProvider", true},
      {"codeActionProvider", true},
      {"documentFormattingProvider", true},
      {"documentRangeFormattingProvider", true},
      {"documentOnTypeFormattingProvider", Json{{"firstTriggerCharacter", "}"}}},
      {"renameProvider", Json{{"prepareProvider", true}}},
      {"documentLinkProvider", Json{{"resolveProvider", false}}},
      {"foldingRangeProvider", true},
      {"selectionRangeProvider", true},
      {"executeCommandProvider",
       Json{{"commands", Json::array({"quorvel.changeEnvironment", "reradu.changeEnvironment"})}}},
      {"experimental", Json{{"textDocumentForwardSearch", true}}},
  };
  // Announced just to clients that can pull; for them `handle_worker` publishes nothing, so the
  // same problem is not reported both ways.
  if (client_diagnostic_capabilities(params).pull) {
    capabilities["diagnosticProvider"] = Json{{"identifier", "quorvel"},
                                              {"interFileDependencies", true},
                                              {"workspaceDiagnostics", false}};
  }
  return Json{{"capabilities", std::move(capabilities)}};
}

// Blocks until the loop ends and returns after its threads are joined, so the referenced objects
// must live until then.
tl::expected<void, std::string> main_loop(Outbox& outbox, ClientRequests& requests,
                                          Channel<MainEvent>& events, const Json& init_params,
                                          text::PositionEncoding encoding,
                                          const dirs::Environment& env) {
  return MainLoop(outbox, requests, events, init_params, encoding, env).run();
}

} // namespace quorvel::lsp
