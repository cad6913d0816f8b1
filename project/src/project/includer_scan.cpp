#include "project/includer_scan.hpp"

#include "incremental/parse_latex.hpp"
#include "project/command_name.hpp"
#include "project/file_read.hpp"
#include "project/include.hpp"
#include "project/include_scan.hpp"
#include "project/include_wrapper.hpp"
#include "project/paths.hpp"
#include "semantic/define/scan_signatures.hpp"
#include "semantic/node_walk.hpp"
#include "syntax/latex/nodes.hpp"

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <iterator>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

namespace quorvel::project::includer_scan {

// What the index remembers of a directory. Not in an anonymous namespace: the index's state,
// declared in the header, holds it.
namespace remembered {

// A directory's documents are read up to this much in all: a directory of generated tables is no
// project to search.
constexpr std::uint64_t kRememberedBytesPerDirectory = 32ull << 20;

// A document that may include others, as read from its directory; parsed on first need.
struct Candidate {
  std::filesystem::path path;
  std::optional<std::string> text; // read on first need
  bool examined = false;
  std::vector<std::string> targets;      // keys of the files it includes
  std::vector<std::string> target_paths; // the same files' paths
  // Keys with holes of the files it includes through commands of its own (`include_wrapper`).
  std::vector<std::string> target_patterns;
  // Those commands, as its local packages, the files its preamble includes and itself define
  // them, for the parts it includes.
  std::vector<include_wrapper::Wrapper> wrappers;
  semantic::SignatureDb definitions;
};

// A file that a document includes and that may include chapters in turn (a part: `\part` and
// the `\input`s of its chapters), its paths read from the document's directory as TeX reads
// them. Read on first need, parsed only when it names the chapter searched for or a command
// the document defines to include files.
struct Part {
  std::filesystem::path path;
  bool read = false;
  std::vector<std::string> targets;         // keys of the files it includes
  std::vector<std::string> target_patterns; // as a document's
  semantic::SignatureDb definitions;        // only of a part that includes files
};

struct Directory {
  std::vector<Candidate> candidates;                   // in name order
  bool project_top = false;                            // holds `.git` or `quorvel.toml`
  std::uint64_t budget = kRememberedBytesPerDirectory; // what may still be read of its documents
};

} // namespace remembered

namespace {

namespace fs = std::filesystem;
using remembered::Candidate;
using remembered::Directory;
using syntax::SyntaxKind;

// How far the search for including documents goes: the file's directory and this many above it
// (a chapter lies beside its main document, or in a directory or two below it).
constexpr int kDirectoriesAbove = 2;
// `.tex` files looked at in one directory, and documents parsed in one search: a chapter's
// including document is one of a few beside or above it, and a directory of thousands of files
// is no project to search.
constexpr std::size_t kFilesPerDirectory = 256;
constexpr std::size_t kDocumentsParsed = 16;
// Files that the documents include, read in one search for parts that include the file.
constexpr std::size_t kPartsRead = 64;
// Documents larger than this are not read for their preambles; a directory's documents are read
// up to `kRememberedBytesPerDirectory` in all.
constexpr std::uint64_t kMaxDocumentBytes = 8ull << 20;
// A document names its class near its start, after at most a long licence header: only this
// much of each `.tex` file is read to tell documents from chapters.
constexpr std::size_t kHeadBytes = 8192;

constexpr std::string_view kBeginDocument = "\\begin{document}";

// An environment name is a short run of text on one line.
constexpr std::size_t kLongestName = 64;

// The absolute form of a path with "." and "name/.." parts removed, without resolving links.
std::optional<fs::path> absolute_path(std::string_view path) {
  std::error_code error;
  fs::path absolute = fs::absolute(fs::path(path), error);
  if (error) return std::nullopt;
  return absolute.lexically_normal();
}

bool same_path(std::string_view a, const fs::path& b) {
  return paths::key(a) == paths::key(b.native());
}

// What the file's own tree says of it: whether it is a document of its own, and the main
// document that a `subfiles` document names. A document's class and its `document`
// environment stand outside every other environment: those inside one are an example that a
// chapter shows in a listing whose environment its own tree does not know to be verbatim.
struct OwnShape {
  bool document_root = false;
  std::optional<std::string> subfiles_main;
};

OwnShape own_shape(const tree::SyntaxNode& root, const fs::path& self) {
  OwnShape shape;
  const std::string base = self.parent_path().native();
  semantic::NodeWalk walk(root);
  while (walk.next()) {
    if (!walk.entering()) continue;
    if (walk.kind() == SyntaxKind::ENVIRONMENT) {
      const std::optional<std::string> name = syntax::Environment::name(walk.cursor());
      if (!name || *name != "document") walk.skip_subtree();
    } else if (walk.kind() == SyntaxKind::BEGIN) {
      const std::optional<std::string> name = syntax::Begin::name(walk.cursor());
      if (name && *name == "document") {
        shape.document_root = true;
        break;
      }
    } else if (walk.kind() == SyntaxKind::COMMAND &&
               green_command_name(walk.green()) == "documentclass") {
      shape.document_root = true;
      const auto edge = include::edge_of_command(walk.cursor(), include::Base(base));
      if (edge && edge->kind == include::IncludeKind::SubfilesClass) {
        shape.subfiles_main = edge->target;
      }
      break;
    }
  }
  return shape;
}

const parser::ParseFlags kDocumentFlags{.at_letter = false, .dtx = false};

bool is_input_command(std::string_view name) {
  return name == "input" || name == "include" || name == "import" || name == "subimport";
}

// The files that a document's preamble includes (before `\begin{document}`).
std::vector<std::string> preamble_inputs(const tree::SyntaxNode& root, std::string_view text,
                                         const fs::path& document) {
  std::vector<std::string> out;
  const std::size_t body = std::min(text.find(kBeginDocument), text.size());
  const std::string base = document.parent_path().native();
  semantic::NodeWalk walk(root);
  while (walk.next()) {
    if (!walk.entering()) continue;
    if (walk.offset() >= body) {
      walk.skip_subtree();
      continue;
    }
    if (walk.kind() != SyntaxKind::COMMAND || !is_input_command(green_command_name(walk.green())))
      continue;
    const auto edge = include::edge_of_command(walk.cursor(), include::Base(base));
    if (edge && edge->target) out.push_back(*edge->target);
  }
  return out;
}

// What one including document defines before its body: its local packages' definitions, then
// those of the files its preamble includes, then its own, later ones winning; and the commands
// that these files define to include files, in the same order.
struct DocumentScope {
  semantic::SignatureDb definitions;
  std::vector<include_wrapper::Wrapper> wrappers;
};

DocumentScope document_scope(const tree::SyntaxNode& root, std::string_view text,
                             const fs::path& document,
                             const declarations::ResolvedDeclarations& run) {
  DocumentScope scope;
  const auto gather_wrappers = [&](const tree::SyntaxNode& tree, std::string_view tree_text) {
    std::vector<include_wrapper::Wrapper> defined =
        include_wrapper::wrappers_defined(tree, tree_text);
    std::move(defined.begin(), defined.end(), std::back_inserter(scope.wrappers));
  };
  scope.definitions =
      include_scan::package_definitions(root, text, document.native(), run, gather_wrappers);
  for (const std::string& input : preamble_inputs(root, text, document)) {
    const auto loaded = include_scan::load(input, run);
    if (!loaded) continue;
    semantic::SignatureDb::extend(
        scope.definitions,
        include_scan::package_definitions(loaded->root, loaded->text, input, run, gather_wrappers));
    semantic::SignatureDb::extend(scope.definitions,
                                  semantic::define::scan_signatures(loaded->root, loaded->text));
    gather_wrappers(loaded->root, loaded->text);
  }
  semantic::SignatureDb::extend(scope.definitions, semantic::define::scan_signatures(root, text));
  gather_wrappers(root, text);
  return scope;
}

// A line of the text starts with `\documentclass` (after blanks): the text may be a document.
// Commented-out classes and examples inside a sentence do not count.
bool has_class_line(std::string_view text) {
  constexpr std::string_view kClass = "\\documentclass";
  for (std::size_t at = text.find(kClass); at != std::string_view::npos;
       at = text.find(kClass, at + 1)) {
    std::size_t start = at;
    while (start > 0 && (text[start - 1] == ' ' || text[start - 1] == '\t'))
      --start;
    if (start == 0 || text[start - 1] == '\n' || text[start - 1] == '\r') return true;
  }
  return false;
}

Directory read_directory(const fs::path& directory) {
  Directory out;
  std::vector<fs::path> names;
  std::error_code error;
  for (fs::directory_iterator it(directory, error), end; !error && it != end; it.increment(error)) {
    const fs::path& entry = it->path();
    const fs::path name = entry.filename();
    if (name == ".git" || name == "quorvel.toml") out.project_top = true;
    if (names.size() < kFilesPerDirectory && entry.extension() == ".tex") names.push_back(entry);
  }
  std::sort(names.begin(), names.end());
  for (fs::path& name : names) {
    const std::optional<std::string> head = files::read_regular_prefix(name.native(), kHeadBytes);
    if (!head || !has_class_line(*head)) continue;
    Candidate candidate;
    candidate.path = std::move(name);
    out.candidates.push_back(std::move(candidate));
  }
  return out;
}

// The candidate's whole text, read on first need; none when it cannot be read as text.
const std::string* text_of(Candidate& candidate, std::uint64_t& budget) {
  if (!candidate.text) {
    std::string bytes;
    std::error_code error;
    const std::uintmax_t size = fs::file_size(candidate.path, error);
    if (!error && size <= budget) {
      budget -= size;
      files::ReadBytes read = files::read_regular_text(candidate.path.native(), kMaxDocumentBytes);
      if (read.bytes) bytes = std::move(*read.bytes);
    }
    candidate.text = std::move(bytes);
  }
  return candidate.text->empty() ? nullptr : &*candidate.text;
}

void examine(Candidate& candidate, const std::string& text,
             const declarations::ResolvedDeclarations& run) {
  candidate.examined = true;
  const parser::ParseOutput parsed = incremental::parse_latex(text, kDocumentFlags, run).output;
  const tree::SyntaxNode root = parsed.syntax();
  const std::string base = candidate.path.parent_path().native();
  for (const include::IncludeEdgeKey& edge : include::include_edges(root, include::Base(base))) {
    if (edge.kind == include::IncludeKind::SubfilesClass || !edge.target) continue;
    candidate.targets.push_back(paths::key(*edge.target));
    candidate.target_paths.push_back(*edge.target);
  }
  // What it defines is read even when it includes nothing plainly: it may include its chapters
  // through a command that a package of its defines.
  DocumentScope scope = document_scope(root, text, candidate.path, run);
  include_wrapper::Named named =
      include_wrapper::files_named(root, scope.wrappers, include::Base(base));
  for (std::string& path : named.paths) {
    candidate.targets.push_back(path);
    candidate.target_paths.push_back(std::move(path));
  }
  candidate.target_patterns = std::move(named.patterns);
  if (candidate.targets.empty() && candidate.target_patterns.empty()) return;
  candidate.definitions = std::move(scope.definitions);
  candidate.wrappers = std::move(scope.wrappers);
}

// Whether the candidate has been examined, parsing it now when it has not (and its text names
// `stem`, unless that is empty) and the search may still parse a document; `parsed` counts
// the documents this search parsed.
bool examine_once(Candidate& candidate, Directory& directory, std::string_view stem,
                  std::size_t& parsed, const declarations::ResolvedDeclarations& run) {
  if (candidate.examined) return true;
  if (parsed == kDocumentsParsed) return false;
  const std::string* text = text_of(candidate, directory.budget);
  if (text == nullptr || (!stem.empty() && text->find(stem) == std::string::npos)) return false;
  ++parsed;
  examine(candidate, *text, run);
  // The text is no longer needed: it served the stem test, which is not asked again.
  candidate.text = std::string();
  return true;
}

// Whether the file of key `key` is among `targets` or matches one of `patterns`.
bool includes(const std::vector<std::string>& targets, const std::vector<std::string>& patterns,
              const std::string& key) {
  if (std::find(targets.begin(), targets.end(), key) != targets.end()) return true;
  return std::any_of(patterns.begin(), patterns.end(), [&](const std::string& pattern) {
    return include_wrapper::matches(pattern, key);
  });
}

// Reads a part that the document `includer` includes, its paths read from the document's
// directory: what it includes and its own definitions. A part whose text names neither the
// chapter's `stem` nor a command of the document's that includes files (`wrappers`) is not
// parsed, nor marked read: a search for another chapter reads it again.
void read_part(remembered::Part& part, const fs::path& includer, const std::string& stem,
               std::span<const include_wrapper::Wrapper> wrappers,
               const declarations::ResolvedDeclarations& run) {
  files::ReadBytes read = files::read_regular_text(part.path.native(), kMaxDocumentBytes);
  if (!read.bytes) {
    part.read = true;
    return;
  }
  if (read.bytes->find(stem) == std::string::npos &&
      !include_wrapper::names_any(*read.bytes, wrappers)) {
    return;
  }
  part.read = true;
  const parser::ParseOutput parsed =
      incremental::parse_latex(*read.bytes, kDocumentFlags, run).output;
  const tree::SyntaxNode root = parsed.syntax();
  const std::string directory = includer.parent_path().native();
  const include::Base base(directory);
  for (const include::IncludeEdgeKey& edge : include::include_edges(root, base)) {
    if (edge.kind == include::IncludeKind::SubfilesClass || !edge.target) continue;
    part.targets.push_back(paths::key(*edge.target));
  }
  // The document's commands, then those the part defines itself.
  std::vector<include_wrapper::Wrapper> known(wrappers.begin(), wrappers.end());
  std::vector<include_wrapper::Wrapper> own = include_wrapper::wrappers_defined(root, *read.bytes);
  std::move(own.begin(), own.end(), std::back_inserter(known));
  include_wrapper::Named named = include_wrapper::files_named(root, known, base);
  std::move(named.paths.begin(), named.paths.end(), std::back_inserter(part.targets));
  part.target_patterns = std::move(named.patterns);
  if (!part.targets.empty() || !part.target_patterns.empty()) {
    part.definitions = semantic::define::scan_signatures(root, *read.bytes);
  }
}

// A file whose definitions the file searched for sees: a document, or a part.
struct Includer {
  const fs::path* path;
  const semantic::SignatureDb* definitions;
};

struct Remembered {
  std::map<std::string, Directory>& directories;
  std::map<std::string, remembered::Part>& parts;
};

// The files whose definitions `self` sees, in the order they count: the documents that include
// it directly, in its directory or up to `kDirectoriesAbove` above (the nearest directory that
// has one). A document that includes the file names it, by its stem at least; only such
// documents are parsed. When there is none, the documents of the same directories are read for
// parts that include `self` (each document before its part).
std::vector<Includer> including_documents(Remembered remembered, const fs::path& self,
                                          const declarations::ResolvedDeclarations& run) {
  std::vector<Includer> out;
  const std::string stem = self.stem().native();
  const std::string self_key = paths::key(self.native());
  std::vector<Directory*> searched;
  fs::path directory = self.parent_path();
  std::size_t parsed = 0;
  for (int level = 0; level <= kDirectoriesAbove; ++level) {
    auto found = remembered.directories.find(directory.native());
    if (found == remembered.directories.end()) {
      found = remembered.directories.emplace(directory.native(), read_directory(directory)).first;
    }
    searched.push_back(&found->second);
    for (Candidate& candidate : found->second.candidates) {
      if (candidate.path == self) continue;
      if (!examine_once(candidate, found->second, stem, parsed, run)) continue;
      if (includes(candidate.targets, candidate.target_patterns, self_key)) {
        out.push_back({&candidate.path, &candidate.definitions});
      }
    }
    const fs::path up = directory.parent_path();
    if (!out.empty() || found->second.project_top || up == directory || up.empty()) break;
    directory = up;
  }
  if (!out.empty()) return out;

  // Through parts: the documents of the directories searched, nearest first, and the files they
  // include.
  std::size_t parts_read = 0;
  for (Directory* searched_directory : searched) {
    for (Candidate& candidate : searched_directory->candidates) {
      if (candidate.path == self) continue;
      if (!examine_once(candidate, *searched_directory, {}, parsed, run)) continue;
      for (const std::string& target : candidate.target_paths) {
        // What a part includes through commands depends on those the document defines: the
        // part is remembered for each document that has such commands.
        std::string part_key = paths::key(target);
        if (!candidate.wrappers.empty()) part_key += '\n' + paths::key(candidate.path.native());
        remembered::Part& part = remembered.parts[part_key];
        if (!part.read) {
          if (parts_read == kPartsRead) continue;
          ++parts_read;
          part.path = target;
          read_part(part, candidate.path, stem, candidate.wrappers, run);
        }
        if (!includes(part.targets, part.target_patterns, self_key)) continue;
        out.push_back({&candidate.path, &candidate.definitions});
        out.push_back({&part.path, &part.definitions});
      }
    }
    if (!out.empty()) break;
  }
  return out;
}

struct ReadDocument {
  std::string text;
  parser::ParseOutput parsed;
};

std::optional<ReadDocument> read_document(const fs::path& document,
                                          const declarations::ResolvedDeclarations& run) {
  files::ReadBytes read = files::read_regular_text(document.native(), kMaxDocumentBytes);
  if (!read.bytes) return std::nullopt;
  ReadDocument out{std::move(*read.bytes), {}};
  out.parsed = incremental::parse_latex(out.text, kDocumentFlags, run).output;
  return out;
}

} // namespace

bool names_unknown_environment(std::string_view text,
                               std::span<const semantic::SignatureDb* const> known) {
  const auto is_known = [&](std::string_view name) {
    if (semantic::builtin_environment(name) != nullptr ||
        semantic::catalogue::environment_entry(name) != nullptr) {
      return true;
    }
    return std::any_of(known.begin(), known.end(), [&](const semantic::SignatureDb* db) {
      return db->environment(name) != nullptr;
    });
  };
  constexpr std::string_view kBegin = "\\begin{";
  std::size_t at = 0;
  while ((at = text.find(kBegin, at)) != std::string_view::npos) {
    at += kBegin.size();
    const std::size_t end = text.find_first_of("}\n", at);
    if (end == std::string_view::npos) break;
    if (text[end] != '}' || end == at || end - at > kLongestName) continue;
    if (!is_known(text.substr(at, end - at))) return true;
  }
  return false;
}

struct IncluderIndex::State {
  std::mutex mutex;
  std::map<std::string, Directory> directories;
  std::map<std::string, remembered::Part> parts;
};

IncluderIndex::IncluderIndex() : state_(std::make_unique<State>()) {}
IncluderIndex::~IncluderIndex() = default;

semantic::SignatureDb
IncluderIndex::includer_definitions(const tree::SyntaxNode& root, std::string_view path,
                                    const declarations::ResolvedDeclarations& run) {
  semantic::SignatureDb out;
  const std::optional<fs::path> self = absolute_path(path);
  if (!self || !self->has_filename()) return out;
  const OwnShape shape = own_shape(root, *self);
  if (shape.subfiles_main) {
    const fs::path main(*shape.subfiles_main);
    if (same_path(main.native(), *self)) return out;
    if (auto document = read_document(main, run)) {
      out = document_scope(document->parsed.syntax(), document->text, main, run).definitions;
    }
    return out;
  }
  if (shape.document_root) return out;
  const std::lock_guard<std::mutex> lock(state_->mutex);
  for (const Includer& includer :
       including_documents({state_->directories, state_->parts}, *self, run)) {
    semantic::SignatureDb::extend(out, *includer.definitions);
  }
  return out;
}

std::vector<std::string>
IncluderIndex::includer_paths(std::string_view text, std::string_view path,
                              const declarations::ResolvedDeclarations& run) {
  std::vector<std::string> out;
  const std::optional<fs::path> self = absolute_path(path);
  // A document of its own (a `subfiles` document too) is included by nothing this search finds.
  if (!self || !self->has_filename() || has_class_line(text)) return out;
  const std::lock_guard<std::mutex> lock(state_->mutex);
  for (const Includer& includer :
       including_documents({state_->directories, state_->parts}, *self, run)) {
    out.push_back(includer.path->native());
  }
  return out;
}

semantic::SignatureDb definitions_around(const tree::SyntaxNode& root, std::string_view text,
                                         std::string_view path, const semantic::SignatureDb& own,
                                         const declarations::ResolvedDeclarations& run,
                                         IncluderIndex& index) {
  semantic::SignatureDb packages = include_scan::package_definitions(root, text, path, run);
  const semantic::SignatureDb* const layers[] = {&own, &packages, &run.signatures};
  if (!names_unknown_environment(text, layers)) return packages;
  semantic::SignatureDb around = index.includer_definitions(root, path, run);
  if (around.commands().empty() && around.environments().empty()) return packages;
  semantic::SignatureDb::extend(around, packages);
  return around;
}

} // namespace quorvel::project::includer_scan
