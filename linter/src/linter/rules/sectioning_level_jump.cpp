// sectioning-level-jump: a heading that descends more than one level below the previous one.
#include "linter/rules/rule_factories.hpp"
#include "linter/rules/support.hpp"
#include "semantic/signature.hpp"
#include "unicode/properties.hpp"

#include <algorithm>
#include <array>

namespace quorvel::linter::rules {

namespace {

// Follows the headings of a document and reports one that ranks more than one step below its
// predecessor. The rule object holds no state; visitor() creates a new Visitor, which remembers
// the previous level and whether `\chapter` counts. The result therefore depends on visiting
// commands in source order, with a fresh Visitor for each document. `\documentclass` sets the
// chapter flag, a titled `\chapter` can switch it on later, and rank() reads it at each
// comparison.
constexpr std::string_view kSectioningLevelJumpDescription = R"(
Reports a structural heading that descends more than one level below the heading before it, such
as `\section` followed directly by `\subsubsection`. The ladder follows the document class:
`\chapter` counts only for classes known to provide it (`book`, `report`, `memoir`, ...) or once
the source uses it. `\paragraph` and `\subparagraph` are transparent, because papers use them as
run-in labels, and starred headings are ignored, as are names without a title
(`\let\chapter\subsection`, `\titleformat{\section}`). Only downward jumps are reported, always
relative to the previous heading. The rule only reports.
)";

constexpr std::array kSectioningLevelJumpExamples{
    RuleExample{"A heading that drops two levels at once (skipping `\\subsection`):",
                "\\section{Introduction}\n\\subsubsection{Details}\n"},
};

// The index is the sectioning level from the command signature, from 0 for `part` to 6 for
// `subparagraph`, so the order must agree with the signature database.
constexpr std::array<std::string_view, 7> kLevelNames = {
    "part", "chapter", "section", "subsection", "subsubsection", "paragraph", "subparagraph"};

// Names are matched exactly. A class that is not listed, such as `article`, leaves chapters out of
// the ladder until a `\chapter` heading appears.
constexpr std::array<std::string_view, 9> kChapterClasses = {"book",     "memoir",    "report",
                                                             "amsbook",  "extbook",   "scrbook",
                                                             "scrreprt", "extreport", "tufte-book"};

// Looks at the first child after the control word that is neither trivia nor a doc comment. In
// `\section*{A}` that is the word `*`, so the answer is true; in `\section{A}` it is the group
// node, so the answer is false.
bool is_starred(const SyntaxNode& command) {
  bool after_word = false;
  for (const SyntaxElement& child : command.children_with_tokens()) {
    if (child.is_token()) {
      const SyntaxKind kind = kind_of(child.token());
      if (kind == SyntaxKind::CONTROL_WORD) {
        after_word = true;
        continue;
      }
      if (!after_word) continue;
      if (is_trivia_kind(kind)) continue;
      return kind == SyntaxKind::WORD && child.token().text() == "*";
    }
    if (!after_word) continue;
    if (kind_of(child.node()) == SyntaxKind::DOC_COMMENT) continue;
    return false;
  }
  return false;
}

class Visitor final : public LintVisitor {
public:
  explicit Visitor(const LintRule& rule) : rule_(rule) {}

  void visit(const SyntaxElement& element, const LintContext& /*context*/,
             std::vector<Finding>& out) override {
    if (!element.is_node() || kind_of(element.node()) != SyntaxKind::COMMAND) return;
    const SyntaxNode& command = element.node();
    const std::string_view name = command_name(command);
    if (name.empty()) return;
    if (name == "documentclass") {
      const std::optional<std::string> text = syntax::Command::group_text(command, 0);
      // Trimming lets `{ book }` match. The view points into `text`, which must stay alive until
      // the search is done.
      const std::string_view cls = text ? unicode::trim_white_space(*text) : std::string_view();
      chapter_available_ = text && std::find(kChapterClasses.begin(), kChapterClasses.end(), cls) !=
                                       kChapterClasses.end();
      return;
    }
    const semantic::CommandSignature* signature = semantic::SignatureDb::builtin().command(name);
    // The bound on the level protects the later use of it as an index into kLevelNames.
    if (!signature || !signature->sectioning || *signature->sectioning >= kLevelNames.size()) {
      return;
    }
    const std::uint8_t level = *signature->sectioning;
    // Returns before the state changes, so a starred heading does not fill a gap: in
    // `\section{A}`, `\subsection*{B}`, `\subsubsection{C}` the last is compared with the first
    // and reported.
    if (is_starred(command)) return;
    // A heading has a title; a bare name is referenced, not used (`\let\chapter\subsection`,
    // `\titleformat{\section}`).
    if (!syntax::first_child_of_kind(command, SyntaxKind::GROUP)) return;
    if (name == "paragraph" || name == "subparagraph") return;
    // Set before the comparison, so the ranks already include chapters when this heading is
    // judged.
    if (name == "chapter") chapter_available_ = true;
    // Without chapters, `\section` then `\subsubsection` gives ranks 1 and 3, and 3 > 2 is
    // reported. `\part` then `\section` gives 0 and 1 and passes; with chapters it gives 0 and 2
    // and is reported. The first heading has no predecessor and passes.
    if (have_previous_ && rank(level) > rank(previous_level_) + 1) {
      // Only the level after `\part` depends on the chapter flag; below that the expected heading
      // is simply the next entry in kLevelNames.
      const std::uint8_t expected =
          previous_level_ == 0 ? (chapter_available_ ? 1 : 2) : previous_level_ + 1;
      const tree::TextRange range = control_word_or_node_range(command);
      out.push_back(
          make_finding(rule_, range.start(), range.end(),
                       "`\\" + std::string(name) + "` skips a sectioning level after `\\" +
                           std::string(kLevelNames[previous_level_]) + "` (expected `\\" +
                           std::string(kLevelNames[std::min<std::size_t>(expected, 6)]) + "`)"));
    }
    // Updated after a report as well, so a second `\subsubsection` beside the first is not
    // reported again.
    previous_level_ = level;
    have_previous_ = true;
  }

  bool wants(SyntaxKind kind) const override { return kind == SyntaxKind::COMMAND; }

  // Nothing is left to report at the end, because a jump is reported at the heading that makes it.
  void finish(const LintContext&, std::vector<Finding>&) override {}

private:
  // The condition groups as (level < 2 || chapter_available_). Without chapters the levels from
  // `\section` down move up by one, which puts `\section` (2) at rank 1, directly below `\part`.
  int rank(std::uint8_t level) const { return level < 2 || chapter_available_ ? level : level - 1; }

  // Held by reference, so the rule must outlive the visitors it creates.
  const LintRule& rule_;
  bool have_previous_ = false;
  std::uint8_t previous_level_ = 0;
  bool chapter_available_ = false;
};

class SectioningLevelJump final : public LintRule {
public:
  std::string_view id() const override { return "sectioning-level-jump"; }
  Severity severity() const override { return Severity::Warning; }
  std::string_view description() const override { return kSectioningLevelJumpDescription; }
  std::span<const RuleExample> examples() const override { return kSectioningLevelJumpExamples; }
  std::unique_ptr<LintVisitor> visitor() const override { return std::make_unique<Visitor>(*this); }
};

} // namespace

std::unique_ptr<LintRule> make_sectioning_level_jump() {
  return std::make_unique<SectioningLevelJump>();
}

} // namespace quorvel::linter::rules
