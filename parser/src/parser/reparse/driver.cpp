#include "parser/lexer.hpp"
#include "parser/reparse/guards.hpp"
#include "parser/reparse/math.hpp"
#include "parser/reparse/region.hpp"
#include "parser/reparse/reparse.hpp"
#include "parser/reparse/token.hpp"

#include <algorithm>
#include <limits>

namespace quorvel::parser::reparse {
namespace {

// How far around an edit a change to the presence of `\ProvidesExpl` (or of a `%<@@=` line) is
// looked for: its longest form, and the line it stands on.
constexpr std::size_t kExplMarkReach = 32;

std::size_t line_start_before(std::string_view text, std::size_t pos) {
  while (pos > 0 && text[pos - 1] != '\n' && text[pos - 1] != '\r')
    --pos;
  return pos;
}

std::size_t line_end_after(std::string_view text, std::size_t pos) {
  while (pos < text.size() && text[pos] != '\n' && text[pos] != '\r')
    ++pos;
  return pos;
}

// The text around [from, to) in which an edit there can make or break a mark of expl3 code.
std::string_view mark_window(std::string_view text, std::size_t from, std::size_t to) {
  const std::size_t start =
      line_start_before(text, from > kExplMarkReach ? from - kExplMarkReach : 0);
  const std::size_t end = line_end_after(text, std::min(text.size(), to + kExplMarkReach));
  return text.substr(start, end - start);
}

// In a .dtx source the presence of expl3 code anywhere changes how every code block lexes: an
// edit that may add or remove the mark is left to a full parse.
bool may_change_expl_marks(std::string_view old_text, const Edit& edit, std::string_view new_text) {
  return lexer::contains_provides_expl(mark_window(old_text, edit.start, edit.end)) ||
         lexer::contains_provides_expl(
             mark_window(new_text, edit.start, edit.start + edit.insert.size()));
}

// Whether applying the edit to `text` gives `expected`: a length check and one byte comparison.
bool gives(std::string_view text, const Edit& edit, std::string_view expected) {
  if (expected.size() != text.size() - (edit.end - edit.start) + edit.insert.size()) return false;
  const std::size_t tail = text.size() - edit.end;
  return expected.substr(0, edit.start) == text.substr(0, edit.start) &&
         expected.substr(edit.start, edit.insert.size()) == edit.insert &&
         expected.substr(expected.size() - tail) == text.substr(edit.end);
}

bool has_brace(std::string_view text) {
  return text.find_first_of("{}") != std::string_view::npos;
}

// Whether the edit adds or removes a brace after a verbatim-reading command whose brace group
// the lexer left open: it may close that group, which a full parse then reads verbatim however
// far before the edit it starts.
bool may_close_verbatim_group(const PreviousParse& previous, const Edit& edit) {
  if (!has_brace(edit.insert) &&
      !has_brace(previous.text.substr(edit.start, edit.end - edit.start)))
    return false;
  const tree::SyntaxNode root =
      tree::SyntaxNode::new_root(tree::GreenNodeRef::share(&previous.green));
  return guards::verbatim_group_left_open(root, edit.start, previous.declarations);
}

} // namespace

std::optional<ReparseOutput> finish(tree::GreenNodeRef green, std::vector<ParseError> errors,
                                    ReparseStrategy strategy, std::size_t expected_length) {
  if (!green || green->text_len() != expected_length) return std::nullopt;
  return ReparseOutput{std::move(errors), std::move(green), strategy, nullptr};
}

std::optional<ReparseOutput> try_incremental(const PreviousParse& previous, const Edit& edit,
                                             std::string_view new_text) {
  if (previous.dtx && may_change_expl_marks(previous.text, edit, new_text)) return std::nullopt;
  if (may_close_verbatim_group(previous, edit)) return std::nullopt;
  if (auto out = token::reparse(previous, edit, new_text)) return out;
  if (edit.end <= std::numeric_limits<std::uint32_t>::max()) {
    if (auto out = relex(previous, edit, new_text)) return out;
  }
  if (auto out = math::reparse(previous, edit, new_text)) return out;
  return region::reparse(previous, edit, new_text);
}

std::optional<ReparseOutput> apply_edits(const ReparseInput& input, std::span<const Edit> edits,
                                         std::string_view expected_text) {
  if (edits.empty() || !input.green) return std::nullopt;
  if (input.green->text_len() != input.text.size()) return std::nullopt;
  std::shared_ptr<const LexerModes> modes = input.modes;
  if (!modes) {
    modes = std::make_shared<const LexerModes>(
        LexerModes::compute(input.text, input.declarations, input.at_letter, input.dtx));
  }
  // The texts between the edits are built in turn; the last edit must give the expected text,
  // which is checked before it is reparsed and then stands for the new text (no copy).
  std::string_view text = input.text;
  std::string between[2];
  tree::GreenNodeRef green = input.green;
  std::vector<ParseError> errors(input.errors.begin(), input.errors.end());
  std::optional<ReparseStrategy> widest;
  for (std::size_t i = 0; i < edits.size(); ++i) {
    const Edit& edit = edits[i];
    if (!edit.fits(text)) return std::nullopt;
    std::string_view new_text;
    if (i + 1 == edits.size()) {
      if (!gives(text, edit, expected_text)) return std::nullopt;
      new_text = expected_text;
    } else {
      std::string& built = between[i % 2];
      built = edit.apply(text);
      new_text = built;
    }
    const PreviousParse previous{text,
                                 errors,
                                 *green,
                                 input.declarations,
                                 input.at_letter,
                                 input.dtx,
                                 input.dtx && modes->provides_expl(),
                                 *modes};
    std::optional<ReparseOutput> step = try_incremental(previous, edit, new_text);
    if (!step) return std::nullopt;
    // Every strategy proved the lexer's modes fresh around the edit; the changes after it move.
    if (!modes->fresh_over(edit.start, edit.end)) return std::nullopt;
    modes = std::make_shared<const LexerModes>(modes->after_edit(edit));
    errors = std::move(step->errors);
    green = std::move(step->green);
    text = new_text;
    widest = std::max(widest.value_or(step->strategy), step->strategy);
  }
  return ReparseOutput{std::move(errors), std::move(green), *widest, std::move(modes)};
}

} // namespace quorvel::parser::reparse
