#include "incremental/format_latex.hpp"

#include "config/error_position.hpp"
#include "incremental/package_parse.hpp"
#include "incremental/parse_latex.hpp"
#include "incremental/unread_tail.hpp"
#include "project/include_scan.hpp"
#include "project/includer_scan.hpp"
#include "semantic/define/scan_signatures.hpp"

#include <optional>
#include <string>
#include <utility>

namespace quorvel::incremental {

namespace {

using formatter::core::FormatError;

#if defined(__SANITIZE_ADDRESS__)
#define QUORVEL_TREES_FREED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(leak_sanitizer)
#define QUORVEL_TREES_FREED 1
#endif
#endif

// Holds one more reference to the tree when it is to outlive its last user, so that dropping
// the others frees nothing.
void keep_tree(const parser::ParseOutput& output, TreeAfterFormat after) {
#if !defined(QUORVEL_TREES_FREED)
  if (after == TreeAfterFormat::KeptToExit && output.green) output.green->retain();
#else
  (void)output;
  (void)after;
#endif
}

// The refusal of a text whose parse has errors, and where the text that TeX never reads starts
// when every error lies there.
struct Refusal {
  FormatError error;
  std::optional<std::size_t> unread_tail;
  SplitDocument split;
};

std::optional<Refusal> parse_errors(std::string_view text, const parser::ParseOutput& output,
                                    parser::ParseFlags flags) {
  if (output.errors.empty()) return std::nullopt;
  const parser::ParseError& first = output.errors.front();
  const config::LineColumn at = config::line_column_at(text, first.start);
  // A documented source goes on after its driver's `\end{document}`.
  const std::optional<std::size_t> tail = flags.dtx ? std::nullopt : unread_tail_start(output);
  return Refusal{FormatError::parse_errors(output.errors.size(),
                                           FormatError::ParseErrors::First{
                                               at.line, at.column, std::string(first.message)}),
                 tail,
                 // Packages and classes make no document of their own.
                 flags.dtx || flags.at_letter ? SplitDocument{} : split_document(text, output)};
}

// A document split over files (see SplitDocument): the part before an `\end{document}` that
// another file opens is formatted and the rest kept as written; a text whose
// `\begin{document}` another file closes is formatted with an `\end{document}` after it, which
// is taken off again. The refusal stands when that part does not format, or the layout does not
// end with the `\end{document}` added.
template <typename FormatText>
formatter::core::FormatResult format_split_document(std::string_view text, Refusal refusal,
                                                    FormatText& format_text) {
  constexpr std::string_view kEnd = "\\end{document}\n";
  if (refusal.split.begun_elsewhere) {
    const std::size_t start = *refusal.split.begun_elsewhere;
    if (start == 0) return std::string(text); // nothing before it to format
    formatter::core::FormatResult head = format_text(text.substr(0, start));
    if (!head) return tl::unexpected(std::move(refusal.error));
    head->append(text.substr(start));
    return head;
  }
  // A text that ends with `\end{document}` already has been closed once (or another error
  // hides the end): it is not closed again.
  const std::size_t last = text.find_last_not_of("\r\n");
  if (last == std::string_view::npos || text.substr(0, last + 1).ends_with("\\end{document}")) {
    return tl::unexpected(std::move(refusal.error));
  }
  std::string closed(text);
  if (!closed.empty() && closed.back() != '\n' && closed.back() != '\r') closed.push_back('\n');
  closed.append(kEnd);
  formatter::core::FormatResult whole = format_text(closed);
  if (!whole) return tl::unexpected(std::move(refusal.error));
  std::string& formatted = *whole;
  const bool crlf = std::string_view(formatted).ends_with("\\end{document}\r\n");
  const std::size_t added = kEnd.size() + (crlf ? 1 : 0);
  if (formatted.size() < added ||
      !(formatted.size() == added || formatted[formatted.size() - added - 1] == '\n') ||
      !(std::string_view(formatted).ends_with(kEnd) || crlf)) {
    return tl::unexpected(std::move(refusal.error));
  }
  formatted.resize(formatted.size() - added);
  return whole;
}

// A document whose only parse errors lie after its `\end{document}`, in text that TeX never
// reads: the document up to there is formatted, and the rest is kept as written. The refusal
// stands when the part before does not format or its layout does not end with
// `\end{document}`.
template <typename FormatHead>
formatter::core::FormatResult keep_unread_tail(std::string_view text, Refusal refusal,
                                               FormatHead&& format_head) {
  if (refusal.split.begun_elsewhere || refusal.split.ended_elsewhere) {
    return format_split_document(text, std::move(refusal), format_head);
  }
  if (!refusal.unread_tail || *refusal.unread_tail >= text.size()) {
    return tl::unexpected(std::move(refusal.error));
  }
  const std::size_t tail = *refusal.unread_tail;
  formatter::core::FormatResult head = format_head(text.substr(0, tail));
  if (!head) return tl::unexpected(std::move(refusal.error));
  std::string& formatted = *head;
  if (!formatted.empty() && formatted.back() == '\n') formatted.pop_back();
  if (!formatted.empty() && formatted.back() == '\r') formatted.pop_back();
  constexpr std::string_view kEnd = "\\end{document}";
  if (!std::string_view(formatted).ends_with(kEnd)) return tl::unexpected(std::move(refusal.error));
  formatted.append(text.substr(tail));
  return head;
}

// A text without a final line break is read with one: TeX reads both the same, and the
// formatted text, which ends in a line break, must read as the text it was made from.
std::string_view completed_text(std::string_view text, std::string& storage) {
  if (!formatter::core::lacks_final_line_break(text)) return text;
  storage.reserve(text.size() + 1);
  storage.append(text).push_back('\n');
  return storage;
}

// A text parsed for formatting, or the refusal that its parse errors make.
tl::expected<ParsedLatex, Refusal>
parse_for_format(std::string_view text, parser::ParseFlags flags,
                 const declarations::ResolvedDeclarations& configured,
                 semantic::define::TextFacts& facts) {
  ParsedLatex parsed = parse_latex(text, flags, configured, &facts);
  if (auto refused = parse_errors(text, parsed.output, flags)) {
    return tl::unexpected(std::move(*refused));
  }
  return parsed;
}

// A text parsed for formatting, with the signatures of its own definitions.
struct ScannedLatex {
  ParsedLatex parsed;
  semantic::SignatureDb own;
};

// The parse and the scan of the tree's own definitions, over the text it was parsed from rather
// than over a copy that the driver would rebuild from the tree. Both read the text's definition
// sites and source index once; these are freed on return, so that a large text's index is not
// held through the formatting, where its memory peaks.
tl::expected<ScannedLatex, Refusal>
scan_for_format(std::string_view text, parser::ParseFlags flags,
                const declarations::ResolvedDeclarations& configured) {
  semantic::define::TextFacts facts(text, 0);
  auto parsed = parse_for_format(text, flags, configured, facts);
  if (!parsed) return tl::unexpected(std::move(parsed.error()));
  semantic::SignatureDb own = semantic::define::scan_signatures(parsed->output.syntax(), facts);
  return ScannedLatex{std::move(*parsed), std::move(own)};
}

// A file's text parsed for formatting, with the signatures of its own definitions and
// everything the formatter knows: the definitions of the packages it loads from its directory,
// its own and the configured declarations.
struct ScannedDocument {
  ParsedLatex parsed;
  semantic::SignatureDb own;
  semantic::SignatureDb known;
};

// As `scan_for_format`, with the scans of the packages the document loads from its directory
// and, for a file that another document includes, of what that document defines; the text's
// definition sites and source index, which the parse and the scans of its trees share, are
// freed on return as well.
tl::expected<ScannedDocument, Refusal>
scan_document_for_format(std::string_view text, const std::filesystem::path& path,
                         parser::ParseFlags flags,
                         const declarations::ResolvedDeclarations& configured,
                         project::includer_scan::IncluderIndex& includers) {
  semantic::define::TextFacts facts(text, 0);
  ParsedLatex parsed = parse_latex(text, flags, configured, &facts);
  semantic::SignatureDb own;
  semantic::SignatureDb packages;
  {
    // The cursor is let go before a second parse replaces the tree, which is then freed.
    const tree::SyntaxNode root = parsed.output.syntax();
    own = semantic::define::scan_signatures(root, facts);
    packages = project::includer_scan::definitions_around(root, text, path.native(), own,
                                                          configured, includers);
  }
  // What the packages declare may change how the document reads (the body of a verbatim
  // environment that a package defines is not prose): then the text is parsed again with it.
  // Only the parse that the formatter would use must be clean: a code listing that reads as
  // unbalanced LaTeX does not refuse the file once its environment is known to be verbatim.
  std::optional<ParsedLatex> again =
      reparse_with_packages(text, flags, parsed, packages, own, configured);
  if (again) {
    own = semantic::define::scan_signatures(again->output.syntax(), facts);
    parsed = std::move(*again);
  }
  if (auto refused = parse_errors(text, parsed.output, flags)) {
    return tl::unexpected(std::move(*refused));
  }
  semantic::SignatureDb known = project::include_scan::combine(packages, own, configured);
  return ScannedDocument{std::move(parsed), std::move(own), std::move(known)};
}

} // namespace

formatter::core::FormatResult
format_latex_document(std::string_view text, const std::filesystem::path& path,
                      const formatter::LayoutOptions& layout, parser::ParseFlags flags,
                      const formatter::core::ProseOptions& prose,
                      const declarations::ResolvedDeclarations& configured,
                      project::includer_scan::IncluderIndex& includers, TreeAfterFormat after) {
  std::string completed;
  text = completed_text(text, completed);
  auto scanned = scan_document_for_format(text, path, flags, configured, includers);
  if (!scanned) {
    return keep_unread_tail(text, std::move(scanned.error()), [&](std::string_view head) {
      return format_latex_document(head, path, layout, flags, prose, configured, includers, after);
    });
  }
  keep_tree(scanned->parsed.output, after);
  // `own` holds the definitions of this tree: the driver need not scan it again.
  return formatter::core::format(scanned->parsed.output.syntax(), layout, scanned->known, prose,
                                 flags.dtx, &scanned->own);
}

formatter::core::FormatResult
format_latex_for_lsp(std::string_view text, const formatter::LayoutOptions& layout,
                     parser::ParseFlags flags, const formatter::core::ProseOptions& prose,
                     const declarations::ResolvedDeclarations& configured, TreeAfterFormat after) {
  std::string completed;
  text = completed_text(text, completed);
  auto scanned = scan_for_format(text, flags, configured);
  if (!scanned) {
    return keep_unread_tail(text, std::move(scanned.error()), [&](std::string_view head) {
      return format_latex_for_lsp(head, layout, flags, prose, configured, after);
    });
  }
  keep_tree(scanned->parsed.output, after);
  return formatter::core::format(scanned->parsed.output.syntax(), layout,
                                 formatter::core::empty_declarations(configured), prose, flags.dtx,
                                 &scanned->own);
}

} // namespace quorvel::incremental
