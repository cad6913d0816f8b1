#pragma once

#include "project/include.hpp"
#include "tree/cursor.hpp"

#include <span>
#include <string>
#include <string_view>
#include <vector>

// Commands that a project defines to include its chapters, such as
// `\newcommand*{\linclude}[1]{\include{#1-\lang}}`: a command of one mandatory argument whose
// body is one include command and nothing else, the file argument built from the argument, fixed
// text and other macros. A use (`\linclude{intro}`) names the files that match a pattern: the
// argument and the fixed text as written, each other macro standing for any run of characters
// other than `/` (its value is not known without running TeX), so `intro-*.tex`. Pure: trees
// and text in, patterns out.
namespace quorvel::project::include_wrapper {

// In a file template, the place of the command's argument; in a template and a pattern, the
// place of a macro whose value is not known. Neither occurs in a file name that a document
// writes (a use whose argument holds one names nothing).
inline constexpr char kArgument = '\x1e';
inline constexpr char kHole = '\x1f';

struct Wrapper {
  std::string name; // without backslash
  std::string file; // the include's file argument, `kArgument` and `kHole` marking its parts
};

// The wrappers that a tree parsed from exactly `text` defines (`\newcommand`, `\renewcommand`,
// `\providecommand`, `\DeclareRobustCommand`, `\def` with the parameter text `#1`, the xparse
// commands with the argument spec `m`), in document order. None, without a look at the tree,
// when the text holds no `#1` or no include command.
std::vector<Wrapper> wrappers_defined(const tree::SyntaxNode& root, std::string_view text);

// What the uses of `wrappers` in a tree name, read from `base` as include targets are: the
// paths of those whose template has no hole, and the patterns of the others. A later definition
// of a name is the one used.
struct Named {
  std::vector<std::string> paths;
  std::vector<std::string> patterns;
};
Named files_named(const tree::SyntaxNode& root, std::span<const Wrapper> wrappers,
                  include::Base base);

// Whether the text writes the name of one of the wrappers after a backslash: a cheap test
// before the tree of the text is built.
bool names_any(std::string_view text, std::span<const Wrapper> wrappers);

// Whether the path matches the pattern: equal outside the holes, each hole matching any run of
// characters other than `/` (none included). Both are compared as written (`paths::key` forms).
// A search for each run of fixed text, from left to right: no backtracking.
bool matches(std::string_view pattern, std::string_view path);

} // namespace quorvel::project::include_wrapper
