/*
 * Declares a factory function for each lint rule, so that code which gathers the rules depends on
 * the LintRule interface and not on the concrete classes. The functions take no arguments and
 * return a unique_ptr, which makes the caller the owner of the rule.
 */
#pragma once

#include "linter/rule.hpp"

#include <memory>

// The constructors of the rules that exist, one per rule file; the registry table points to
// them.
namespace quorvel::linter::rules {

// The signatures are alike, so one function pointer type fits them; a factory with a parameter
// would break that. A name changed here must change in its definition too, or the link fails.
std::unique_ptr<LintRule> make_abbreviation_spacing();
std::unique_ptr<LintRule> make_blank_line_in_keyval();
std::unique_ptr<LintRule> make_dash_length();
std::unique_ptr<LintRule> make_deprecated_command();
std::unique_ptr<LintRule> make_deprecated_suppression_syntax();
std::unique_ptr<LintRule> make_dollar_display_math();
std::unique_ptr<LintRule> make_ellipsis();
std::unique_ptr<LintRule> make_extra_alignment_tab();
std::unique_ptr<LintRule> make_hard_coded_reference();
std::unique_ptr<LintRule> make_indented_docstrip_guard();
std::unique_ptr<LintRule> make_inert_suppression();
std::unique_ptr<LintRule> make_invalid_macrocode_frame();
std::unique_ptr<LintRule> make_label_before_caption();
std::unique_ptr<LintRule> make_makeat_macro();
std::unique_ptr<LintRule> make_math_operator_name();
std::unique_ptr<LintRule> make_missing_nonbreaking_space();
std::unique_ptr<LintRule> make_missing_required_argument();
std::unique_ptr<LintRule> make_obsolete_environment();
std::unique_ptr<LintRule> make_primitive_command();
std::unique_ptr<LintRule> make_redundant_script_braces();
// This rule hands out a visitor that carries state through the document, whereas
// make_space_before_command gives a rule that judges one node at a time.
std::unique_ptr<LintRule> make_sectioning_level_jump();
std::unique_ptr<LintRule> make_space_before_command();
std::unique_ptr<LintRule> make_straight_quotes();
std::unique_ptr<LintRule> make_swallowed_space();
std::unique_ptr<LintRule> make_times_variable();
std::unique_ptr<LintRule> make_unclosed_math_delimiter();
std::unique_ptr<LintRule> make_verbatim_trailing_text();
// The alphabetical run ends here; the order has no effect on the compiler.
std::unique_ptr<LintRule> make_duplicate_label();
std::unique_ptr<LintRule> make_undefined_ref();
std::unique_ptr<LintRule> make_unreferenced_label();
std::unique_ptr<LintRule> make_undefined_citation();
std::unique_ptr<LintRule> make_duplicate_package();
std::unique_ptr<LintRule> make_missing_provides();
std::unique_ptr<LintRule> make_unknown_option();

} // namespace quorvel::linter::rules
