#include "latex/expl3_regions.hpp"

#include "latex/doc_predicates.hpp"
#include "latex/green_walk.hpp"
#include "latex/regions.hpp"
#include "latex/tree_access.hpp"

#include <array>
#include <string>
#include <string_view>

namespace quorvel::formatter::core {

namespace {

// A switch inside an argument, or right after a definition or assignment command that
// defines it, is not a switch of the document.
bool at_document_level(const SyntaxToken& token) {
  const SyntaxNode& parent = token.parent();
  if (kind_of(parent) != SyntaxKind::COMMAND) return true;
  for (std::optional<SyntaxNode> up = parent.parent(); up; up = up->parent()) {
    const SyntaxKind kind = kind_of(*up);
    if (kind == SyntaxKind::GROUP || kind == SyntaxKind::OPTIONAL) return false;
  }
  std::optional<SyntaxElement> before = parent.prev_sibling_or_token();
  while (before && before->is_token() && is_trivia_run_kind(kind_of(*before)))
    before = before->prev_sibling_or_token();
  if (!before || !is_node_of(*before, SyntaxKind::COMMAND)) return true;
  const std::optional<tree::CompactString> name = syntax::Command::name(before->node());
  if (!name) return true;
  static constexpr std::array<std::string_view, 6> kDefiners = {"def",  "gdef", "edef",
                                                                "xdef", "let",  "futurelet"};
  for (const std::string_view definer : kDefiners) {
    if (name->view() == definer) return false;
  }
  return true;
}

// What a catcode command does to the space character inside expl3 code: `Significant` for
// `\char_set_catcode_space:n {32}` (messages and sample texts whose spaces count), `Ignored` for
// `\char_set_catcode_ignore:n {32}`, which restores expl3's own setting.
enum class SpaceCatcode : std::uint8_t { None, Significant, Ignored };

SpaceCatcode space_catcode_kind(std::string_view name) {
  if (name == "\\char_set_catcode_space:n" || name == "\\char_set_catcode_space:N") {
    return SpaceCatcode::Significant;
  }
  if (name == "\\char_set_catcode_ignore:n" || name == "\\char_set_catcode_ignore:N") {
    return SpaceCatcode::Ignored;
  }
  return SpaceCatcode::None;
}

// The command sets the catcode of the space character: its argument is `32`, `` `\ `` or
// `\ ` (white space aside).
bool sets_space_catcode(const SyntaxToken& name) {
  const SyntaxNode& command = name.parent();
  if (kind_of(command) != SyntaxKind::COMMAND) return false;
  const std::string text = command.text();
  const std::string_view rest = std::string_view(text).substr(name.text().size());
  std::string argument;
  for (const char c : rest) {
    if (c != ' ' && c != '\t' && c != '\n' && c != '\r' && c != '{' && c != '}') argument += c;
  }
  // `\ ` lost its space above.
  return argument == "32" || argument == "`\\" || argument == "\\";
}

// The switch candidates among the tokens of the tree, in document order.
std::vector<SwitchCandidate> switch_candidates(const SyntaxNode& root) {
  std::vector<SwitchCandidate> candidates;
  GreenTokenWalk walk(root);
  while (walk.next()) {
    if (walk.kind() == SyntaxKind::CONTROL_WORD && is_switch_candidate(walk.token().text())) {
      candidates.push_back(SwitchCandidate{walk.path(), walk.offset(), walk.end()});
    }
  }
  return candidates;
}

// Pass 1: the regions between the switches, from the candidates; only a candidate is given a
// cursor, to look at its place. Code after a command that makes spaces significant is no expl3
// code for the layout (its spaces are text) until a command makes them ignored again or a
// switch starts expl3 code anew.
Regions switch_regions(const SyntaxNode& root, std::span<const SwitchCandidate> candidates) {
  Regions regions;
  std::optional<tree::TextSize> open;
  bool spaces_significant = false;
  for (const SwitchCandidate& candidate : candidates) {
    const SyntaxToken token = token_at_path(root, candidate.path);
    const std::string_view text = token.text();
    const SpaceCatcode space = space_catcode_kind(text);
    if (space != SpaceCatcode::None) {
      if (space == SpaceCatcode::Significant ? !open : !spaces_significant) continue;
      if (!at_document_level(token) || !sets_space_catcode(token)) continue;
      if (space == SpaceCatcode::Significant) {
        regions.emplace_back(*open, token.parent().text_range().end());
        open.reset();
        spaces_significant = true;
      } else {
        // The command's own argument is still read with significant spaces.
        open = token.parent().text_range().end();
        spaces_significant = false;
      }
      continue;
    }
    const std::uint8_t kind = expl3_switch_kind(text);
    if (kind == 2 || !at_document_level(token)) continue;
    spaces_significant = false;
    if (kind == 0) {
      if (!open) open = candidate.offset;
    } else if (open) {
      regions.emplace_back(*open, candidate.end);
      open.reset();
    }
  }
  if (open) regions.emplace_back(*open, root.text_range().end());
  return regions;
}

// The spans that expl3 code never covers: every documentation margin line, from the margin to
// the end of its line break, and every run of two or more consecutive guard lines, each with
// its line break. One walk finds both.
struct LineSpans {
  Regions margins;
  Regions guards;
};

LineSpans line_spans(const SyntaxNode& root) {
  struct Run {
    tree::TextSize start = 0;
    tree::TextSize end = 0;
    std::size_t lines = 0;
  };
  LineSpans spans;
  std::optional<tree::TextSize> margin;
  std::optional<Run> run;
  const auto close = [&] {
    if (run && run->lines >= 2) spans.guards.emplace_back(run->start, run->end);
    run.reset();
  };
  bool line_start = true;
  bool guard_line = false;
  tree::TextSize line_offset = 0;
  GreenTokenWalk walk(root);
  while (walk.next()) {
    const SyntaxKind kind = walk.kind();
    if (kind == SyntaxKind::DOC_MARGIN && !margin) margin = walk.offset();
    if (line_start) {
      line_offset = walk.offset();
      guard_line = kind == SyntaxKind::GUARD;
      line_start = false;
    }
    if (kind != SyntaxKind::NEWLINE) continue;
    if (margin) {
      spans.margins.emplace_back(*margin, walk.end());
      margin.reset();
    }
    if (guard_line) {
      if (run && run->end == line_offset) {
        run->end = walk.end();
        ++run->lines;
      } else {
        close();
        run = Run{line_offset, walk.end(), 1};
      }
    } else {
      close();
    }
    line_start = true;
  }
  if (margin) spans.margins.emplace_back(*margin, root.text_range().end());
  close();
  return spans;
}

} // namespace

std::uint8_t expl3_switch_kind(std::string_view text) {
  if (text == "\\ExplSyntaxOn" || text == "\\ProvidesExplFile" || text == "\\ProvidesExplClass" ||
      text == "\\ProvidesExplPackage") {
    return 0;
  }
  if (text == "\\ExplSyntaxOff") return 1;
  return 2;
}

Regions macrocode_bodies(const SyntaxNode& root) {
  Regions bodies;
  for (const SyntaxNode& node : root.descendants()) {
    if (!is_macrocode(node)) continue;
    if (const std::optional<TextRange> body = env_body_range(node)) bodies.push_back(*body);
  }
  return bodies;
}

Regions expl3_regions(const SyntaxNode& root) {
  return expl3_regions(root, true);
}

namespace {

// The texts that `expl3_switch_kind` and `space_catcode_kind` tell apart (keep the three
// lists together), and their lengths as one bit each: the control words of a document are
// ruled out by their length alone, but for a few.
constexpr std::array<std::string_view, 9> kCandidateTexts = {"\\ExplSyntaxOn",
                                                             "\\ProvidesExplFile",
                                                             "\\ProvidesExplClass",
                                                             "\\ProvidesExplPackage",
                                                             "\\ExplSyntaxOff",
                                                             "\\char_set_catcode_space:n",
                                                             "\\char_set_catcode_space:N",
                                                             "\\char_set_catcode_ignore:n",
                                                             "\\char_set_catcode_ignore:N"};

constexpr std::uint64_t candidate_lengths() {
  std::uint64_t bits = 0;
  for (const std::string_view text : kCandidateTexts)
    bits |= std::uint64_t{1} << text.size();
  return bits;
}

} // namespace

bool is_switch_candidate(std::string_view text) {
  constexpr std::uint64_t kLengths = candidate_lengths();
  if (text.size() >= 64 || (kLengths >> text.size() & 1) == 0) return false;
  return expl3_switch_kind(text) != 2 || space_catcode_kind(text) != SpaceCatcode::None;
}

Regions expl3_regions(const SyntaxNode& root, bool margins_or_guards) {
  return expl3_regions(root, margins_or_guards, switch_candidates(root));
}

Regions expl3_regions(const SyntaxNode& root, bool margins_or_guards,
                      std::span<const SwitchCandidate> candidates) {
  Regions regions = switch_regions(root, candidates);
  // Without margins or guards there is nothing to take away: the second walk is skipped.
  if (regions.empty() || !margins_or_guards) return regions;
  const LineSpans spans = line_spans(root);
  // A documented source (it has margins): only the bodies of its code environments.
  if (!spans.margins.empty()) {
    regions = intersect_ranges(regions, macrocode_bodies(root));
    if (regions.empty()) return regions;
  }
  regions = subtract_ranges(std::move(regions), spans.margins);
  if (regions.empty()) return regions;
  return subtract_ranges(std::move(regions), spans.guards);
}

} // namespace quorvel::formatter::core
