/*
 * Decides the format in one walk over the tokens. A LaTeX sign ends the walk with false at once,
 * while a sign of another format is only remembered, because a LaTeX sign may still follow.
 */
#include "linter/tex_format.hpp"

#include "linter/element_walk.hpp"
#include "syntax/latex/kind.hpp"

#include <string_view>

namespace quorvel::linter {

namespace {

using syntax::SyntaxKind;

bool is_other_format_sign(std::string_view control_word) {
  return control_word == "\\bye" || control_word == "\\starttext" ||
         control_word == "\\startcomponent" || control_word == "\\startproduct" ||
         control_word == "\\startenvironment";
}

bool is_latex_sign(std::string_view control_word) {
  return control_word == "\\documentclass" || control_word == "\\documentstyle";
}

} // namespace

bool written_for_other_format(const tree::SyntaxNode& root) {
  bool other_format = false;
  // The tokens of `\begin{document}` seen so far: 1 after `\begin`, 2 after its `{`.
  int begin_state = 0;
  ElementWalk walk(root);
  while (walk.next()) {
    const tree::GreenElement& green = walk.green();
    if (green.is_node()) continue;
    const auto kind = static_cast<SyntaxKind>(walk.raw_kind());
    // Skipped before `begin_state` is touched, so `\begin {document}` is recognised despite the
    // blank.
    if (kind == SyntaxKind::WHITESPACE || kind == SyntaxKind::NEWLINE ||
        kind == SyntaxKind::COMMENT) {
      continue;
    }
    const std::string_view text = green.as_token()->text();
    if (begin_state == 2 && kind == SyntaxKind::WORD && text == "document") return false;
    // A token that does not continue the sequence resets it: `\begin{center}` goes 1, 2, 0. The
    // test for `document` must come first, since it needs the old state.
    begin_state = begin_state == 1 && kind == SyntaxKind::L_BRACE ? 2 : 0;
    if (kind != SyntaxKind::CONTROL_WORD) continue;
    if (is_latex_sign(text)) return false;
    if (text == "\\begin") begin_state = 1;
    if (is_other_format_sign(text)) other_format = true;
  }
  return other_format;
}

} // namespace quorvel::linter
