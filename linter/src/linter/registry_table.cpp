/*
 * Holds the constant table that defines the LaTeX rules, one row per rule with its factory. Rows
 * do not own their kinds: each holds a span over one of the small arrays declared ahead of the
 * table, and several rows may share an array. Everything here has static storage, so the spans,
 * the ids and references to rows stay valid for the whole run. Row order is registry order, which
 * callers turn into rule positions, so moving a row moves its rule in every list built from the
 * table.
 */
#include "linter/registry_table.hpp"

#include "linter/rules/rule_factories.hpp"

#include <array>

namespace quorvel::linter::rules {

namespace {

using K = syntax::SyntaxKind;
// One-letter severities keep each row on a single line. Three rows use `E`, one uses `H`, the
// others `W`.
constexpr auto W = Severity::Warning;
constexpr auto E = Severity::Error;
constexpr auto H = Severity::Hint;
// Hook and kinds go together in the table: every `kNode` row names a non-empty kind array, and
// every `kDocument` or `kVisitor` row names `kNone`. A new row should keep this pairing.
constexpr auto kNode = Hook::Node;
constexpr auto kDocument = Hook::Document;
constexpr auto kVisitor = Hook::Visitor;

// The element type and the zero are spelled out because nothing can be deduced from an empty
// initializer. It converts to an empty span.
constexpr std::array<K, 0> kNone{};
// Element type and length are deduced, here one `K`. These arrays must stay at namespace scope: a
// span only points at its elements, so a row built over a temporary array would dangle.
constexpr std::array kCommand{K::COMMAND};
constexpr std::array kEnvironment{K::ENVIRONMENT};
constexpr std::array kWord{K::WORD};
constexpr std::array kComment{K::COMMENT};
constexpr std::array kDisplayMath{K::DISPLAY_MATH};
// A rule that wants several kinds gets one array with all of them, and the span takes its length
// from the array type, here 2. `makeat-macro` is the row that uses it.
constexpr std::array kCommandOrSymbol{K::COMMAND, K::CONTROL_SYMBOL};
constexpr std::array kScripts{K::SUBSCRIPT, K::SUPERSCRIPT};
constexpr std::array kMathOpeners{K::DOLLAR, K::CONTROL_SYMBOL, K::COMMAND};

// The example file name for all but three rows: two name a `.dtx` file and one a `.sty` file
// instead.
constexpr std::string_view kTex = "example.tex";

// clang-format off
const std::array<RegistryEntry, 34> kTable{{
    {"abbreviation-spacing",          W, true,  kVisitor,  kNone,            kTex,          true,  &make_abbreviation_spacing},
    {"blank-line-in-keyval",          E, true,  kNode,     kCommand,         kTex,          true,  &make_blank_line_in_keyval},
    {"duplicate-label",               W, true,  kDocument, kNone,            kTex,          false, &make_duplicate_label},
    {"deprecated-command",            W, true,  kNode,     kCommand,         kTex,          true,  &make_deprecated_command},
    {"deprecated-suppression-syntax", W, true,  kDocument, kNone,            kTex,          true,  &make_deprecated_suppression_syntax},
    {"missing-nonbreaking-space",     W, true,  kNode,     kCommand,         kTex,          true,  &make_missing_nonbreaking_space},
    {"obsolete-environment",          W, true,  kNode,     kEnvironment,     kTex,          true,  &make_obsolete_environment},
    {"primitive-command",             W, true,  kNode,     kCommand,         kTex,          true,  &make_primitive_command},
    {"dollar-display-math",           W, true,  kNode,     kDisplayMath,     kTex,          true,  &make_dollar_display_math},
    {"ellipsis",                      W, true,  kNode,     kWord,            kTex,          true,  &make_ellipsis},
    {"extra-alignment-tab",           E, true,  kNode,     kEnvironment,     kTex,          false, &make_extra_alignment_tab},
    {"hard-coded-reference",          W, true,  kNode,     kWord,            kTex,          false, &make_hard_coded_reference},
    {"indented-docstrip-guard",       W, true,  kNode,     kComment,         "example.dtx", false, &make_indented_docstrip_guard},
    {"inert-suppression",             W, true,  kDocument, kNone,            kTex,          false, &make_inert_suppression},
    {"invalid-macrocode-frame",       E, true,  kNode,     kEnvironment,     "example.dtx", true,  &make_invalid_macrocode_frame},
    {"straight-quotes",               W, true,  kVisitor,  kNone,            kTex,          true,  &make_straight_quotes},
    {"swallowed-space",               W, true,  kNode,     kCommand,         kTex,          true,  &make_swallowed_space},
    {"space-before-command",          W, true,  kNode,     kCommand,         kTex,          true,  &make_space_before_command},
    {"dash-length",                   W, false, kNode,     kWord,            kTex,          true,  &make_dash_length},
    {"times-variable",                W, true,  kNode,     kWord,            kTex,          true,  &make_times_variable},
    {"math-operator-name",            W, true,  kNode,     kWord,            kTex,          true,  &make_math_operator_name},
    {"makeat-macro",                  W, true,  kNode,     kCommandOrSymbol, kTex,          false, &make_makeat_macro},
    {"sectioning-level-jump",         W, true,  kVisitor,  kNone,            kTex,          false, &make_sectioning_level_jump},
    {"missing-required-argument",     W, true,  kVisitor,  kNone,            kTex,          false, &make_missing_required_argument},
    {"undefined-ref",                 W, true,  kDocument, kNone,            kTex,          false, &make_undefined_ref},
    {"undefined-citation",            W, true,  kDocument, kNone,            kTex,          false, &make_undefined_citation},
    {"unreferenced-label",            W, true,  kDocument, kNone,            kTex,          false, &make_unreferenced_label},
    {"verbatim-trailing-text",        W, true,  kNode,     kEnvironment,     kTex,          false, &make_verbatim_trailing_text},
    {"duplicate-package",             W, true,  kDocument, kNone,            kTex,          false, &make_duplicate_package},
    {"missing-provides",              W, true,  kDocument, kNone,            "example.sty", false, &make_missing_provides},
    {"unknown-option",                W, true,  kNode,     kCommand,         kTex,          false, &make_unknown_option},
    {"redundant-script-braces",       H, true,  kNode,     kScripts,         kTex,          true,  &make_redundant_script_braces},
    {"unclosed-math-delimiter",       W, true,  kNode,     kMathOpeners,     kTex,          false, &make_unclosed_math_delimiter},
    {"label-before-caption",          W, true,  kNode,     kEnvironment,     kTex,          true,  &make_label_before_caption},
}};
// clang-format on

} // namespace

std::span<const RegistryEntry> registry_table() {
  return kTable;
}

} // namespace quorvel::linter::rules
