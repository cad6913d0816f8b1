#pragma once

#include "lsp/signature_lookup.hpp"
#include "semantic/signature.hpp"

#include <optional>
#include <span>
#include <string>
#include <string_view>

// The Markdown documentation of commands and environments that hover and completion resolve
// show, and the parts of it that signature help shows as plain text.
namespace quorvel::lsp {

// Where a signature comes from, in words: "command", "user-defined command", "command defined by
// package `amsmath`" (likewise with "environment" as `kind_word`).
std::string origin_text(const SignatureOrigin& origin, std::string_view kind_word);

// "1 required, 2 optional arguments", "1 optional argument"; nothing for no arguments.
std::optional<std::string> argument_summary(std::span<const semantic::ArgSpec> args);

// The shapes of the arguments in order: "{}" for a required argument, "[]" for an optional one.
std::string argument_shapes(std::span<const semantic::ArgSpec> args);

// A fenced usage line (`\name{}[]`) and a line of details: origin, sectioning level, verbatim
// argument, argument summary.
std::string command_markdown(std::string_view name, const semantic::CommandSignature& signature,
                             const SignatureOrigin& origin);

// A fenced usage line (`\begin{name}{} … \end{name}`) and a line of details: origin, outline
// kind, math, alignment, list, verbatim or code body, argument summary.
std::string environment_markdown(std::string_view name,
                                 const semantic::EnvironmentSignature& signature,
                                 const SignatureOrigin& origin);

} // namespace quorvel::lsp
