#pragma once

#include "declarations/resolved.hpp"
#include "tree/cursor.hpp"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// Where the cursor of a LaTeX document stands, as far as completion cares: in a control word, in
// the name of an environment, or in an argument whose values completion knows (labels,
// citation keys, file names, packages, colours, libraries, enumerated values).
namespace quorvel::lsp {

// Which files a file-name argument takes.
enum class FileCompletionKind : std::uint8_t {
  Graphics = 0,
  Tex = 1,
  Bib = 2,
  Package = 3,
  Class = 4,
};

enum class TikzLibraryList : std::uint8_t { Tikz = 0, Pgf = 1 };

enum class ContextKind : std::uint8_t {
  None,
  Command,
  Environment,
  Label,
  Citation,
  GlossaryKey,
  FilePath,
  PackageOrClass,
  Color,
  ColorModel,
  TikzLibrary,
  ArgumentValue,
};

struct CompletionContext {
  ContextKind kind = ContextKind::None;
  // The text already typed, which candidates must start with (empty for `None`).
  std::string prefix;
  bool is_end = false;                                // Environment: the group of `\end`
  FileCompletionKind files = FileCompletionKind::Tex; // FilePath; PackageOrClass: Package or Class
  TikzLibraryList libraries = TikzLibraryList::Tikz;  // TikzLibrary
  std::vector<std::string> values;                    // ArgumentValue

  friend bool operator==(const CompletionContext&, const CompletionContext&) = default;
};

// The context at a byte offset of a LaTeX tree; a command's `like` target from the
// declarations decides for a declared command.
CompletionContext completion_context(const tree::SyntaxNode& root, std::size_t offset,
                                     const declarations::ResolvedDeclarations& declarations);

} // namespace quorvel::lsp
