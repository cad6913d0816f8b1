#include "layout/line_ending.hpp"

namespace quorvel::formatter::core {

ResolvedLineEnding detect_line_ending(std::string_view text) {
  const std::size_t lf = text.find('\n');
  if (lf != std::string_view::npos && lf > 0 && text[lf - 1] == '\r') {
    return ResolvedLineEnding::Crlf;
  }
  return ResolvedLineEnding::Lf;
}

std::optional<ResolvedLineEnding> fixed_line_ending(LineEnding line_ending) {
  switch (line_ending) {
  case LineEnding::Crlf:
    return ResolvedLineEnding::Crlf;
  case LineEnding::Auto:
    return std::nullopt;
  case LineEnding::Lf:
  case LineEnding::Native:
    break;
  }
  return ResolvedLineEnding::Lf;
}

ResolvedLineEnding resolve_line_ending(std::string_view text, LineEnding line_ending) {
  if (const std::optional<ResolvedLineEnding> fixed = fixed_line_ending(line_ending)) return *fixed;
  return detect_line_ending(text);
}

void apply_line_ending(std::string& text, ResolvedLineEnding mode) {
  const bool crlf = mode == ResolvedLineEnding::Crlf;
  if (crlf ? text.find('\n') == std::string::npos : text.find("\r\n") == std::string::npos) return;

  const std::string_view separator = crlf ? "\r\n" : "\n";
  std::string out;
  out.reserve(text.size() + text.size() / 16);
  const std::string_view all = text;
  std::size_t start = 0;
  while (true) {
    const std::size_t lf = all.find('\n', start);
    std::string_view piece =
        all.substr(start, lf == std::string_view::npos ? all.npos : lf - start);
    if (!piece.empty() && piece.back() == '\r') piece.remove_suffix(1);
    // More carriage returns before the line feed are old-style line ends of their own
    // ("\r\r\n" is two line ends). Under LF they become line feeds: kept as they are, the
    // last one would pair with the new "\n" into a CRLF that the next run rewrites again.
    std::size_t lone_line_ends = 0;
    if (!crlf && lf != std::string_view::npos) {
      while (!piece.empty() && piece.back() == '\r') {
        piece.remove_suffix(1);
        ++lone_line_ends;
      }
    }
    out += piece;
    out.append(lone_line_ends, '\n');
    if (lf == std::string_view::npos) break;
    out += separator;
    start = lf + 1;
  }
  text = std::move(out);
}

} // namespace quorvel::formatter::core
