// Verbatim environments, environments with a verbatim argument, and verbatim commands.
#include "parser/lexer_runner.hpp"
#include "parser/lexer_scan.hpp"

namespace quorvel::parser::lexer::detail {

namespace {

// The delimiters that an environment's verbatim argument may use besides a brace group.
constexpr bool is_argument_delimiter(unsigned char c) {
  switch (c) {
  case '!':
  case '"':
  case '#':
  case '&':
  case '\'':
  case '(':
  case ')':
  case '+':
  case ',':
  case '-':
  case '.':
  case '/':
  case ':':
  case ';':
  case '<':
  case '=':
  case '>':
  case '?':
  case '@':
  case '^':
  case '_':
  case '`':
  case '|':
  case '~':
    return true;
  default:
    return false;
  }
}

} // namespace

void Runner::emit_begin_head(std::size_t close) {
  const std::size_t pos = state_.pos;
  emit(pos, 6, SyntaxKind::CONTROL_WORD);
  emit(pos + 6, 1, SyntaxKind::L_BRACE);
  emit(pos + 7, close - pos - 7, SyntaxKind::WORD);
  emit(close, 1, SyntaxKind::R_BRACE);
}

bool Runner::verbatim_environment() {
  const std::size_t close = begin_name_end();
  if (close == npos || close == state_.pos + 7) return false;
  const std::string_view name = text_.substr(state_.pos + 7, close - state_.pos - 7);

  // Declared signatures first (one without a verbatim body defers to the built-in one), then
  // the declared verbatim environments, then the built-in signatures.
  std::span<const semantic::ArgSpec> preceding;
  bool verbatim = false;
  bool declared_signature = false;
  if (!declarations_.environments.empty()) {
    if (auto it = declarations_.environments.find(name); it != declarations_.environments.end()) {
      declared_signature = true;
      verbatim = it->second.verbatim_body;
      if (verbatim) preceding = it->second.args.items();
    }
  }
  if (!declared_signature && !declarations_.verbatim_environments.empty()) {
    if (auto it = declarations_.verbatim_environments.find(name);
        it != declarations_.verbatim_environments.end()) {
      verbatim = true;
      preceding = it->second;
    }
  }
  if (!verbatim) {
    const semantic::EnvironmentSignature* sig = semantic::builtin_environment(name);
    if (sig == nullptr || !sig->verbatim_body) return false;
    preceding = sig->args.items();
  }

  emit_begin_head(close);
  const std::size_t args = scan::skip_arguments(text_, close + 1, preceding, groups_);
  emit_plain(close + 1, args);
  const std::size_t body = close + 1 + args;

  // The body ends at the first `\end{name}`; other `\end{` are part of it.
  std::size_t end = text_.size();
  for (std::size_t at = body;;) {
    const std::size_t hit = text_.find("\\end{", at);
    if (hit == npos) break;
    const std::size_t after = hit + 5;
    if (text_.compare(after, name.size(), name) == 0 && after + name.size() < text_.size() &&
        text_[after + name.size()] == '}') {
      end = hit;
      break;
    }
    at = hit + 1;
  }
  if (end > body) emit(body, end - body, SyntaxKind::VERBATIM_BODY);
  state_.pos = end;
  return true;
}

bool Runner::verbatim_argument_environment() {
  const std::size_t close = begin_name_end();
  if (close == npos || close == state_.pos + 7) return false;
  const std::string_view name = text_.substr(state_.pos + 7, close - state_.pos - 7);
  const semantic::EnvironmentSignature* sig = semantic::builtin_environment(name);
  if (sig == nullptr || !sig->verbatim_arg) return false;

  const std::size_t n = text_.size();
  // An optional argument directly after the name, closed on the same line.
  std::size_t arg = close + 1;
  if (arg < n && text_[arg] == '[') {
    const std::size_t end = finder_.find(']', arg + 1);
    if (end == npos || end > finder_.line_end(arg + 1)) return false;
    arg = end + 1;
  }
  if (arg >= n) return false;

  if (text_[arg] == '{') {
    // A brace group closed on the same line, not empty.
    const std::size_t end = line_groups_.group_end(arg);
    if (end == npos || end == arg + 1) return false;
    emit_begin_head(close);
    emit_plain(close + 1, arg - close - 1);
    emit(arg, 1, SyntaxKind::L_BRACE);
    emit(arg + 1, end - arg - 1, SyntaxKind::VERB);
    emit(end, 1, SyntaxKind::R_BRACE);
    state_.pos = end + 1;
    return true;
  }

  if (!is_argument_delimiter(byte(arg))) return false;
  const std::size_t verb = scan::delimited_verb_length(text_, arg, finder_);
  if (verb == 0) return false;
  emit_begin_head(close);
  emit_plain(close + 1, arg - close - 1);
  emit(arg, verb, SyntaxKind::VERB);
  state_.pos = arg + verb;
  return true;
}

bool Runner::verbatim_command(std::size_t letters) {
  const std::size_t pos = state_.pos;
  const std::string_view name = text_.substr(pos + 1, letters);

  // The first source that knows the name decides: declared verbatim commands (braces only,
  // unless declared otherwise), then the names the document redefined, then the built-in
  // signatures.
  std::span<const semantic::ArgSpec> preceding;
  bool any_delimiter = false;
  bool declared = false;
  std::size_t star = 0; // a `*` after the name that belongs to it (`\Verb*|a b|`)
  if (declared_verbatim_.may_hold(name)) {
    if (auto it = declarations_.verbatim_commands.find(name);
        it != declarations_.verbatim_commands.end()) {
      declared = true;
      preceding = it->second;
      any_delimiter = !declarations_.delimited_verbatim_commands.empty() &&
                      declarations_.delimited_verbatim_commands.count(name) != 0;
    }
  }
  if (!declared) {
    const VerbatimCommand* builtin = builtin_commands_.find(name);
    if (builtin == nullptr) return false;
    if (!declarations_.redefined_verbatim_commands.empty() &&
        declarations_.redefined_verbatim_commands.find(name) !=
            declarations_.redefined_verbatim_commands.end())
      return false;
    preceding = builtin->preceding;
    any_delimiter = builtin->any_delimiter;
    if (any_delimiter && pos + 1 + letters < text_.size() && text_[pos + 1 + letters] == '*' &&
        builtin_commands_.find(text_.substr(pos + 1, letters + 1)) != nullptr) {
      star = 1;
    }
  }

  const std::size_t n = text_.size();
  const std::size_t word_end = pos + 1 + letters;
  const std::size_t args = star + scan::skip_arguments(text_, word_end + star, preceding, groups_);
  const std::size_t gap = word_end + args;

  // The gap before the argument: blanks, and line breaks too when only braces delimit it. On a
  // margin line of a documented source it may go on over the next line's margin.
  std::size_t arg = tables::skip_blanks(text_, gap);
  if (!any_delimiter) {
    while (arg < n && tables::is_line_break(byte(arg)))
      arg = tables::skip_blanks(text_, arg + 1);
  } else if (!declared && name == "url") {
    // `\url` makes the characters of its argument plain once TeX has dropped the end of the
    // line after its name, so at the end of a line it reads a brace group at the start of the
    // next (as generated bibliographies write it). A blank there would be the delimiter, and
    // an empty line ends the paragraph.
    const std::size_t next = arg + tables::line_break_length(text_, arg);
    if (next > arg && next < n && text_[next] == '{') arg = next;
  }
  std::size_t margin = npos; // the `%` of a gap over a margin
  if (!any_delimiter && state_.dtx && state_.after_margin && (arg >= n || text_[arg] != '{')) {
    const std::size_t brk = tables::skip_blanks(text_, gap);
    const std::size_t brk_len = tables::line_break_length(text_, brk);
    if (brk_len > 0 && brk + brk_len < n && text_[brk + brk_len] == '%') {
      margin = brk + brk_len;
      arg = tables::skip_blanks(text_, margin + 1);
    }
  }
  if (arg >= n) return false;

  std::size_t verb = 0;
  if (text_[arg] == '{') {
    const std::size_t end = groups_.group_end(arg);
    if (end != npos) verb = end + 1 - arg;
  } else if (any_delimiter && text_[arg] != '}' && text_[arg] != '\\') {
    // A closing brace or a backslash after the name is the name standing in code
    // (`\providecommand{\code}{...}`, `\newlength{\py}`, `\let\code\relax`), not text that
    // it reads.
    verb = scan::delimited_verb_length(text_, arg, finder_);
  }
  if (verb == 0) return false;

  emit(pos, 1 + letters, SyntaxKind::CONTROL_WORD);
  emit_plain(word_end, args);
  if (margin != npos) {
    const std::size_t brk = tables::skip_blanks(text_, gap);
    if (brk > gap) emit(gap, brk - gap, SyntaxKind::WHITESPACE);
    emit(brk, margin - brk, SyntaxKind::NEWLINE);
    emit(margin, 1, SyntaxKind::DOC_MARGIN);
    if (arg > margin + 1) emit(margin + 1, arg - margin - 1, SyntaxKind::WHITESPACE);
  } else if (arg > gap) {
    emit(gap, arg - gap, SyntaxKind::WHITESPACE);
  }
  emit(arg, verb, SyntaxKind::VERB);
  state_.pos = arg + verb;
  return true;
}

} // namespace quorvel::parser::lexer::detail
