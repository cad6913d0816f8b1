#pragma once

#include "database/database.hpp"
#include "lsp/messages.hpp"
#include "lsp/request.hpp"
#include "semantic/signature.hpp"
#include "text/position.hpp"
#include "tree/cursor.hpp"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// textDocument/signatureHelp: while the cursor stands in an argument of a command or of a
// `\begin`, the signature of that command or environment with the current argument marked.
namespace quorvel::lsp {

// The one signature shown: a label such as `\section[#1]{#2}`, a line saying where it comes
// from and how many arguments it has, the start and end of each argument's piece of the label
// (in the position encoding's units), and the index of the current argument.
struct SignatureHelp {
  struct Parameter {
    std::uint32_t start = 0;
    std::uint32_t end = 0;
    friend bool operator==(const Parameter&, const Parameter&) = default;
  };
  std::string label;
  std::string documentation;
  std::vector<Parameter> parameters;
  std::uint32_t active_parameter = 0;
};
void to_json(Json& json, const SignatureHelp& help);

// The answer of textDocument/signatureHelp (`params` a SignatureHelpParams): a SignatureHelp,
// or null when the cursor is in no argument of a known signature.
Json signature_help(const incremental::Snapshot& snapshot, const DocumentRequest& request,
                    const Json& params);

// The help at a byte offset of the open document: with the database's tree and signatures in
// scope when its text is the open text, else with a parse of the open text and its own
// definitions.
std::optional<SignatureHelp> signature_help_at(const incremental::Snapshot& snapshot,
                                               const DocumentRequest& request, std::size_t offset);

// The help at a byte offset of a tree, with the signatures in scope (the built-in data and the
// catalogue of known names are consulted after them).
std::optional<SignatureHelp> signature_at(const tree::SyntaxNode& root,
                                          const semantic::SignatureDb& signatures,
                                          std::size_t offset, text::PositionEncoding encoding);

} // namespace quorvel::lsp
