/*
 * Builds the Markdown for a LaTeX command or environment from its signature and origin. Both
 * builders gather details in a fixed order, write a usage line from the name and argument shapes
 * inside a code fence, and append the details as one line below it.
 */
#include "lsp/documentation.hpp"

#include <fmt/format.h>
#include <string>
#include <vector>

namespace quorvel::lsp {

namespace {

constexpr std::string_view kFenceOpen = "```latex\n";
// A closing fence has to start its own line, so the usage text before it must end with a line
// break.
constexpr std::string_view kFenceClose = "```\n";

std::string join_with_dots(const std::vector<std::string>& parts) {
  std::string out;
  for (const std::string& part : parts) {
    // The separator depends on text already written, so an empty first part would not get one; the
    // builders start with the origin, which is not empty.
    if (!out.empty()) out += " · ";
    out += part;
  }
  return out;
}

} // namespace

std::string origin_text(const SignatureOrigin& origin, std::string_view kind_word) {
  switch (origin.kind) {
  case SignatureOrigin::Kind::Package:
    return fmt::format("{} defined by package `{}`", kind_word, origin.package);
  case SignatureOrigin::Kind::UserDefined:
    return fmt::format("user-defined {}", kind_word);
  // A built-in signature has no origin worth naming and ends as the bare kind word below.
  case SignatureOrigin::Kind::Builtin:
    break;
  }
  return std::string(kind_word);
}

std::optional<std::string> argument_summary(std::span<const semantic::ArgSpec> args) {
  if (args.empty()) return std::nullopt;
  std::size_t required = 0;
  for (const semantic::ArgSpec& arg : args) {
    if (arg.required) ++required;
  }
  const std::size_t optional = args.size() - required;
  std::string counts;
  if (required > 0) counts = fmt::format("{} required", required);
  if (optional > 0) {
    if (!counts.empty()) counts += ", ";
    counts += fmt::format("{} optional", optional);
  }
  // The plural follows the total, so one argument of each sort reads "1 required, 1 optional
  // arguments".
  return fmt::format("{} argument{}", counts, args.size() == 1 ? "" : "s");
}

std::string argument_shapes(std::span<const semantic::ArgSpec> args) {
  std::string out;
  for (const semantic::ArgSpec& arg : args)
    out += arg.required ? "{}" : "[]";
  return out;
}

std::string command_markdown(std::string_view name, const semantic::CommandSignature& signature,
                             const SignatureOrigin& origin) {
  std::vector<std::string> details{origin_text(origin, "command")};
  // This tests whether a level is present, not its value, so level 0 is shown too.
  if (signature.sectioning)
    details.push_back(fmt::format("sectioning level {}", *signature.sectioning));
  if (signature.verbatim) details.emplace_back("verbatim argument");
  if (auto summary = argument_summary(signature.args.items())) details.push_back(*summary);

  std::string out(kFenceOpen);
  out += '\\';
  out += name;
  out += argument_shapes(signature.args.items());
  out += '\n';
  out += kFenceClose;
  out += join_with_dots(details);
  return out;
}

std::string environment_markdown(std::string_view name,
                                 const semantic::EnvironmentSignature& signature,
                                 const SignatureOrigin& origin) {
  std::vector<std::string> details{origin_text(origin, "environment")};
  if (signature.outline) {
    // An outline kind without a case here adds no detail.
    switch (*signature.outline) {
    case semantic::OutlineKind::Float:
      details.emplace_back("float");
      break;
    case semantic::OutlineKind::Theorem:
      details.emplace_back("theorem-like");
      break;
    case semantic::OutlineKind::Frame:
      details.emplace_back("Beamer frame");
      break;
    }
  }
  if (signature.math) details.emplace_back("math");
  if (signature.align) details.emplace_back("alignment");
  if (signature.list) details.emplace_back("list");
  // The verbatim body wins: an environment with both flags set is not also described as code.
  if (signature.verbatim_body) {
    details.emplace_back("verbatim body");
  } else if (signature.code) {
    details.emplace_back("code body");
  }
  if (auto summary = argument_summary(signature.args.items())) details.push_back(*summary);

  std::string out(kFenceOpen);
  // Doubled braces stand for literal ones in the format string: `figure` with one optional
  // argument gives `\begin{figure}[] … \end{figure}`.
  out += fmt::format("\\begin{{{}}}{} … \\end{{{}}}\n", name,
                     argument_shapes(signature.args.items()), name);
  out += kFenceClose;
  out += join_with_dots(details);
  return out;
}

} // namespace quorvel::lsp
