#pragma once

#include "declarations/resolved.hpp"
#include "project/package.hpp"
#include "semantic/signature.hpp"
#include "tree/cursor.hpp"

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_set>
#include <utility>
#include <vector>

// The scan of the packages and classes that a document loads from its own directory (local
// `.sty` and `.cls` files, or their `.dtx` sources): their user definitions, for the formatter.
// Reads the file system straight; keeps nothing between calls.
namespace quorvel::project::include_scan {

// Everything the formatter should know of a document: the definitions of the local package
// files it loads (each file's packages before the file itself), the document's own definitions
// and the configured declarations, later ones winning. Never fails; files that cannot be read
// are passed over.
semantic::SignatureDb collect(const tree::SyntaxNode& root, std::string_view path,
                              const declarations::ResolvedDeclarations& run);

// The definitions of the local package files alone, as `collect` gathers them before the
// document's own; empty when the document loads none that defines anything.
semantic::SignatureDb package_definitions(const tree::SyntaxNode& root, std::string_view path,
                                          const declarations::ResolvedDeclarations& run);
// Shown each package file that the walk reads (its tree and the text it was parsed from) as
// its definitions are merged: for a caller that reads more from the same trees.
using PackageTreeVisitor = std::function<void(const tree::SyntaxNode&, std::string_view)>;

// The same for a root parsed from `text`: the document's own package commands are found from
// the text (`package::edge_keys_in_text`) instead of by a walk over every node of the tree.
semantic::SignatureDb package_definitions(const tree::SyntaxNode& root, std::string_view text,
                                          std::string_view path,
                                          const declarations::ResolvedDeclarations& run,
                                          const PackageTreeVisitor& visit = {});

// What `collect` answers, from the packages' definitions and the document's own: the
// document's over the packages', the configured declarations over both.
semantic::SignatureDb combine(semantic::SignatureDb packages, const semantic::SignatureDb& own,
                              const declarations::ResolvedDeclarations& run);

// Follows the package edges of one tree, found from `base`, merging the definitions of every
// file it loads into `accumulator`; `visited` holds the package paths already followed.
void walk(const tree::SyntaxNode& root, std::optional<std::string_view> base,
          const declarations::ResolvedDeclarations& run, std::unordered_set<std::string>& visited,
          semantic::SignatureDb& accumulator);
// The same, from the package edges of the starting tree given at once.
void walk(std::vector<package::PackageEdgeKey> first_edges,
          const declarations::ResolvedDeclarations& run, std::unordered_set<std::string>& visited,
          semantic::SignatureDb& accumulator, const PackageTreeVisitor& visit = {});

// A package file as read: its tree, the text it was parsed from, and its directory.
struct LoadedFile {
  tree::SyntaxNode root;
  std::string text;
  std::string directory;
};

// The package file at `path`, parsed as its kind asks; none when it cannot be read.
std::optional<LoadedFile> load(const std::string& path,
                               const declarations::ResolvedDeclarations& run);

} // namespace quorvel::project::include_scan
