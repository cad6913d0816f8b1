#pragma once

#include "declarations/parse_declarations.hpp"
#include "parser/parse.hpp"
#include "semantic/define/scan_signatures.hpp"
#include "semantic/signature.hpp"

#include <string>
#include <string_view>

// Scanning real parsed text for the document's own definitions in tests.
namespace quorvel::semantic::define::testing {

inline SignatureDb scan_text(std::string_view text, bool at_letter = false) {
  const parser::ParseOutput out =
      parser::parse(text, declarations::ParseDeclarations{}, {.at_letter = at_letter});
  return scan_signatures(out.syntax());
}

// An argument list written compactly: `req` (required brace), `opt` (optional bracket), and
// the rarer `req[]` (required bracket) and `opt{}` (optional brace), joined by spaces. Any
// other field that differs from the plain value is shown too.
inline std::string render_args(const ArgList& args) {
  std::string out;
  for (const ArgSpec& a : args) {
    if (!out.empty()) out += ' ';
    out += a.required ? "req" : "opt";
    if (a.required && a.kind == ArgKind::Opt) out += "[]";
    if (!a.required && a.kind == ArgKind::Req) out += "{}";
    if (a.verbatim) out += "/verbatim";
    if (a.domain != ArgDomain::Unknown || a.content != ContentKind::Opaque) out += "/typed";
  }
  return out;
}

// "-" when the database has no command of the name, else its arguments, with " +verbatim"
// when it reads verbatim text.
inline std::string command_shape(const SignatureDb& db, std::string_view name) {
  const CommandSignature* sig = db.command(name);
  if (sig == nullptr) return "-";
  std::string out = render_args(sig->args);
  if (sig->verbatim) out += " +verbatim";
  return out;
}

inline std::string environment_shape(const SignatureDb& db, std::string_view name) {
  const EnvironmentSignature* sig = db.environment(name);
  if (sig == nullptr) return "-";
  std::string out = render_args(sig->args);
  if (sig->verbatim_body) out += " +verbatimBody";
  return out;
}

} // namespace quorvel::semantic::define::testing
