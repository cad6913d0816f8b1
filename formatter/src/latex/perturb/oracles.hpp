#pragma once

// Two oracles over the variants of a text (perturbations.hpp). The fixed-point oracle asks
// that each variant formats to text that keeps the content, parses cleanly, round-trips, and
// does not change when formatted again. The strict oracle asks that each variant formats to
// exactly the formatted text itself; it fails wherever the layout keeps an authored break, so
// it is a survey, not a gate.

#include <cstddef>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <tl/expected.hpp>
#include <variant>
#include <vector>

namespace quorvel::formatter::perturb {

// Formats a whole text: the formatted text, or the error's text.
using FormatFunction = std::function<tl::expected<std::string, std::string>(std::string_view)>;

// The text itself does not format: the error's text.
struct BaseFormatError {
  std::string message;
  friend bool operator==(const BaseFormatError&, const BaseFormatError&) = default;
};

// The first variant that broke the fixed-point oracle.
struct Divergence {
  std::string name;  // the variant's name
  std::string input; // the variant's text
  std::string message;
  std::string left;  // empty when not used
  std::string right; // empty when not used
  friend bool operator==(const Divergence&, const Divergence&) = default;
};

struct Passed {
  friend bool operator==(const Passed&, const Passed&) = default;
};

using FixedPointOutcome = std::variant<Passed, Divergence, BaseFormatError>;

// One variant that formatted differently from the text itself.
struct StrictDivergence {
  std::string name;
  std::string input;    // the variant's text
  std::string baseline; // the formatted text
  std::string output;   // the formatted variant, or "<format error: {}>"
  friend bool operator==(const StrictDivergence&, const StrictDivergence&) = default;
};

struct StrictReport {
  std::vector<StrictDivergence> divergences; // in the order of the variants
  std::size_t checked = 0;                   // variants formatted
};

using StrictOutcome = std::variant<StrictReport, BaseFormatError>;

// Runs the fixed-point oracle over at most `limit` single flips (and the two all-at-once
// variants); stops at the first variant that fails.
FixedPointOutcome check_fixed_point(std::string_view text, bool at_letter, bool dtx,
                                    std::size_t limit, const FormatFunction& format);

// Runs the strict oracle over the same variants; never stops early.
StrictOutcome check_strict(std::string_view text, bool at_letter, bool dtx, std::size_t limit,
                           const FormatFunction& format);

// The divergence worth showing: the first single flip (a name that begins with "flip@"), else
// the first one; nothing for none.
const StrictDivergence* reported_divergence(std::span<const StrictDivergence> divergences);

} // namespace quorvel::formatter::perturb
