/*
 * Checks a formatter against harmless rewrites of one text. Both entry points first build the
 * variants with perturbations and format the text itself; a failure there ends the run with
 * BaseFormatError, even when there are no variants. The fixed-point path then takes each variant
 * through format, parse and a second format, and hands back the first failure. The strict path
 * compares each variant's output with the one baseline and collects the differences. The format
 * function is passed in, so a result depends on it giving the same output for the same input.
 */
#include "latex/perturb/oracles.hpp"

#include "latex/perturb/fingerprint.hpp"
#include "latex/perturb/perturbations.hpp"

#include <fmt/format.h>

namespace quorvel::formatter::perturb {

namespace {

Divergence diverged(const Perturbation& variant, std::string message, std::string left,
                    std::string right = {}) {
  return Divergence{variant.name, variant.text, std::move(message), std::move(left),
                    std::move(right)};
}

// The fixed-point checks of one variant; nothing when it passes.
std::optional<Divergence> check_variant(const Perturbation& variant, bool at_letter, bool dtx,
                                        const FormatFunction& format) {
  auto once = format(variant.text);
  // There is no output yet, so the divergence carries just the variant and the error text.
  if (!once) {
    return diverged(variant, fmt::format("perturbed input failed to format: {}", once.error()), {});
  }
  const std::string& y = *once;
  const parser::ParseOutput parsed = parse_plain(y, at_letter, dtx);
  const tree::SyntaxNode root = parsed.syntax();
  // The expected content is read from the variant with a line break added, under the same
  // at_letter and dtx as the output, so a difference cannot come from the parse settings.
  const parser::ParseOutput source = parse_plain(variant.text + "\n", at_letter, dtx);
  // Content is compared before the parse errors are looked at, so an output that fails on both
  // counts is reported as changed content.
  if (non_trivia_content(root) != non_trivia_content(source.syntax())) {
    return diverged(variant, "format changed non-trivia content", y);
  }
  if (!parsed.errors.empty()) {
    return diverged(variant, "formatted output does not parse without diagnostics", y);
  }
  if (root.text() != y) {
    return diverged(variant, "formatted output does not round-trip losslessly", y);
  }
  auto twice = format(y);
  if (!twice) {
    return diverged(variant, fmt::format("formatted output failed to re-format: {}", twice.error()),
                    y);
  }
  // The one failure that fills both sides: left is the first pass, right the second.
  if (*twice != y) return diverged(variant, "did not reach a fixed point", y, std::move(*twice));
  return std::nullopt;
}

} // namespace

FixedPointOutcome check_fixed_point(std::string_view text, bool at_letter, bool dtx,
                                    std::size_t limit, const FormatFunction& format) {
  const PerturbationSet variants = perturbations(text, at_letter, dtx, limit);
  if (auto base = format(text); !base) return BaseFormatError{std::move(base.error())};
  for (const Perturbation& variant : variants) {
    if (auto divergence = check_variant(variant, at_letter, dtx, format)) return *divergence;
  }
  return Passed{};
}

StrictOutcome check_strict(std::string_view text, bool at_letter, bool dtx, std::size_t limit,
                           const FormatFunction& format) {
  const PerturbationSet variants = perturbations(text, at_letter, dtx, limit);
  auto baseline = format(text);
  if (!baseline) return BaseFormatError{std::move(baseline.error())};
  StrictReport report;
  for (const Perturbation& variant : variants) {
    auto formatted = format(variant.text);
    // A failed variant does not end the survey: its error text takes the place of the output, is
    // counted, and is compared like the rest.
    std::string output =
        formatted ? std::move(*formatted) : fmt::format("<format error: {}>", formatted.error());
    ++report.checked;
    if (output != *baseline) {
      report.divergences.push_back({variant.name, variant.text, *baseline, std::move(output)});
    }
  }
  return report;
}

// The result points into the caller's span and lives no longer than its elements. With
// "all-newlines-to-spaces" before "flip@12-nl-to-space", the second is returned.
const StrictDivergence* reported_divergence(std::span<const StrictDivergence> divergences) {
  for (const StrictDivergence& divergence : divergences) {
    if (divergence.name.starts_with("flip@")) return &divergence;
  }
  return divergences.empty() ? nullptr : &divergences.front();
}

} // namespace quorvel::formatter::perturb
