/*
 * Lints one text as a project of a single document, then applies its fixes and checks the result.
 * check_lint first tests the ranges of the findings against the input. If any finding offers a
 * fix, it runs the fix rounds, runs them again on their own output, and compares the parse errors
 * before and after. Failures are collected along the way and joined at the end, so one text can
 * report several.
 */
#include "lint_check.hpp"

#include "bib/linter/check.hpp"
#include "bib/parse.hpp"
#include "commands/lint_document.hpp"
#include "commands/lint_fix.hpp"
#include "commands/lint_project_pass.hpp"
#include "commands/lint_text.hpp"
#include "commands/parse_source.hpp"
#include "linter/registry.hpp"
#include "unicode/utf8.hpp"

#include <algorithm>
#include <fmt/format.h>
#include <map>
#include <vector>

namespace quorvel::corpus {

namespace {

// Why a range does not fit the text, or nothing.
std::optional<std::string> bad_range(std::string_view text, std::size_t start, std::size_t end) {
  // The order matters: once these two tests pass, both offsets lie within the text and can be
  // asked about character boundaries. An empty range passes, also at the very end of the text. In
  // a text of one two-byte character, 0..2 fits and 0..1 splits it.
  if (start > end) return fmt::format("range {}..{} ends before it starts", start, end);
  if (end > text.size()) return fmt::format("range {}..{} ends past the text", start, end);
  if (!unicode::is_char_boundary(text, start) || !unicode::is_char_boundary(text, end)) {
    return fmt::format("range {}..{} splits a character", start, end);
  }
  return std::nullopt;
}

std::optional<std::string> check_ranges(std::string_view text,
                                        const std::vector<linter::Finding>& findings) {
  for (const linter::Finding& finding : findings) {
    // Names the finding by its rule and its own range even when a related location or an edit is
    // at fault, so the message leads back to the finding.
    const auto fail = [&](std::string_view what, const std::string& why) {
      return fmt::format("{} of a `{}` finding at {}..{}: {}", what, finding.rule, finding.start,
                         finding.end, why);
    };
    if (auto why = bad_range(text, finding.start, finding.end)) return fail("the range", *why);
    for (const linter::RelatedInfo& related : finding.related) {
      // Offsets in another path count from the start of that file, so they cannot be measured
      // against this text.
      if (related.path != finding.path) continue;
      if (auto why = bad_range(text, related.start, related.end)) {
        return fail("a related location", *why);
      }
    }
    if (!finding.fix) continue;
    for (const linter::FixEdit& edit : finding.fix->edits) {
      // An edit that names a path is left out for the same reason; one without a path belongs to
      // the linted text.
      if (edit.path) continue;
      if (auto why = bad_range(text, edit.start, edit.end)) return fail("a fix edit", *why);
    }
  }
  return std::nullopt;
}

// The parse errors of a text, by message, counted.
std::map<std::string, std::size_t> parse_errors(std::string_view text, discovery::FileKind kind) {
  // Errors are keyed by message without their position, because a fix shifts the offsets of
  // whatever follows it.
  std::map<std::string, std::size_t> errors;
  if (kind == discovery::FileKind::Bib) {
    for (const bib::ParseError& error : bib::parse(text).errors)
      ++errors[error.message];
    return errors;
  }
  const parser::ParseFlags flags = commands::parse_flags(kind);
  for (const parser::ParseError& error : commands::parse_plain(text, flags).errors) {
    ++errors[error.message];
  }
  return errors;
}

std::string corpus_name(discovery::FileKind kind) {
  switch (kind) {
  case discovery::FileKind::CodeTex:
    return "corpus.code.tex";
  case discovery::FileKind::Sty:
    return "corpus.sty";
  case discovery::FileKind::Cls:
    return "corpus.cls";
  case discovery::FileKind::Dtx:
    return "corpus.dtx";
  case discovery::FileKind::Ins:
    return "corpus.ins";
  case discovery::FileKind::Bib:
    return "corpus.bib";
  case discovery::FileKind::Tex:
    break;
  }
  return "corpus.tex";
}

} // namespace

LintCheck check_lint(std::string_view text, discovery::FileKind kind) {
  // Function-local statics are initialised once even when several threads arrive together, so the
  // parallel jobs share these two values.
  static const declarations::ResolvedDeclarations kNoDeclarations;
  static const linter::RuleSelection kDefault = linter::rules::resolve_selection(std::nullopt, {});
  // The name tells the rules what kind of file they read, as the file's own name does.
  const std::string path = corpus_name(kind);
  LintCheck check;
  std::vector<std::string> failures;

  std::vector<commands::LintDocument> documents;
  // The document gets a copy with the same bytes, so the offsets of its findings can be checked
  // against `text`.
  documents.push_back({path, std::string(text), kind});
  const std::vector<linter::Finding> findings =
      commands::lint_project_pass(documents, kNoDeclarations);
  check.findings = findings.size();
  for (const linter::Finding& finding : findings)
    ++check.by_rule[std::string(finding.rule)];
  if (auto failure = check_ranges(text, findings)) failures.push_back(*failure);

  // The fix pass runs the fixable rules alone, so a text whose findings offer no fix has none
  // to apply.
  if (std::none_of(findings.begin(), findings.end(),
                   [](const linter::Finding& finding) { return finding.fix.has_value(); })) {
    // At this point `failures` holds at most the one range failure.
    check.failure = failures.empty() ? std::string() : failures.front();
    return check;
  }
  // The fix rounds call this with the text as it then stands, so it must lint `current` and not
  // the original. It captures `path` and `kind` by reference and must not outlive this call.
  const commands::TextLinter lint = [&](std::string_view current) {
    if (kind == discovery::FileKind::Bib) return bib::linter::check_text(path, current);
    return commands::lint_text(path, current, commands::parse_flags(kind), kNoDeclarations);
  };
  const commands::FixedText fixed =
      commands::fix_in_rounds(std::string(text), lint, kDefault, true);
  check.fixes_applied = fixed.applied;
  if (fixed.applied > 0) {
    // Text that is not UTF-8 gets neither the second fix run nor the parse below.
    if (!unicode::is_valid_utf8(fixed.text)) {
      failures.push_back("the fixed text is not UTF-8");
    } else {
      // The second run starts from the first one's output with the same linter and rules. If it
      // still applies a fix, the first run ended before the text had settled.
      const commands::FixedText again = commands::fix_in_rounds(fixed.text, lint, kDefault, true);
      if (again.applied > 0) {
        failures.push_back(
            fmt::format("no fixed point after ten rounds: {} more fix(es) apply", again.applied));
      }
      // Counts are compared per message: an error found twice before and three times after is a
      // failure, while two falling to one is not. Only the first such message is reported.
      const auto before = parse_errors(text, kind);
      for (const auto& [message, count] : parse_errors(fixed.text, kind)) {
        const auto it = before.find(message);
        if (it == before.end() || it->second < count) {
          failures.push_back("fixing adds the parse error: " + message);
          break;
        }
      }
    }
  }
  // Two failures `a` and `b` become `a; b`; with none, the string stays empty, which callers read
  // as success.
  for (const std::string& failure : failures) {
    if (!check.failure.empty()) check.failure += "; ";
    check.failure += failure;
  }
  return check;
}

} // namespace quorvel::corpus
