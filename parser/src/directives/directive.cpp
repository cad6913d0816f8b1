/*
 * Recognises a directive in the text of one comment and splits it into family, verb and optional
 * rule selector. The text is stripped of its percent signs and outer white space, then matched
 * against the known names in a fixed order. Text that fits no form gives an empty result, which
 * callers treat as an ordinary comment. Retired forms are mapped onto the lint family and flagged,
 * so that their written name can be found again.
 */
#include "directives/directive.hpp"

#include "unicode/properties.hpp"
#include "unicode/utf8.hpp"

namespace quorvel::directives {

namespace {

// The first token of an already trimmed text: up to white space or `:`.
std::string_view first_token(std::string_view trimmed) {
  // Steps by whole code points, so white space outside ASCII also ends the token and no character
  // is cut. Text that starts with `:` gives an empty token.
  std::size_t pos = 0;
  while (pos < trimmed.size()) {
    const unicode::Decoded d = unicode::decode_at(trimmed, pos);
    if (d.code_point == ':' || unicode::is_white_space(d.code_point)) break;
    pos += d.length;
  }
  return trimmed.substr(0, pos);
}

std::optional<DirectiveVerb> verb_of(std::string_view word) {
  if (word == "skip") return DirectiveVerb::Skip;
  if (word == "off") return DirectiveVerb::Off;
  if (word == "on") return DirectiveVerb::On;
  if (word == "skip-file") return DirectiveVerb::SkipFile;
  return std::nullopt;
}

// The part after a family name: a tab or space, the verb, and for the lint family a selector.
std::optional<Directive> parse_after_family(DirectiveFamily family, std::string_view rest) {
  // The separator keeps a longer word that merely begins with a family name from being read as a
  // directive.
  if (rest.empty() || (rest.front() != ' ' && rest.front() != '\t')) return std::nullopt;
  const std::string_view trimmed = unicode::trim_white_space(rest);
  const std::string_view verb_word = first_token(trimmed);
  const std::optional<DirectiveVerb> verb = verb_of(verb_word);
  if (!verb) return std::nullopt;
  Directive d;
  d.family = family;
  d.verb = *verb;
  // For `off R1: reason` the verb is `off` and the selector `R1`. For `off: reason` the rest
  // starts with `:`, so there is no selector and the directive covers every rule. Other families
  // ignore what follows the verb.
  if (family == DirectiveFamily::Lint) d.rules = rule_token(trimmed.substr(verb_word.size()));
  return d;
}

} // namespace

std::optional<std::string> rule_token(std::string_view text) {
  const std::string_view token = first_token(unicode::trim_white_space(text));
  if (token.empty()) return std::nullopt;
  return std::string(token);
}

std::optional<Directive> parse_comment(std::string_view comment) {
  // A comment of percent signs alone has no such position, and `substr` would throw on it, so it
  // is read as empty text.
  const std::size_t percents = comment.find_first_not_of('%');
  const std::string_view t = unicode::trim_white_space(
      percents == std::string_view::npos ? std::string_view() : comment.substr(percents));

  // The first matching name decides, and a failure after it does not try the later ones. A name
  // that begins with another must therefore be tested before it.
  if (t.starts_with(kIgnoreFileName)) {
    Directive d;
    d.retired = true;
    d.family = DirectiveFamily::Lint;
    d.verb = DirectiveVerb::SkipFile;
    // Here the rule is optional; without one, the whole file is skipped for every rule.
    d.rules = rule_token(t.substr(kIgnoreFileName.size()));
    return d;
  }
  if (t.starts_with(kIgnoreName)) {
    // No separator is needed after the prefix, but a rule is.
    std::optional<std::string> rules = rule_token(t.substr(kIgnoreName.size()));
    if (!rules) return std::nullopt;
    Directive d;
    d.retired = true;
    d.family = DirectiveFamily::Lint;
    d.verb = DirectiveVerb::Skip;
    d.rules = std::move(rules);
    return d;
  }
  if (t.starts_with(kFormatName)) {
    return parse_after_family(DirectiveFamily::Format, t.substr(kFormatName.size()));
  }
  if (t.starts_with(kLintName)) {
    return parse_after_family(DirectiveFamily::Lint, t.substr(kLintName.size()));
  }
  if (t.starts_with(kBareName)) {
    return parse_after_family(DirectiveFamily::Bare, t.substr(kBareName.size()));
  }
  return std::nullopt;
}

// Must return the same name that `parse_comment` matched, because the collector searches the
// comment for it to locate the name's range.
std::string_view directive_name(const Directive& directive) {
  if (directive.retired) {
    return directive.verb == DirectiveVerb::SkipFile ? kIgnoreFileName : kIgnoreName;
  }
  switch (directive.family) {
  case DirectiveFamily::Format:
    return kFormatName;
  case DirectiveFamily::Lint:
    return kLintName;
  case DirectiveFamily::Bare:
    return kBareName;
  }
  return kBareName;
}

} // namespace quorvel::directives
