#include "format_check.hpp"

#include "commands/format_settings.hpp"
#include "commands/format_text.hpp"
#include "commands/parse_source.hpp"
#include "directives/collect.hpp"
#include "format_invariants.hpp"
#include "latex/doc_predicates.hpp"
#include "latex/expl3_regions.hpp"
#include "latex/format_error.hpp"
#include "latex/open_verbatim.hpp"
#include "latex/session.hpp"
#include "latex/short_verbs.hpp"
#include "lex_parse_checks.hpp"
#include "semantic/signature.hpp"
#include "syntax/latex/kind.hpp"
#include "syntax/latex/nodes.hpp"
#include "tree/green.hpp"
#include "unicode/utf8.hpp"

#include <algorithm>
#include <array>
#include <cstdint>
#include <fmt/format.h>
#include <utility>
#include <vector>

namespace quorvel::corpus {

namespace {

using syntax::SyntaxKind;

// A parsed text: the tree and its parse errors.
parser::ParseOutput parse(std::string_view text, discovery::FileKind kind,
                          const commands::FormatSettings& settings) {
  return commands::parse_with_local_declarations(text, commands::parse_flags(kind),
                                                 settings.declarations)
      .output;
}

// The ranges of the tokens of one kind, in document order.
std::vector<ByteRange> token_ranges(const tree::GreenNode& root, SyntaxKind kind) {
  const auto wanted = syntax::to_raw(kind);
  std::vector<ByteRange> out;
  std::size_t pos = 0;
  for (const tree::GreenToken* token : tree_tokens(root)) {
    const std::size_t length = token->text().size();
    if (token->kind() == wanted) out.push_back({pos, pos + length});
    pos += length;
  }
  return out;
}

// What each character of a text is to TeX and docstrip: comments are commented out, and so is
// the rest of a line that begins with a documentation margin; the rest of a line that begins
// with a docstrip guard is guarded.
std::vector<RoleRange> char_roles(const tree::GreenNode& root) {
  std::vector<RoleRange> out;
  const auto add = [&out](std::size_t start, std::size_t end, CharRole role) {
    if (start >= end) return;
    if (!out.empty() && out.back().role == role && out.back().range.end == start) {
      out.back().range.end = end;
    } else {
      out.push_back({{start, end}, role});
    }
  };
  CharRole line = CharRole::Code;
  std::size_t pos = 0;
  for (const tree::GreenToken* token : tree_tokens(root)) {
    const std::string_view text = token->text();
    const auto kind = static_cast<SyntaxKind>(token->kind());
    if (kind == SyntaxKind::DOC_MARGIN) line = CharRole::Commented;
    if (kind == SyntaxKind::GUARD && line == CharRole::Code) line = CharRole::Guarded;
    const CharRole role = kind == SyntaxKind::COMMENT ? CharRole::Commented : line;
    const std::size_t feed = text.find('\n');
    if (feed == std::string_view::npos) {
      if (role != CharRole::Code) add(pos, pos + text.size(), role);
    } else {
      // A line break inside the token ends the line's role.
      if (role != CharRole::Code) add(pos, pos + feed, role);
      line = CharRole::Code;
    }
    pos += text.size();
  }
  return out;
}

std::string where(std::string_view text, std::size_t offset) {
  return fmt::format("byte {} (line {})", offset, line_of(text, offset));
}

std::optional<std::string> check_idempotent(std::string_view once, std::string_view twice) {
  const auto at = first_difference(once, twice);
  if (!at) return std::nullopt;
  return fmt::format("not idempotent: formatting the output again changes it at output {}: {} "
                     "becomes {}",
                     where(once, *at), snippet(once, *at), snippet(twice, *at));
}

std::optional<std::string> check_text_kept(std::string_view input,
                                           const std::vector<ByteRange>& input_margins,
                                           std::string_view output,
                                           const std::vector<ByteRange>& output_margins) {
  const auto mismatch = first_text_mismatch(input, input_margins, output, output_margins);
  if (!mismatch) return std::nullopt;
  return fmt::format("non-white-space text changed: input {} has {}, output {} has {}",
                     where(input, mismatch->input_offset), snippet(input, mismatch->input_offset),
                     where(output, mismatch->output_offset),
                     snippet(output, mismatch->output_offset));
}

std::optional<std::string> check_pieces_kept(std::string_view what, std::string_view input,
                                             const std::vector<ByteRange>& pieces,
                                             std::string_view output, PieceEdges edges) {
  const auto missing = first_missing_piece(input, pieces, output, edges);
  if (!missing) return std::nullopt;
  const ByteRange piece = pieces[*missing];
  return fmt::format("{} not kept: the one at input {}..{} (line {}), {}, is not in the output "
                     "unchanged after the ones before it",
                     what, piece.start, piece.end, line_of(input, piece.start),
                     snippet(input.substr(0, piece.end), piece.start));
}

std::vector<ByteRange> format_off_regions(const tree::GreenNodeRef& green) {
  const directives::Directives found = directives::collect(tree::SyntaxNode::new_root(green));
  std::vector<ByteRange> out;
  out.reserve(found.format_regions.size());
  for (const tree::TextRange& r : found.format_regions)
    out.push_back({r.start(), r.end()});
  return out;
}

// The spaces of the output where prose may break a line: white space between the elements of
// a paragraph, outside documentation paragraphs (those that cannot be reflowed keep their lines),
// expl3 code (laid out by its own rules, its comments taking no width), format-off regions and
// the lines of statement bodies.
// The rows of a table: a paragraph that holds `&`, or the body of a tabular-like environment
// that holds `\\`.
bool holds_alignment_tab(const tree::SyntaxNode& paragraph) {
  bool row_end = false;
  for (std::uint32_t i = 0; i < paragraph.child_count(); ++i) {
    const tree::SyntaxElement child = paragraph.child_at(i);
    if (child.is_token() && syntax::kind_of(child) == SyntaxKind::AMPERSAND) return true;
    row_end = row_end || (child.is_node() && syntax::kind_of(child) == SyntaxKind::LINE_BREAK);
  }
  if (!row_end) return false;
  const std::optional<tree::SyntaxNode> parent = paragraph.parent();
  if (!parent || syntax::kind_of_node(*parent) != SyntaxKind::ENVIRONMENT) return false;
  const std::optional<std::string> name = syntax::Environment::name(*parent);
  const semantic::EnvironmentSignature* signature =
      name ? semantic::SignatureDb::builtin().environment(*name) : nullptr;
  return signature && (signature->align || signature->math);
}

// A paragraph of a statement body (`tikzpicture`, `scope`, ...): the formatter keeps each of its
// source lines as one line, as code, and fills only the statements inside it.
bool in_statement_body(const tree::SyntaxNode& paragraph) {
  const std::optional<tree::SyntaxNode> parent = paragraph.parent();
  if (!parent || syntax::kind_of_node(*parent) != SyntaxKind::ENVIRONMENT) return false;
  const std::optional<std::string> name = syntax::Environment::name(*parent);
  const semantic::EnvironmentSignature* signature =
      name ? semantic::SignatureDb::builtin().environment(*name) : nullptr;
  return signature && signature->statement_body;
}

// The `\item` command, with its label when the grammar attached one.
bool after_item(const tree::SyntaxElement& element) {
  const tree::SyntaxNode* node = element.as_node();
  if (node == nullptr || syntax::kind_of_node(*node) != SyntaxKind::COMMAND) return false;
  const std::optional<tree::SyntaxToken> word = syntax::first_control_word(*node);
  return word && word->text() == "\\item";
}

// The index of the last child of an item's label that starts at `i`, right after the `\item`
// command: a bracketed label the grammar left beside the command, and the blank after it.
std::uint32_t label_end(const tree::SyntaxNode& paragraph, std::uint32_t i) {
  const std::uint32_t n = paragraph.child_count();
  const auto kind_at = [&](std::uint32_t at) { return syntax::kind_of(paragraph.child_at(at)); };
  if (i < n && kind_at(i) == SyntaxKind::L_BRACKET) {
    int depth = 0;
    for (; i < n; ++i) {
      if (kind_at(i) == SyntaxKind::L_BRACKET) ++depth;
      if (kind_at(i) == SyntaxKind::R_BRACKET && --depth == 0) {
        ++i;
        break;
      }
    }
  }
  return i < n && kind_at(i) == SyntaxKind::WHITESPACE ? i : i - 1;
}

std::vector<std::size_t> prose_breaks(const tree::GreenNodeRef& green,
                                      const std::vector<ByteRange>& off_regions,
                                      discovery::FileKind kind) {
  const tree::SyntaxNode root = tree::SyntaxNode::new_root(green);
  // The formatter copies a paragraph as written where a line ends in a verbatim command or a
  // short verbatim character still waiting for its text: joining a line onto it could close it.
  const formatter::core::FormatSession session(
      root, {}, {}, semantic::SignatureDb{},
      formatter::core::FormatMode::document(kind == discovery::FileKind::Dtx));
  const formatter::core::FormatContext context = session.context();
  std::vector<ByteRange> kept;
  const auto kept_as_written = [&](const tree::SyntaxNode& paragraph) {
    return formatter::core::holds_open_verbatim_line(paragraph, context) ||
           formatter::core::holds_lone_short_verb(paragraph, context);
  };
  const formatter::core::Regions expl3 = formatter::core::expl3_regions(root);
  const auto inside = [](const auto& regions, std::size_t offset) {
    for (const auto& r : regions) {
      if (r.start <= offset && offset < r.end) return true;
    }
    return false;
  };
  std::vector<ByteRange> code;
  for (const tree::TextRange& r : expl3)
    code.push_back({r.start(), r.end()});
  // In a documented source, material that mixes code with margin or guard lines is copied as
  // written: paragraphs inside a node that holds a margin or guard, and paragraphs holding one.
  const auto mixed = [](const tree::SyntaxNode& node) {
    return formatter::core::holds_margin_or_guard(node, false, true);
  };
  const bool dtx = mixed(root);
  std::vector<std::size_t> out;
  for (const tree::SyntaxNode& paragraph : root.descendants()) {
    if (syntax::kind_of_node(paragraph) != SyntaxKind::PARAGRAPH) continue;
    if (formatter::core::is_doc_paragraph(paragraph)) continue;
    // The rows of a table are laid out by their columns, not as prose: a row is as wide as its
    // cells make it.
    if (holds_alignment_tab(paragraph)) continue;
    if (in_statement_body(paragraph)) continue;
    // Paragraphs inside one copied as written are copied with it.
    if (!kept.empty() && paragraph.offset() < kept.back().end) continue;
    if (kept_as_written(paragraph)) {
      kept.push_back({paragraph.text_range().start(), paragraph.text_range().end()});
      continue;
    }
    if (dtx) {
      if (mixed(paragraph)) continue;
      bool inside_mixed = false;
      for (std::optional<tree::SyntaxNode> up = paragraph.parent(); up && up->parent();
           up = up->parent()) {
        inside_mixed = inside_mixed || mixed(*up);
      }
      if (inside_mixed) continue;
    }
    for (std::uint32_t i = 0; i < paragraph.child_count(); ++i) {
      // An item's label is laid out flat, and the item's text starts on its line.
      if (after_item(paragraph.child_at(i))) {
        i = label_end(paragraph, i + 1);
        continue;
      }
      const tree::SyntaxElement child = paragraph.child_at(i);
      if (!child.is_token() || syntax::kind_of(child) != SyntaxKind::WHITESPACE) continue;
      // A comment after the space belongs to the word before it.
      if (i + 1 < paragraph.child_count() &&
          syntax::kind_of(paragraph.child_at(i + 1)) == SyntaxKind::COMMENT) {
        continue;
      }
      const std::size_t offset = child.token().offset();
      if (inside(code, offset) || inside(off_regions, offset)) continue;
      out.push_back(offset);
    }
  }
  std::sort(out.begin(), out.end());
  return out;
}

std::optional<std::string> check_line_width(std::string_view output,
                                            const tree::GreenNodeRef& green, std::size_t width,
                                            discovery::FileKind kind) {
  const std::vector<std::size_t> breaks = prose_breaks(green, format_off_regions(green), kind);
  const std::optional<std::size_t> line = first_unbroken_line(output, breaks, width);
  if (!line) return std::nullopt;
  return fmt::format("line {} is wider than {} characters though its prose could break: {}",
                     line_of(output, *line), width, snippet(output, *line, 40));
}

// The breaks that reflow makes at a narrower width are breaks an author could write: the output
// laid out at three quarters of the width and then at the run's width again is a fixed point of
// the formatter at that width. (It need not be the output: a line that the narrow fill left
// holding only commands keeps its line, as such a line written by an author does.)
std::optional<std::string> check_narrow_round_trip(std::string_view output,
                                                   const std::filesystem::path& path,
                                                   discovery::FileKind kind,
                                                   const commands::FormatSettings& settings) {
  commands::FormatSettings narrow = settings;
  narrow.layout.line_width = settings.layout.line_width * 3 / 4;
  const commands::TextFormatResult narrowed =
      commands::format_file_text(output, path, kind, narrow);
  if (!narrowed) return std::nullopt; // reported by the idempotency check's own formatting
  const commands::TextFormatResult back =
      commands::format_file_text(*narrowed, path, kind, settings);
  if (!back) {
    return "reflow at a narrower width gives text that cannot be formatted: " +
           commands::text_format_error_message(back.error());
  }
  const commands::TextFormatResult again = commands::format_file_text(*back, path, kind, settings);
  if (!again) {
    return "laid out at a narrower width and back, the text cannot be formatted again: " +
           commands::text_format_error_message(again.error());
  }
  const auto at = first_difference(*back, *again);
  if (!at) return std::nullopt;
  return fmt::format("laid out at width {} and back, the text is not a fixed point: formatting "
                     "it again changes it at {}: {} becomes {}",
                     narrow.layout.line_width, where(*back, *at), snippet(*back, *at),
                     snippet(*again, *at));
}

std::optional<std::string> check_output_parses(const parser::ParseOutput& parsed) {
  if (parsed.errors.empty()) return std::nullopt;
  const parser::ParseError& first = parsed.errors.front();
  return fmt::format("the output does not parse: {} error(s), first: {} @{}..{}",
                     parsed.errors.size(), first.message, first.start, first.end);
}

} // namespace

FormatCheck check_format(std::string_view text, const std::filesystem::path& path,
                         discovery::FileKind kind, std::optional<formatter::WrapMode> wrap,
                         formatter::MathWrap math_wrap) {
  // The settings of a run without configuration, with the wrap modes asked for.
  commands::FormatSettings kSettings;
  kSettings.wrap = wrap;
  kSettings.layout.math_wrap = math_wrap;
  const parser::ParseOutput input_tree = parse(text, kind, kSettings);
  if (!input_tree.errors.empty()) {
    return {FormatCheck::Outcome::Skipped,
            formatter::core::FormatError::parse_errors(input_tree.errors.size()).message()};
  }
  const commands::TextFormatResult once = commands::format_file_text(text, path, kind, kSettings);
  if (!once) {
    return {FormatCheck::Outcome::Failed,
            "cannot format: " + commands::text_format_error_message(once.error())};
  }
  const std::string& output = *once;
  if (!unicode::is_valid_utf8(output)) {
    return {FormatCheck::Outcome::Failed, "the output is not valid UTF-8"};
  }

  std::vector<std::string> failures;
  auto note = [&failures](std::optional<std::string> failure) {
    if (failure) failures.push_back(std::move(*failure));
  };

  const parser::ParseOutput output_tree = parse(output, kind, kSettings);
  note(check_output_parses(output_tree));
  if (output_tree.errors.empty()) {
    const commands::TextFormatResult twice =
        commands::format_file_text(output, path, kind, kSettings);
    if (twice) {
      note(check_idempotent(output, *twice));
    } else {
      note("not idempotent: formatting the output again fails: " +
           commands::text_format_error_message(twice.error()));
    }
  }
  if (output_tree.errors.empty() &&
      commands::layout_for(kSettings, kind).wrap == formatter::WrapMode::Reflow) {
    note(check_line_width(output, output_tree.green, kSettings.layout.line_width, kind));
    // expl3 code keeps the statement lines its author wrote: only texts without it.
    if (formatter::core::expl3_regions(tree::SyntaxNode::new_root(output_tree.green)).empty()) {
      note(check_narrow_round_trip(output, path, kind, kSettings));
    }
  }
  note(check_text_kept(text, token_ranges(*input_tree.green, SyntaxKind::DOC_MARGIN), output,
                       token_ranges(*output_tree.green, SyntaxKind::DOC_MARGIN)));
  const std::vector<ByteRange> input_margins =
      token_ranges(*input_tree.green, SyntaxKind::DOC_MARGIN);
  const std::vector<ByteRange> output_margins =
      token_ranges(*output_tree.green, SyntaxKind::DOC_MARGIN);
  if (const auto moved =
          first_role_mismatch(text, input_margins, char_roles(*input_tree.green), output,
                              output_margins, char_roles(*output_tree.green))) {
    note(fmt::format("a line break moved code into a comment or out of one: input {} has {}, "
                     "output {} has {}",
                     where(text, moved->input_offset), snippet(text, moved->input_offset),
                     where(output, moved->output_offset), snippet(output, moved->output_offset)));
  }
  note(check_pieces_kept("verbatim body", text,
                         token_ranges(*input_tree.green, SyntaxKind::VERBATIM_BODY), output,
                         PieceEdges::Exact));
  note(check_pieces_kept("format-off region", text, format_off_regions(input_tree.green), output,
                         PieceEdges::Inner));

  if (failures.empty()) return {};
  std::string message = failures.front();
  for (std::size_t i = 1; i < failures.size(); ++i)
    message += "; " + failures[i];
  return {FormatCheck::Outcome::Failed, std::move(message)};
}

} // namespace quorvel::corpus
