/*
 * Finds the argument group around a byte offset, looks up the signature of the command or `\begin`
 * that owns it, and matches the owner's groups against that signature to learn which argument is
 * current. `signature_help` converts the client's position, `signature_help_at` chooses a tree and
 * signatures that fit the open text, and `signature_at` does the search on whichever pair it is
 * given. Text offsets are bytes throughout, while the ranges inside the label are in the client's
 * encoding. When no help is found, the client gets null.
 */
#include "lsp/signature_help.hpp"

#include "document/parse_document.hpp"
#include "lsp/documentation.hpp"
#include "lsp/request_position.hpp"
#include "lsp/signature_lookup.hpp"
#include "semantic/define/scan_signatures.hpp"
#include "syntax/latex/nodes.hpp"

#include <limits>

namespace quorvel::lsp {

namespace {

using syntax::SyntaxKind;

// The argument group around the cursor and the COMMAND or BEGIN node it belongs to.
struct ArgumentAtCursor {
  tree::SyntaxNode group;
  tree::SyntaxNode owner;
};

// From the token's parent upwards, the first brace or bracket group, when the cursor lies inside
// it and it is an argument of a command or a `\begin`. A command, environment, `\begin`, `\end`,
// name group or the root reached first means the token is in no argument.
std::optional<ArgumentAtCursor> argument_around(const tree::SyntaxToken& token,
                                                tree::TextSize offset) {
  // Node kinds not listed in the switch are climbed through, so a token deep inside an argument
  // still reaches its group.
  for (const tree::SyntaxNode& ancestor : token.ancestors()) {
    const SyntaxKind kind = syntax::kind_of_node(ancestor);
    switch (kind) {
    case SyntaxKind::COMMAND:
    case SyntaxKind::ENVIRONMENT:
    case SyntaxKind::BEGIN:
    case SyntaxKind::END:
    case SyntaxKind::NAME_GROUP:
    case SyntaxKind::ROOT:
      return std::nullopt;
    case SyntaxKind::GROUP:
    case SyntaxKind::OPTIONAL: {
      const tree::TextRange range = ancestor.text_range();
      const SyntaxKind closing =
          kind == SyntaxKind::GROUP ? SyntaxKind::R_BRACE : SyntaxKind::R_BRACKET;
      const std::optional<tree::SyntaxToken> last = ancestor.last_token();
      // In `{ab}` at 0..4 the offsets 1 to 3 are inside and 4 is past the brace. In an unclosed
      // `{ab` at 0..3, offset 3 is inside too, because the argument is still being typed there.
      const bool closed = last && syntax::kind_of_token(*last) == closing;
      const bool inside =
          range.start() < offset && (closed ? offset < range.end() : offset <= range.end());
      // The climb ends at this group even when the cursor is only on its edge; the token on the
      // other side of the cursor gets its own try in `signature_at`.
      if (!inside) return std::nullopt;
      const std::optional<tree::SyntaxNode> owner = ancestor.parent();
      // A group standing on its own in the text has neither owner and is no argument.
      if (!owner || (syntax::kind_of_node(*owner) != SyntaxKind::COMMAND &&
                     syntax::kind_of_node(*owner) != SyntaxKind::BEGIN)) {
        return std::nullopt;
      }
      return ArgumentAtCursor{ancestor, *owner};
    }
    default:
      break;
    }
  }
  return std::nullopt;
}

// The index of the signature argument that the group matches, counting the owner's brace and
// bracket groups in order against the arguments; none when the group matches none.
std::optional<std::uint32_t> current_argument(const ArgumentAtCursor& argument,
                                              std::span<const semantic::ArgSpec> args) {
  // Carries the place in the signature from one group to the next. Groups before the cursor are
  // therefore matched as well, though their results are not used.
  std::size_t position = 0;
  for (const tree::SyntaxNode& child : argument.owner.children()) {
    const SyntaxKind kind = syntax::kind_of_node(child);
    if (kind != SyntaxKind::GROUP && kind != SyntaxKind::OPTIONAL) continue;
    const semantic::ArgKind wanted =
        kind == SyntaxKind::GROUP ? semantic::ArgKind::Req : semantic::ArgKind::Opt;
    const semantic::ArgSpec* matched = semantic::match_next_arg(args, position, wanted);
    if (child == argument.group) {
      if (matched == nullptr) return std::nullopt;
      // `matched` points into `args`, so the difference of the pointers is the index, counted from
      // 0.
      return static_cast<std::uint32_t>(matched - args.data());
    }
  }
  return std::nullopt;
}

// The length of a text in the units of the encoding: bytes, or UTF-16 code units.
std::uint32_t encoded_length(std::string_view text, text::PositionEncoding encoding) {
  // In UTF-16 the two bytes of `é` count as 1 and a four-byte emoji counts as 2; in UTF-8 they
  // count as 2 and 4.
  if (encoding == text::PositionEncoding::Utf8) return static_cast<std::uint32_t>(text.size());
  std::uint32_t units = 0;
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if ((byte & 0xC0) == 0x80) continue; // continuation bytes add nothing
    units += byte >= 0xF0 ? 2 : 1;       // four-byte sequences are surrogate pairs
  }
  return units;
}

// Builds label and ranges together so that they cannot drift apart. For the head `\section` with
// an optional and a required argument, the head takes 8 units, `[#1]` gets 8 to 12 and `{#2}` gets
// 12 to 16, each end exclusive.
SignatureHelp help_for(std::string head, std::string_view kind_word,
                       std::span<const semantic::ArgSpec> args, const SignatureOrigin& origin,
                       std::uint32_t active, text::PositionEncoding encoding) {
  SignatureHelp help;
  help.documentation = origin_text(origin, kind_word);
  if (auto summary = argument_summary(args)) help.documentation += " · " + *summary;
  // The head is measured before it is moved into the label. Its name may hold characters beyond
  // ASCII, so the byte count would not do.
  std::uint32_t at = encoded_length(head, encoding);
  help.label = std::move(head);
  for (std::size_t i = 0; i < args.size(); ++i) {
    const bool brace = args[i].kind == semantic::ArgKind::Req;
    const std::string piece = (brace ? "{#" : "[#") + std::to_string(i + 1) + (brace ? "}" : "]");
    help.label += piece;
    const auto length = static_cast<std::uint32_t>(piece.size()); // ASCII
    help.parameters.push_back({at, at + length});
    at += length;
  }
  help.active_parameter = active;
  return help;
}

std::optional<SignatureHelp> help_for_argument(const ArgumentAtCursor& argument,
                                               const semantic::SignatureDb& signatures,
                                               text::PositionEncoding encoding) {
  // `argument_around` yields only COMMAND and BEGIN owners, so whatever is not a command here is a
  // `\begin`.
  if (syntax::kind_of_node(argument.owner) == SyntaxKind::COMMAND) {
    const std::optional<tree::CompactString> name = syntax::Command::name(argument.owner);
    if (!name) return std::nullopt;
    const std::optional<CommandLookup> found = lookup_command(signatures, *name);
    if (!found) return std::nullopt;
    const auto args = found->signature->args.items();
    const std::optional<std::uint32_t> active = current_argument(argument, args);
    // A group that fits no argument, such as one too many, gives no help rather than marking a
    // wrong argument.
    if (!active) return std::nullopt;
    return help_for("\\" + name->str(), "command", args, found->origin, *active, encoding);
  }
  const std::optional<std::string> name = syntax::begin_end_name(argument.owner);
  if (!name) return std::nullopt;
  const std::optional<EnvironmentLookup> found = lookup_environment(signatures, *name);
  if (!found) return std::nullopt;
  const auto args = found->signature->args.items();
  const std::optional<std::uint32_t> active = current_argument(argument, args);
  if (!active) return std::nullopt;
  return help_for("\\begin{" + *name + "}", "environment", args, found->origin, *active, encoding);
}

} // namespace

void to_json(Json& json, const SignatureHelp& help) {
  Json parameters = Json::array();
  for (const SignatureHelp::Parameter& parameter : help.parameters) {
    // The label is given as a pair of offsets into the signature's label, which stays unambiguous
    // where a text could occur twice.
    parameters.push_back({{"label", {parameter.start, parameter.end}}});
  }
  // The current argument is written both in the signature and at the top level, since the protocol
  // allows either place and clients differ in which they read.
  json = Json{{"signatures", Json::array({{{"label", help.label},
                                           {"documentation", help.documentation},
                                           {"parameters", std::move(parameters)},
                                           {"activeParameter", help.active_parameter}}})},
              {"activeSignature", 0},
              {"activeParameter", help.active_parameter}};
}

std::optional<SignatureHelp> signature_at(const tree::SyntaxNode& root,
                                          const semantic::SignatureDb& signatures,
                                          std::size_t offset, text::PositionEncoding encoding) {
  // An offset beyond the range of `TextSize` is clamped, because a cast alone could wrap it to a
  // place inside the text.
  const auto at = static_cast<tree::TextSize>(
      std::min<std::size_t>(offset, std::numeric_limits<tree::TextSize>::max()));
  const auto tokens = root.token_at_offset(at);
  if (tokens.is_none()) return std::nullopt;
  // At a boundary both neighbours count, the left one first. In `\a{\b{x}}` at offset 8 the left
  // brace closes the group of `\b`, which the cursor has left, so the right brace is tried and
  // gives the argument of `\a`.
  std::vector<tree::SyntaxToken> candidates{tokens.left()};
  if (tokens.kind() == tree::SyntaxNode::TokenAtOffset::Kind::Between) {
    candidates.push_back(tokens.right());
  }
  for (const tree::SyntaxToken& token : candidates) {
    const std::optional<ArgumentAtCursor> argument = argument_around(token, at);
    if (!argument) continue;
    // The argument around the cursor decides: a failed lookup or match is no help at all.
    return help_for_argument(*argument, signatures, encoding);
  }
  return std::nullopt;
}

std::optional<SignatureHelp> signature_help_at(const incremental::Snapshot& snapshot,
                                               const DocumentRequest& request, std::size_t offset) {
  if (request.kind == discovery::FileKind::Bib) return std::nullopt; // no commands there
  const TextBuffer& buffer = *request.buffer;
  const std::string path = request.path.string();
  const incremental::SharedText stored = snapshot.text(path);
  // The stored tree may be used only when its text equals the open one, or its offsets would point
  // elsewhere. Comparing the shared pointers first spares a comparison of the contents when both
  // are the same object.
  if (stored && (stored == buffer.shared() || *stored == buffer.text())) {
    if (const auto facts = snapshot.latex(path)) {
      return signature_at(facts->root(), snapshot.scope_signatures(path), offset,
                          buffer.encoding());
    }
  }
  // Reached when the stored text is missing or differs, or when the snapshot has no LaTeX facts
  // for the path.
  const parser::ParseOutput parsed = document::parse_document(buffer.text());
  const tree::SyntaxNode root = parsed.syntax();
  // The scanned signatures are a temporary that lasts until the call returns. That is long enough,
  // as the help holds its own strings and numbers.
  return signature_at(root, semantic::define::scan_signatures(root, buffer.text()), offset,
                      buffer.encoding());
}

Json signature_help(const incremental::Snapshot& snapshot, const DocumentRequest& request,
                    const Json& params) {
  const std::size_t offset = request.buffer->offset_of(request_position(params));
  std::optional<SignatureHelp> help = signature_help_at(snapshot, request, offset);
  // Having no help is an ordinary result, so it is answered with null and not with an error.
  if (!help) return nullptr;
  return *help;
}

} // namespace quorvel::lsp
