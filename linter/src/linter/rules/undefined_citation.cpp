// undefined-citation: a cited key that no bibliography of the project defines.
#include "linter/context.hpp"
#include "linter/rules/rule_factories.hpp"
#include "project/citations.hpp"

#include <array>
#include <fmt/format.h>

namespace quorvel::linter::rules {

namespace {

constexpr std::string_view kUndefinedCitationDescription = R"(
Reports a `\cite`-family key that matches no entry of the document's bibliographies (keys
compare without regard to case, as BibTeX compares them).

The check is sound only over a closed, rooted namespace in which every `.bib` resource resolves
to a file that was read (resources are looked up beside the document, on the `BIBINPUTS` and
`TEXBIB` search paths and through `kpsewhich`), so the rule is silent otherwise, and also when the
project names no bibliography file at all: its entries then come from a package that adds the
resource, a `thebibliography` list or a build step the project does not show. A `\nocite{*}`
anywhere in the project silences it as well, and so does linting without cross-file citation
resolution (standard input). There is no fix.
)";

constexpr std::array kUndefinedCitationExamples{
    RuleExample{"A citation of a key that matches no bibliography entry:", "\\cite{knuth1984}\n"},
};

// Checks the whole document in one pass over the citations already collected in the semantic
// model, so it registers no syntax kinds.
class UndefinedCitation final : public LintRule {
public:
  std::string_view id() const override { return "undefined-citation"; }
  Severity severity() const override { return Severity::Warning; }
  std::string_view description() const override { return kUndefinedCitationDescription; }
  std::span<const RuleExample> examples() const override { return kUndefinedCitationExamples; }

  void check_document(const LintContext& context, std::vector<Finding>& out) const override {
    const project::ResolvedCitations* citations = context.project().citations;
    const std::string& path = context.path();
    // The null test comes first because the others call through the pointer. Each remaining
    // condition marks a project whose set of keys is incomplete or unknown. Without the test for
    // empty entries, a project that names no bibliography would have every citation reported.
    if (!citations || !citations->resources_resolved(path) || !citations->has_document_root(path) ||
        citations->cites_all(path) || citations->entries_for(path).empty()) {
      return;
    }
    for (const semantic::CitationUse& citation : context.semantic().citations) {
      // The key is passed as written; how letter case is treated is left to `is_defined`.
      if (citations->is_defined(path, citation.key.view())) continue;
      // One finding per use: a missing key cited twice gives two findings, each at its own place.
      // The fields are filled by hand, and `fix` is left unset because the right key cannot be
      // known.
      Finding finding;
      finding.message = fmt::format("citation of undefined key `{}`", citation.key.view());
      finding.rule = id();
      // The range is that of the citation entry, and the message names the key, so several missing
      // keys can be told apart.
      finding.start = citation.range.start();
      finding.end = citation.range.end();
      finding.severity = severity();
      out.push_back(std::move(finding));
    }
  }
};

} // namespace

std::unique_ptr<LintRule> make_undefined_citation() {
  return std::make_unique<UndefinedCitation>();
}

} // namespace quorvel::linter::rules
