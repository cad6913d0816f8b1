#pragma once

#include "declarations/resolved.hpp"
#include "semantic/signature.hpp"
#include "tree/cursor.hpp"

#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// A chapter of a larger document is usually formatted on its own, but the environments it uses
// may be defined by the document that includes it: in that document's preamble, in a file its
// preamble inputs, or in a package beside it. A verbatim environment defined there (a code
// listing) must be known when the chapter is read, or its body would be laid out as prose. This
// scan finds the documents that include a file and gathers what they define before their body.
// Reads the file system straight; keeps nothing between calls.
namespace quorvel::project::includer_scan {

// Whether an environment name after `\begin{` in the text has no signature in any of `known`
// nor among the built-in ones. A cheap test on the text, run before any search.
bool names_unknown_environment(std::string_view text,
                               std::span<const semantic::SignatureDb* const> known);

// The documents that include files, found on the disk and remembered for one run over many
// files (a directory's chapters share their main document): for each directory searched, its
// `.tex` files that have a line starting with `\documentclass`, each parsed once when a file
// it may include asks. Safe to use from several threads at once.
class IncluderIndex {
public:
  IncluderIndex();
  ~IncluderIndex();
  IncluderIndex(const IncluderIndex&) = delete;
  IncluderIndex& operator=(const IncluderIndex&) = delete;

  // The definitions of the documents that include the file at `path` (whose tree is `root`):
  // - a `subfiles` document: its main document, named by its class option;
  // - any other file that is no document of its own: the documents that include it directly,
  //   found in its directory or up to two directories above (the nearest directory that has
  //   such a document), not above the one holding `.git` or `quorvel.toml`; when there are
  //   none, the parts that include it (files that are no documents, found the same way), each
  //   after the documents that include the part.
  // A document or part includes a file through `\input` and its kin, or through a command that
  // it, its local packages or the files its preamble includes define to include files
  // (`include_wrapper`: `\linclude{intro}` for `\include{#1-\lang}` includes `intro-en.tex`).
  // From each document, in order: the definitions of the packages it loads from its directory,
  // those of the files its preamble includes (with their local packages), and its own; from a
  // part, its own. Empty when none is found. Never fails; files that cannot be read are passed
  // over.
  semantic::SignatureDb includer_definitions(const tree::SyntaxNode& root, std::string_view path,
                                             const declarations::ResolvedDeclarations& run);

  // The paths of the documents (and parts) that include the file at `path` (whose text is
  // `text`), found as above; none for a file with a line starting with `\documentclass`, a
  // document of its own.
  std::vector<std::string> includer_paths(std::string_view text, std::string_view path,
                                          const declarations::ResolvedDeclarations& run);

private:
  struct State;
  std::unique_ptr<State> state_;
};

// What a file knows beyond its own definitions (`own`, of the tree `root` parsed from `text`):
// the definitions of the packages it loads from its directory, over those of the documents that
// include it (through `index`) when the text names an environment that neither these nor `own`
// nor the configured declarations know.
semantic::SignatureDb definitions_around(const tree::SyntaxNode& root, std::string_view text,
                                         std::string_view path, const semantic::SignatureDb& own,
                                         const declarations::ResolvedDeclarations& run,
                                         IncluderIndex& index);

} // namespace quorvel::project::includer_scan
