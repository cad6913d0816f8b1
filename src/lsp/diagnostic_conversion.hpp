#pragma once

#include "linter/finding.hpp"
#include "lsp/protocol.hpp"
#include "parser/event.hpp"
#include "text/position.hpp"

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// Findings of the linters and parse errors as the protocol's diagnostics. Ranges in the
// document go through the document's position mapper; places in other files are not read.
namespace quorvel::lsp {

// The rule's entry on the documentation site's page of linter rules; none when the text would
// not be a valid URI.
std::optional<std::string> rule_documentation_link(std::string_view rule);

// A related place of a finding of the document at `document_path`: its range when it lies in
// the document itself, else the start of the other file (whose text is not read). None when
// the place's path has no URI.
std::optional<DiagnosticRelatedInformation> related_information(std::string_view document_path,
                                                                const text::PositionMapper& mapper,
                                                                const linter::RelatedInfo& item);

// The ranges of a document's diagnostics, asked in document order: the starts and the ends are
// each counted on from the last one, so the findings of one long non-ASCII line cost its length
// once rather than once each.
class DiagnosticRanges {
public:
  explicit DiagnosticRanges(const text::PositionMapper& mapper)
      : mapper_(mapper), starts_(mapper), ends_(mapper) {}

  const text::PositionMapper& mapper() const { return mapper_; }
  Range range(std::size_t start, std::size_t end) {
    return Range{starts_.position_of(start), ends_.position_of(end)};
  }

private:
  const text::PositionMapper& mapper_;
  text::PositionWalk starts_;
  text::PositionWalk ends_;
};

// One finding as a diagnostic, its message moved. `link`: the code gets the rule's
// documentation link (LaTeX findings; BibTeX rules have no page).
Diagnostic finding_to_diagnostic(DiagnosticRanges& ranges, linter::Finding&& finding, bool link,
                                 std::string_view document_path);
Diagnostic finding_to_diagnostic(const text::PositionMapper& mapper, linter::Finding&& finding,
                                 bool link, std::string_view document_path);

// Appends one error diagnostic per parse error, in the parser's order.
void parse_errors_to_diagnostics(std::span<const parser::ParseError> errors,
                                 const text::PositionMapper& mapper, std::vector<Diagnostic>& out);

} // namespace quorvel::lsp
