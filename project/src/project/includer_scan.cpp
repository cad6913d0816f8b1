#include "project/includer_scan.hpp"

#include "discovery/file_kind.hpp"
#include "incremental/parse_latex.hpp"
#include "project/command_name.hpp"
#include "project/file_read.hpp"
#include "project/include.hpp"
#include "project/include_scan.hpp"
#include "project/paths.hpp"
#include "semantic/define/scan_signatures.hpp"
#include "semantic/node_walk.hpp"
#include "syntax/latex/nodes.hpp"

#include <algorithm>
#include <filesystem>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

namespace quorvel::project::includer_scan {

namespace {

namespace fs = std::filesystem;
using syntax::SyntaxKind;

// How far the search for including documents goes: the file's directory and this many above it.
constexpr int kDirectoriesAbove = 3;
// `.tex` files looked at in one directory, and documents parsed in one search: a chapter's
// including document is one of a few beside or above it, and a directory of thousands of files
// is no project to search.
constexpr std::size_t kFilesPerDirectory = 256;
constexpr std::size_t kDocumentsParsed = 16;
// Documents larger than this are not read for their preambles.
constexpr std::uint64_t kMaxDocumentBytes = 8ull << 20;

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
// document that a `subfiles` document names.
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
    if (walk.kind() == SyntaxKind::BEGIN) {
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

// The `.tex` files beside the file and in the directories above it, nearest directory first,
// each directory's files in name order; the climb stops at a directory that holds `.git` or
// `quorvel.toml`, which marks the top of a project.
std::vector<fs::path> nearby_documents(const fs::path& self) {
  std::vector<fs::path> out;
  fs::path directory = self.parent_path();
  for (int level = 0; level <= kDirectoriesAbove; ++level) {
    std::vector<fs::path> here;
    bool project_top = false;
    std::error_code error;
    for (fs::directory_iterator it(directory, error), end; !error && it != end;
         it.increment(error)) {
      const fs::path& entry = it->path();
      const fs::path name = entry.filename();
      if (name == ".git" || name == "quorvel.toml") project_top = true;
      if (here.size() < kFilesPerDirectory && entry.extension() == ".tex" && entry != self) {
        here.push_back(entry);
      }
    }
    std::sort(here.begin(), here.end());
    out.insert(out.end(), here.begin(), here.end());
    const fs::path up = directory.parent_path();
    if (project_top || up == directory || up.empty()) break;
    directory = up;
  }
  return out;
}

const parser::ParseFlags kDocumentFlags{.at_letter = false, .dtx = false};

// Whether a document's include commands name the file, read relative to the document's
// directory as TeX reads them when the document is compiled.
bool includes(const tree::SyntaxNode& root, const fs::path& document, const fs::path& self) {
  const std::string base = document.parent_path().native();
  for (const include::IncludeEdgeKey& edge : include::include_edges(root, include::Base(base))) {
    if (edge.kind == include::IncludeKind::SubfilesClass) continue;
    if (edge.target && same_path(*edge.target, self)) return true;
  }
  return false;
}

bool is_input_command(std::string_view name) {
  return name == "input" || name == "include" || name == "import" || name == "subimport";
}

// The files that a document's preamble includes (before `\begin{document}`), except `self`.
std::vector<std::string> preamble_inputs(const tree::SyntaxNode& root, std::string_view text,
                                         const fs::path& document, const fs::path& self) {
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
    if (edge && edge->target && !same_path(*edge->target, self)) out.push_back(*edge->target);
  }
  return out;
}

// What one including document defines before its body: its local packages' definitions, then
// those of the files its preamble includes, then its own, later ones winning.
void add_document_definitions(const tree::SyntaxNode& root, std::string_view text,
                              const fs::path& document, const fs::path& self,
                              const declarations::ResolvedDeclarations& run,
                              semantic::SignatureDb& out) {
  semantic::SignatureDb defined =
      include_scan::package_definitions(root, text, document.native(), run);
  for (const std::string& input : preamble_inputs(root, text, document, self)) {
    const auto loaded = include_scan::load(input, run);
    if (!loaded) continue;
    semantic::SignatureDb::extend(defined,
                                  include_scan::package_definitions(loaded->first, input, run));
    semantic::SignatureDb::extend(defined, semantic::define::scan_signatures(loaded->first));
  }
  semantic::SignatureDb::extend(defined, semantic::define::scan_signatures(root, text));
  semantic::SignatureDb::extend(out, defined);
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

semantic::SignatureDb includer_definitions(const tree::SyntaxNode& root, std::string_view path,
                                           const declarations::ResolvedDeclarations& run) {
  semantic::SignatureDb out;
  const std::optional<fs::path> self = absolute_path(path);
  if (!self || !self->has_filename()) return out;
  const OwnShape shape = own_shape(root, *self);
  if (shape.subfiles_main) {
    const fs::path main(*shape.subfiles_main);
    if (!same_path(main.native(), *self)) {
      if (auto document = read_document(main, run)) {
        add_document_definitions(document->parsed.syntax(), document->text, main, *self, run, out);
      }
    }
    return out;
  }
  if (shape.document_root) return out;
  // A document that includes the file names it (by its stem at least) and has a class.
  const std::string stem = self->stem().native();
  std::size_t parsed = 0;
  for (const fs::path& candidate : nearby_documents(*self)) {
    if (parsed == kDocumentsParsed) break;
    files::ReadBytes read = files::read_regular_text(candidate.native(), kMaxDocumentBytes);
    if (!read.bytes) continue;
    const std::string_view text = *read.bytes;
    if (text.find("\\documentclass") == std::string_view::npos ||
        text.find(stem) == std::string_view::npos) {
      continue;
    }
    ++parsed;
    const parser::ParseOutput document = incremental::parse_latex(text, kDocumentFlags, run).output;
    const tree::SyntaxNode document_root = document.syntax();
    if (!includes(document_root, candidate, *self)) continue;
    add_document_definitions(document_root, text, candidate, *self, run, out);
  }
  return out;
}

semantic::SignatureDb definitions_around(const tree::SyntaxNode& root, std::string_view text,
                                         std::string_view path, const semantic::SignatureDb& own,
                                         const declarations::ResolvedDeclarations& run) {
  semantic::SignatureDb packages = include_scan::package_definitions(root, text, path, run);
  const semantic::SignatureDb* const layers[] = {&own, &packages, &run.signatures};
  if (!names_unknown_environment(text, layers)) return packages;
  semantic::SignatureDb around = includer_definitions(root, path, run);
  if (around.commands().empty() && around.environments().empty()) return packages;
  semantic::SignatureDb::extend(around, packages);
  return around;
}

} // namespace quorvel::project::includer_scan
