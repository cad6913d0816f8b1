/*
 * Gathers the signatures that a document's packages define, by following package edges from file
 * to file on disk. The walk loads and parses each new target, follows that file's edges relative
 * to its own directory, and merges its definitions once those edges are done. The walk does not
 * merge the starting document itself; combine adds the document's own signatures and those of the
 * run afterwards.
 */
#include "project/include_scan.hpp"

#include "discovery/file_kind.hpp"
#include "incremental/parse_latex.hpp"
#include "project/file_read.hpp"
#include "project/package.hpp"
#include "project/paths.hpp"
#include "semantic/define/scan_signatures.hpp"

#include <utility>
#include <vector>

namespace quorvel::project::include_scan {

// Returns the tree with the text it was parsed from and the directory that serves as base for the
// file's own edges. The result is none when the file cannot be read, is over the size cap or is
// not UTF-8.
std::optional<LoadedFile> load(const std::string& path,
                               const declarations::ResolvedDeclarations& run) {
  files::ReadBytes read = files::read_regular_text(path);
  if (!read.bytes) return std::nullopt;
  // A name of no known kind is read with neither flag.
  const std::optional<discovery::FileKind> kind = discovery::file_kind_from_path(path);
  const bool at_letter = kind && discovery::at_letter(*kind);
  const bool dtx = kind && discovery::is_dtx(*kind);
  // Parse errors of a package do not stop the scan: whatever parsed still defines.
  const incremental::ParsedLatex parsed =
      incremental::parse_latex(*read.bytes, {.at_letter = at_letter, .dtx = dtx}, run);
  return LoadedFile{parsed.output.syntax(), std::move(*read.bytes), paths::parent(path)};
}

void walk(const tree::SyntaxNode& root, std::optional<std::string_view> base,
          const declarations::ResolvedDeclarations& run, std::unordered_set<std::string>& visited,
          semantic::SignatureDb& accumulator) {
  walk(package::edge_keys(root, base), run, visited, accumulator);
}

// The visited set belongs to the caller and holds keys from paths::key. Targets already in it are
// skipped, together with whatever is reached only through them.
void walk(std::vector<package::PackageEdgeKey> first_edges,
          const declarations::ResolvedDeclarations& run, std::unordered_set<std::string>& visited,
          semantic::SignatureDb& accumulator, const PackageTreeVisitor& visit) {
  // One frame per file being followed; a file's definitions are merged once everything it
  // loads has been, so the packages it loads come first. No recursion: a long chain of
  // packages needs no deep stack.
  struct Frame {
    std::vector<package::PackageEdgeKey> edges;
    std::size_t next = 0;
    std::optional<LoadedFile> file; // absent for the starting document
    std::optional<std::string> origin;
  };
  std::vector<Frame> stack;
  stack.push_back({std::move(first_edges), 0, std::nullopt, std::nullopt});
  while (!stack.empty()) {
    Frame& top = stack.back();
    // No edges are left, so this file can be merged. If the document loads a and a loads b, the
    // frames are document, a, b, and b is merged before a.
    if (top.next == top.edges.size()) {
      if (top.file) {
        const semantic::SignatureDb defined =
            semantic::define::scan_signatures(top.file->root, top.file->text);
        semantic::SignatureDb::merge(accumulator, defined, top.origin);
        // The visitor sees files in merge order, each one after its definitions are in the
        // accumulator.
        if (visit) visit(top.file->root, top.file->text);
      }
      stack.pop_back();
      continue;
    }
    const package::PackageEdgeKey& edge = top.edges[top.next++];
    if (!edge.target) continue;
    // Marked before loading, so a cycle stops here and a target that fails to load is not tried
    // again.
    if (!visited.insert(paths::key(*edge.target)).second) continue;
    auto loaded = load(*edge.target, run);
    if (!loaded) {
      // The .dtx source is read only when the named file fails to load; visited keeps the
      // requested path, not that of the .dtx.
      if (const std::optional<std::string> dtx = package::dtx_source_for(*edge.target)) {
        loaded = load(*dtx, run);
      }
    }
    if (!loaded) continue;
    std::optional<std::string> origin;
    // The origin is the stem of the requested name, such as array for array.sty, even when the
    // .dtx was read.
    if (const auto stem = paths::stem(*edge.target)) origin = std::string(*stem);
    // Computed before loaded is moved into the new frame. top must not be used after the push,
    // which may reallocate the stack.
    std::vector<package::PackageEdgeKey> edges =
        package::edge_keys(loaded->root, loaded->directory);
    stack.push_back({std::move(edges), 0, std::move(loaded), std::move(origin)});
  }
}

semantic::SignatureDb package_definitions(const tree::SyntaxNode& root, std::string_view path,
                                          const declarations::ResolvedDeclarations& run) {
  semantic::SignatureDb accumulator;
  std::unordered_set<std::string> visited;
  const std::string base = paths::parent(path);
  // A path without a directory part gives an empty base, which is passed on as none.
  walk(root, base.empty() ? std::nullopt : std::optional<std::string_view>(base), run, visited,
       accumulator);
  return accumulator;
}

semantic::SignatureDb package_definitions(const tree::SyntaxNode& root, std::string_view text,
                                          std::string_view path,
                                          const declarations::ResolvedDeclarations& run,
                                          const PackageTreeVisitor& visit) {
  semantic::SignatureDb accumulator;
  const std::string base = paths::parent(path);
  std::vector<package::PackageEdgeKey> edges = package::edge_keys_in_text(
      root, text, base.empty() ? std::nullopt : std::optional<std::string_view>(base));
  // Nothing to follow (most chapters and packages load nothing): no set of visited paths.
  if (edges.empty()) return accumulator;
  std::unordered_set<std::string> visited;
  walk(std::move(edges), run, visited, accumulator, visit);
  return accumulator;
}

// Builds the result in the package signatures it was given: the document's own are merged after
// them, with no origin, and the run's signatures extend the result last.
semantic::SignatureDb combine(semantic::SignatureDb packages, const semantic::SignatureDb& own,
                              const declarations::ResolvedDeclarations& run) {
  semantic::SignatureDb::merge(packages, own, std::nullopt);
  semantic::SignatureDb::extend(packages, run.signatures);
  return packages;
}

semantic::SignatureDb collect(const tree::SyntaxNode& root, std::string_view path,
                              const declarations::ResolvedDeclarations& run) {
  // The two scans do not depend on each other, so their order is free; combine fixes the order of
  // merging.
  return combine(package_definitions(root, path, run), semantic::define::scan_signatures(root),
                 run);
}

} // namespace quorvel::project::include_scan
