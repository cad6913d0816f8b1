#include "parser/grammar/grammar.hpp"

#include <algorithm>

// Lookaheads that decide whether a formula opener has a closer. Both scans are bounded by the
// last closer of their kind, so a document without closers costs nothing.
namespace quorvel::parser::grammar {
namespace {

using syntax::SyntaxKind;

enum class Verdict : std::uint8_t { Open, GoOn };

// The state shared by the closer scans: brace depth, environment depth and the blank-line
// count of the current line run.
class CloserScan {
public:
  explicit CloserScan(const Parser& p) : p_(p) {}

  // Applies the structural rules to the token at i. `Open` ends the scan without a closer;
  // `GoOn` with `closer_candidate` true means the token stands at depth 0 and may be the closer.
  Verdict step(TokenIndex i, bool& closer_candidate) {
    closer_candidate = false;
    const SyntaxKind kind = p_.kind_at(i);
    if (depth_ == 0) {
      switch (kind) {
      case SyntaxKind::WHITESPACE:
      case SyntaxKind::DOC_MARGIN:
        return Verdict::GoOn;
      case SyntaxKind::GUARD:
        newlines_ = 0;
        return Verdict::GoOn;
      case SyntaxKind::NEWLINE:
        if (++newlines_ >= 2 && environments_ == 0) return Verdict::Open;
        return Verdict::GoOn;
      default:
        break;
      }
    }
    newlines_ = 0;
    const bool ignored = p_.ignored_braces.count(i) != 0;
    if (kind == SyntaxKind::L_BRACE && !ignored) {
      ++depth_;
      return Verdict::GoOn;
    }
    if (kind == SyntaxKind::R_BRACE && !ignored) {
      if (depth_ == 0) return Verdict::Open;
      --depth_;
      return Verdict::GoOn;
    }
    if (kind == SyntaxKind::CONTROL_WORD) return environment_step(i);
    closer_candidate = depth_ == 0;
    return Verdict::GoOn;
  }

private:
  Verdict environment_step(TokenIndex i) {
    const std::string_view word = p_.text_at(i);
    if (word != "\\begin" && word != "\\end") return Verdict::GoOn;
    if (!has_name_group(p_, i) || is_expl3_position(p_, i)) return Verdict::GoOn;
    if (word == "\\begin") {
      ++environments_;
      return Verdict::GoOn;
    }
    if (environments_ == 0) return Verdict::Open;
    --environments_;
    return Verdict::GoOn;
  }

  const Parser& p_;
  std::uint32_t depth_ = 0;
  std::uint32_t environments_ = 0;
  std::uint32_t newlines_ = 0;
};

// One past the last index a scan may look at: past the last closer, within the region.
TokenIndex scan_end(const Parser& p, TokenIndex last_closer) {
  TokenIndex end = std::min<TokenIndex>(last_closer + 1, static_cast<TokenIndex>(p.token_count()));
  if (p.region_limit) end = std::min(end, *p.region_limit);
  return end;
}

} // namespace

bool find_closer(Parser& p, TokenIndex opener, std::string_view closer) {
  std::optional<TokenIndex> last;
  if (closer == "\\)") last = p.pre.last_inline_close;
  if (closer == "\\]") last = p.pre.last_display_close;
  if (!last || *last <= opener) return false;
  CloserScan scan(p);
  const TokenIndex end = scan_end(p, *last);
  for (TokenIndex i = opener + 1; i < end; ++i) {
    bool candidate = false;
    if (scan.step(i, candidate) == Verdict::Open) return false;
    if (candidate && p.kind_at(i) == SyntaxKind::CONTROL_SYMBOL && p.text_at(i) == closer) {
      return true;
    }
  }
  return false;
}

bool dollar_closer_exists(Parser& p) {
  const TokenIndex opener = p.pos;
  const auto count = static_cast<TokenIndex>(p.token_count());
  if (opener >= count || p.kind_at(opener) != SyntaxKind::DOLLAR) return false;
  if (p.pre.def_parameter_dollars.count(opener) != 0) return false;
  if (!p.pre.last_dollar) return false;
  const bool display = opener + 1 < count && p.kind_at(opener + 1) == SyntaxKind::DOLLAR;
  auto is_dollar = [&](TokenIndex i) { return i < count && p.kind_at(i) == SyntaxKind::DOLLAR; };
  CloserScan scan(p);
  const TokenIndex end = scan_end(p, *p.pre.last_dollar);
  for (TokenIndex i = opener + (display ? 2 : 1); i < end; ++i) {
    bool candidate = false;
    if (scan.step(i, candidate) == Verdict::Open) return false;
    if (candidate && p.kind_at(i) == SyntaxKind::DOLLAR && (!display || is_dollar(i + 1))) {
      return true;
    }
  }
  return false;
}

} // namespace quorvel::parser::grammar
