// verbatim-trailing-text: text after `\end{...}` of a verbatim-like environment.
#include "linter/rules/rule_factories.hpp"
#include "linter/rules/support.hpp"
#include "semantic/signature.hpp"

#include <array>

namespace quorvel::linter::rules {

namespace {

constexpr std::string_view kVerbatimTrailingTextDescription = R"(
Reports text after the `\end{...}` of a verbatim-like environment on the same line. LaTeX closes
a verbatim environment by scanning lines and gobbles the rest of the closing line, so
`\end{verbatim} foo` silently drops `foo`. Only verbatim-like environments are concerned, read
off the tree (an opaque verbatim body, or a built-in verbatim environment for the empty-body
case), because ordinary environments do not gobble their `\end` line. The listings package's
`lstlisting` ends the listing at its `\end` and goes on reading the line, so text there is
typeset and not reported. A trailing `%` comment is not text. The rule only reports.
)";

// Environments whose `\end` ends the verbatim reading in the middle of the line: what follows on
// that line is read as usual (`\end{lstlisting} & next cell \\` in a table).
bool keeps_rest_of_end_line(std::string_view name) {
  // The match is exact and case-sensitive, so a name such as `lstlisting*` is not exempt here.
  return name == "lstlisting";
}

constexpr std::array kVerbatimTrailingTextExamples{
    RuleExample{"Text after `\\end{verbatim}` is silently discarded by LaTeX:",
                "\\begin{verbatim}\nsample\n\\end{verbatim} and more\n"},
};

class VerbatimTrailingText final : public LintRule {
public:
  std::string_view id() const override { return "verbatim-trailing-text"; }
  Severity severity() const override { return Severity::Warning; }
  std::string_view description() const override { return kVerbatimTrailingTextDescription; }
  std::span<const RuleExample> examples() const override { return kVerbatimTrailingTextExamples; }
  // The span refers to the static array at the end of the class, so it stays valid after the call.
  std::span<const SyntaxKind> kinds() const override { return kVerbatimTrailingTextKinds; }

  // Works in two stages: it decides from the environment's name and children whether this is a
  // verbatim environment, then walks the siblings that follow it to find the text on the closing
  // line. At most one finding is made per environment, covering all of that text.
  void check_node(const SyntaxElement& element, const LintContext& /*context*/,
                  std::vector<Finding>& out) const override {
    if (!element.is_node()) return;
    const SyntaxNode& environment = element.node();
    const std::optional<SyntaxNode> begin = syntax::first_begin(environment);
    if (!begin) return;
    const std::optional<std::string> name = syntax::Begin::name(*begin);
    if (!name || keeps_rest_of_end_line(*name)) return;
    bool verbatim = false;
    // A body token settles the question without the signature table, so an environment whose name
    // the table lacks is still recognised.
    for (const SyntaxElement& child : environment.children_with_tokens()) {
      if (is_token_of(child, SyntaxKind::VERBATIM_BODY)) verbatim = true;
    }
    if (!verbatim) {
      // The lookup gives null for a name without a built-in signature, hence the pointer test
      // before `verbatim_body` is read.
      const semantic::EnvironmentSignature* signature =
          semantic::SignatureDb::builtin().environment(*name);
      verbatim = signature && signature->verbatim_body;
    }
    // An unclosed environment has no `\end` line, so whatever follows it is not trailing text.
    if (!verbatim || !syntax::first_end(environment)) return;
    std::optional<tree::TextRange> trailing;
    for (std::optional<SyntaxElement> next = environment.next_sibling_or_token(); next;
         next = next->next_sibling_or_token()) {
      if (next->is_token()) {
        const SyntaxKind kind = kind_of(next->token());
        // Blanks and comments are skipped rather than ending the walk, so they never start or
        // extend the range by themselves. A blank between two pieces of text still falls inside
        // it, because the later piece moves the end.
        if (kind == SyntaxKind::COMMENT || kind == SyntaxKind::WHITESPACE) continue;
        if (kind == SyntaxKind::NEWLINE) break;
      }
      const tree::TextRange range = next->text_range();
      // The first piece fixes the start and later ones move only the end. In the rule's example
      // `\end{verbatim}` ends at byte 38, the space is skipped, and `and more` gives the range
      // 39..47.
      trailing = trailing ? tree::TextRange(trailing->start(), range.end()) : range;
    }
    if (!trailing) return;
    out.push_back(
        make_finding(*this, trailing->start(), trailing->end(),
                     "text after `\\end{" + *name + "}` on the same line is silently discarded"));
  }

private:
  static constexpr std::array kVerbatimTrailingTextKinds{SyntaxKind::ENVIRONMENT};
};

} // namespace

std::unique_ptr<LintRule> make_verbatim_trailing_text() {
  return std::make_unique<VerbatimTrailingText>();
}

} // namespace quorvel::linter::rules
