#pragma once

#include "tree/cursor.hpp"

// Whether a document is written for plain TeX or ConTeXt rather than LaTeX: it ends with `\bye`
// or opens a ConTeXt `\starttext`, `\startcomponent`, `\startproduct` or `\startenvironment`,
// and has neither `\documentclass`, `\documentstyle` nor a `document` environment. There the
// two-letter font switches, `$$` display math and the plain primitives are the format's own
// commands, and their LaTeX replacements do not exist.
namespace quorvel::linter {

bool written_for_other_format(const tree::SyntaxNode& root);

} // namespace quorvel::linter
