/*
 * Translates linter findings and parse errors into protocol diagnostics. A finding's own range
 * goes through DiagnosticRanges, whose two walks move forward through the document, so a caller
 * with many findings should share one object and pass them in document order. Related places use
 * the plain mapper instead, because they may lie anywhere. The remaining helpers derive severity,
 * tags and the documentation link from the finding.
 */
#include "lsp/diagnostic_conversion.hpp"

#include "lsp/uri.hpp"
#include "project/paths.hpp"

#include <algorithm>

namespace quorvel::lsp {

namespace {

// Where the rules are documented.
constexpr std::string_view kDocumentationSite = "https://quorvel.dev";
constexpr std::string_view kRulesPage = "/reference/linter-rules.html";

// Whether every byte may stand in a URI's fragment as written (RFC 3986: unreserved,
// sub-delimiters, ":", "@", "/" and "?").
bool fragment_characters(std::string_view text) {
  // The percent sign and the hash are absent, so a rule name containing either is refused rather
  // than escaped.
  constexpr std::string_view allowed = "-._~!$&'()*+,;=:@/?";
  return std::all_of(text.begin(), text.end(), [&](char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
           allowed.find(c) != std::string_view::npos;
  });
}

int diagnostic_severity(linter::Severity severity) {
  // The protocol counts from 1 for an error to 4 for a hint. The cast therefore needs the enum to
  // run from 0 in the order Error, Warning, Info, Hint; reordering it would change what clients
  // show without a compile error.
  return static_cast<int>(severity) + 1;
}

std::vector<int> tags_of(std::string_view rule) {
  constexpr int kUnnecessary = 1;
  constexpr int kDeprecated = 2;
  // Rule names are compared as whole strings, so renaming a rule in the linter without changing it
  // here loses its tag silently.
  if (rule == "unreferenced-label") return {kUnnecessary};
  if (rule == "primitive-command" || rule == "obsolete-environment" ||
      rule == "deprecated-command") {
    return {kDeprecated};
  }
  return {};
}

Range range_of(const text::PositionMapper& mapper, std::size_t start, std::size_t end) {
  return Range{mapper.position_of(start), mapper.position_of(end)};
}

} // namespace

std::optional<std::string> rule_documentation_link(std::string_view rule) {
  if (!fragment_characters(rule)) return std::nullopt;
  std::string link;
  // The rule name becomes the fragment, so the link for unreferenced-label ends in
  // #unreferenced-label.
  link.append(kDocumentationSite).append(kRulesPage).append("#").append(rule);
  return link;
}

std::optional<DiagnosticRelatedInformation> related_information(std::string_view document_path,
                                                                const text::PositionMapper& mapper,
                                                                const linter::RelatedInfo& item) {
  std::optional<std::string> uri = path_to_uri(item.path);
  if (!uri) return std::nullopt;
  // The mapper knows only this document's text, and offsets into another file would give
  // meaningless positions. Both paths are turned into keys first, so the comparison does not rest
  // on their raw spelling.
  const Range range = project::paths::key(item.path) == project::paths::key(document_path)
                          ? range_of(mapper, item.start, item.end)
                          : Range{};
  return DiagnosticRelatedInformation{std::move(*uri), range, item.message};
}

Diagnostic finding_to_diagnostic(const text::PositionMapper& mapper, linter::Finding&& finding,
                                 bool link, std::string_view document_path) {
  // Fresh walks start here for a single finding. Calling this overload in a loop gives up the
  // shared counting that the other overload offers.
  DiagnosticRanges ranges(mapper);
  return finding_to_diagnostic(ranges, std::move(finding), link, document_path);
}

Diagnostic finding_to_diagnostic(DiagnosticRanges& ranges, linter::Finding&& finding, bool link,
                                 std::string_view document_path) {
  const text::PositionMapper& mapper = ranges.mapper();
  Diagnostic diagnostic;
  diagnostic.range = ranges.range(finding.start, finding.end);
  diagnostic.severity = diagnostic_severity(finding.severity);
  diagnostic.code = std::string(finding.rule);
  if (link) diagnostic.code_description = rule_documentation_link(finding.rule);
  // Only the message is moved out of the finding; its rule and related places are still read
  // below.
  diagnostic.message = std::move(finding.message);
  for (const linter::RelatedInfo& item : finding.related) {
    // A related place without a URI is left out, and the diagnostic itself is kept.
    if (auto related = related_information(document_path, mapper, item)) {
      diagnostic.related_information.push_back(std::move(*related));
    }
  }
  diagnostic.tags = tags_of(finding.rule);
  return diagnostic;
}

void parse_errors_to_diagnostics(std::span<const parser::ParseError> errors,
                                 const text::PositionMapper& mapper, std::vector<Diagnostic>& out) {
  DiagnosticRanges ranges(mapper);
  for (const parser::ParseError& error : errors) {
    Diagnostic diagnostic;
    diagnostic.range = ranges.range(error.start, error.end);
    // Severity 1 is an error in the protocol. No code is set, as a parse error belongs to no rule.
    diagnostic.severity = 1;
    diagnostic.message = error.message;
    out.push_back(std::move(diagnostic));
  }
}

} // namespace quorvel::lsp
