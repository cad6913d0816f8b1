#pragma once

#include "tree/cursor.hpp"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// Documentation associations of documented sources: which macro or environment a
// `\begin{macro}{\foo}` or `\begin{environment}{foo}` environment documents (with the
// `macrocode` blocks that implement it), and which ones `\DescribeMacro` and `\DescribeEnv`
// announce.
namespace quorvel::semantic::doc {

using tree::TextRange;

enum class DocKind : std::uint8_t {
  MacroEnvironment = 0,       // \begin{macro}
  EnvironmentEnvironment = 1, // \begin{environment}
  DescribeMacro = 2,
  DescribeEnv = 3,
};

struct DocAssociation {
  // `\foo` (with its backslash) for macros, `foo` for environments.
  std::string name;
  // The `macrocode` and `macrocode*` blocks of the item, in document order; empty for the
  // `\Describe...` kinds.
  std::vector<TextRange> code_ranges;
  // The whole documentation environment, or the `\Describe...` command up to its argument.
  TextRange range;
  // The argument that names the item: a brace group (braces included) or a bare command.
  TextRange name_range;
  DocKind kind = DocKind::MacroEnvironment;

  friend bool operator==(const DocAssociation&, const DocAssociation&) = default;
};

// Every association of a document, in walk order (an environment before those nested in it).
std::vector<DocAssociation> doc_associations(const tree::SyntaxNode& root);

// Appends the associations below `node` (its descendants, not the node itself) to `out`.
void collect_associations(const tree::SyntaxNode& node, std::vector<DocAssociation>& out);

// Whether a COMMAND or ENVIRONMENT node may document an item, read from its green node: a
// quick test for walks that pass over many nodes (false for most).
bool may_document(const tree::GreenNode& node);

// Appends the association that a COMMAND or ENVIRONMENT node makes itself (not those of its
// descendants), if any.
void associate(const tree::SyntaxNode& node, std::vector<DocAssociation>& out);

// Appends the ranges of the `macrocode` blocks below `node` that belong to it rather than to a
// nested `macro` or `environment` environment.
void code_ranges(const tree::SyntaxNode& node, std::vector<TextRange>& out);

// The documented name an argument group gives for a kind; nothing when it names nothing.
std::optional<std::string> described_name(const tree::SyntaxNode& group, DocKind kind);

} // namespace quorvel::semantic::doc
