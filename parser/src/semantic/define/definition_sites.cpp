#include "semantic/define/definition_sites.hpp"

#include "semantic/define/builtin_roles.hpp"
#include "semantic/define/definition_kind.hpp"
#include "semantic/define/text_scan.hpp"
#include "semantic/signature.hpp"
#include "unicode/properties.hpp"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <string>
#include <vector>

namespace quorvel::semantic::define {

namespace {

constexpr std::size_t npos = std::string_view::npos;

// What a control word of a watched name stands for; one name may stand for several things.
// Every name is a view of static text: the definition commands' list, the built-in table's
// names, literals.
struct Watched {
  std::string_view name;
  bool definition = false;
  DefinitionKind kind = DefinitionKind::LatexCommand; // when `definition`
  bool verbatim_builtin = false;
  bool begin_or_end = false;
};

// The names that the pass looks at, in an open-addressing table: most control words of a
// document are none of them and cost one probe of an empty slot.
class WatchTable {
public:
  WatchTable() {
    std::vector<Watched> names;
    names.reserve(definition_commands().size() + 32);
    for (const DefinitionCommand& command : definition_commands()) {
      Watched w{command.name};
      w.definition = true;
      w.kind = command.kind;
      names.push_back(std::move(w));
    }
    for (const auto& [name, sig] : SignatureDb::builtin().commands()) {
      // The entry's own signature: looking its name up again would find the same.
      if (!reads_verbatim(sig)) continue;
      // A control word that bears such a name starts with the name's letters.
      const std::string_view word = name.substr(0, text_scan::letter_run(name));
      if (word.empty()) {
        unwatchable_verbatim_builtin_ = true;
        continue;
      }
      Watched w{word};
      w.verbatim_builtin = true;
      names.push_back(std::move(w));
    }
    for (const std::string_view word : {std::string_view("begin"), std::string_view("end")}) {
      Watched w{word};
      w.begin_or_end = true;
      names.push_back(std::move(w));
    }
    slots_.assign(std::bit_ceil(std::max<std::size_t>(names.size() * 4, 256)), 0);
    entries_.reserve(names.size());
    for (const Watched& w : names)
      add(w);
  }

  // Some built-in verbatim command's name does not start with a letter: no control word's
  // letters can tell whether a document names it, so every text may.
  bool unwatchable_verbatim_builtin() const { return unwatchable_verbatim_builtin_; }

  const Watched* find(std::string_view word) const {
    if (word.size() < shortest_ || word.size() > longest_) return nullptr;
    const std::size_t mask = slots_.size() - 1;
    for (std::size_t i = slot_of(word) & mask;; i = (i + 1) & mask) {
      const std::uint16_t at = slots_[i];
      if (at == 0) return nullptr;
      if (entries_[at - 1].name == word) return &entries_[at - 1];
    }
  }

private:
  // `word` is not empty.
  static std::size_t slot_of(std::string_view word) {
    const auto first = static_cast<unsigned char>(word.front());
    const auto last = static_cast<unsigned char>(word.back());
    const std::uint32_t mixed = (static_cast<std::uint32_t>(word.size()) * 0x9E3779B1u) ^
                                (first * 0x85EBCA6Bu) ^ (last * 0xC2B2AE35u);
    return mixed ^ (mixed >> 15);
  }

  void add(const Watched& w) {
    const std::size_t mask = slots_.size() - 1;
    std::size_t i = slot_of(w.name) & mask;
    for (; slots_[i] != 0; i = (i + 1) & mask) {
      Watched& known = entries_[slots_[i] - 1];
      if (known.name != w.name) continue;
      if (w.definition) {
        known.definition = true;
        known.kind = w.kind;
      }
      known.verbatim_builtin = known.verbatim_builtin || w.verbatim_builtin;
      known.begin_or_end = known.begin_or_end || w.begin_or_end;
      return;
    }
    shortest_ = std::min(shortest_, w.name.size());
    longest_ = std::max(longest_, w.name.size());
    entries_.push_back(w);
    slots_[i] = static_cast<std::uint16_t>(entries_.size());
  }

  std::vector<Watched> entries_;
  std::size_t shortest_ = SIZE_MAX; // of the names, so that most words are turned away at once
  std::size_t longest_ = 0;
  bool unwatchable_verbatim_builtin_ = false;
  std::vector<std::uint16_t> slots_; // index + 1 into entries_, 0 for an empty slot
};

const WatchTable& watch_table() {
  static const WatchTable table;
  return table;
}

bool is_blank_or_break(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// Whether the text after a backslash, whose run of letters is `letters` long, begins a category
// code change (see text_may_change_catcodes). The run rules out most control words at once: a
// marker starts with "@" or is "dospecials" and more, and "\catcode" counts only when no
// letter follows it.
bool may_change_at(std::string_view text, std::size_t backslash, std::size_t letters) {
  const std::string_view rest = text.substr(backslash);
  if (rest.size() < 2) return false;
  switch (rest[1]) { // every marker's second character
  case '@':
  case 'd':
    // "@makeother", "@sanitize", "dospecials" and more.
    if (rest[1] == 'd' ? letters < 10 : rest.size() < 3 || (rest[2] != 'm' && rest[2] != 's')) {
      return false;
    }
    for (std::string_view marker : text_scan::kCatcodeMarkers) {
      if (rest.starts_with(marker)) return true;
    }
    return false;
  case 'c':
    return letters == 7 && rest.starts_with(text_scan::kCatcode) &&
           text_scan::catcode12_end(text, backslash + text_scan::kCatcode.size()).has_value();
  default:
    return false;
  }
}

// Whether only blanks, line breaks, braces and comments can stand between the control word at
// `at` and the "{" of a group around it. A line with "%" (a comment, or the margin of a
// documented source) or "^" (a "^^A" comment) before the control word counts as a comment.
bool only_trivia_before(std::string_view text, std::size_t at) {
  std::size_t i = at;
  while (i > 0 && is_blank_or_break(text[i - 1]))
    --i;
  if (i == 0) return true;
  if (text[i - 1] == '{' || text[i - 1] == '}') return true;
  const std::size_t line_break = text.find_last_of("\n\r", i - 1);
  const std::size_t line = line_break == npos ? 0 : line_break + 1;
  return text.substr(line, i - line).find_first_of("%^") != npos;
}

std::size_t skip_blanks_and_breaks(std::string_view text, std::size_t at) {
  while (at < text.size() && is_blank_or_break(text[at]))
    ++at;
  return at;
}

// Whether a character may open short verbatim text: only \MakeShortVerb (fancyvrb's
// \DefineShortVerb, listings' \lstMakeShortInline) makes one do so.
class ShortVerbs {
public:
  explicit ShortVerbs(std::string_view text) : text_(text) {}
  bool possible() {
    if (!known_) {
      possible_ = text_.find("MakeShortVerb") != npos || text_.find("DefineShortVerb") != npos ||
                  text_.find("MakeShortInline") != npos;
      known_ = true;
    }
    return possible_;
  }

private:
  std::string_view text_;
  bool known_ = false;
  bool possible_ = false;
};

std::size_t line_end(std::string_view text, std::size_t at) {
  const std::size_t end = text.find_first_of("\n\r", at);
  return end == npos ? text.size() : end;
}

// Whether what follows the name group of a \begin or \end (from `after`, just past its "}")
// may leave the command alone in a definition's body. Blanks, line breaks and comments are
// passed over (where a "%" is the margin of a documented source's line instead, the body has a
// second item anyway). A backslash then starts a second item of the body (a command, a control
// symbol or a \verb, none of which the command takes as an argument), and so does any other
// character, a word or a sign, unless it is the body's "}", a brace, a star or a control
// character, or it stands right after the name in a text that may make it a short verbatim
// character: those are given the benefit of the doubt.
bool may_end_body_after(std::string_view text, std::size_t after, ShortVerbs& short_verbs) {
  for (std::size_t from = after;;) {
    const std::size_t at = skip_blanks_and_breaks(text, from);
    if (at >= text.size()) return true;
    const char c = text[at];
    if (c == '%' || text.substr(at).starts_with("^^A")) {
      from = line_end(text, at);
      continue;
    }
    const auto byte = static_cast<unsigned char>(c);
    if (c == '}' || c == '{' || c == '*' || byte < 0x20 || byte == 0x7F) return true;
    if (c == '\\') return false;
    return at == after && short_verbs.possible();
  }
}

// Whether the group after a \begin or \end (its name ending at `after`) may name a delimiter
// environment as the whole of a definition's body. Anything but a plain group there (a
// comment, nested braces, a command) is given the benefit of the doubt; no group at all names
// nothing.
bool may_name_delimiter_environment(std::string_view text, std::size_t after,
                                    ShortVerbs& short_verbs) {
  const std::size_t open = skip_blanks_and_breaks(text, after);
  if (open >= text.size()) return false;
  if (text[open] != '{') return true;
  const std::size_t close = text.find_first_of("{}\\%^#", open + 1);
  if (close == npos || text[close] != '}') return true;
  return is_delimiter_environment(
             unicode::trim_white_space(text.substr(open + 1, close - open - 1))) &&
         may_end_body_after(text, close + 1, short_verbs);
}

// Whether the definition command whose name ends at `after` may define a command named like a
// built-in verbatim one. The defined name is the control word that follows, in braces or not;
// its letters answer (a name without letters at its start is no built-in's: the table marks
// the text otherwise). Blanks, line breaks and comments are passed over. A control symbol
// before the name is taken by the command (so is \@ before anything but a letter), and the
// name is looked for after it. Another character ends the command's arguments, so that no
// name follows, unless it is a star, a brace or a bracket (an argument of the command) or it
// stands right after the command in a text that may make it a short verbatim character (a
// verbatim argument): then the doubt counts.
bool may_define_verbatim_builtin(std::string_view text, std::size_t after,
                                 const WatchTable& watched, ShortVerbs& short_verbs) {
  // Past a few control symbols and comments, the doubt is cheaper than the reading.
  for (int items = 0; items < 4; ++items) {
    std::size_t at = skip_blanks_and_breaks(text, after);
    if (at >= text.size()) return false;
    const char c = text[at];
    if (c == '%' || text.substr(at).starts_with("^^A")) {
      after = line_end(text, at);
      continue;
    }
    if (c == '*' || c == '{' || c == '[') {
      while (at < text.size() &&
             (is_blank_or_break(text[at]) || text[at] == '*' || text[at] == '{')) {
        ++at;
      }
      if (at + 1 >= text.size() || text[at] != '\\') return true;
    } else if (c != '\\') {
      if (text_scan::is_ascii_letter(c) || at > after) return false;
      return short_verbs.possible();
    }
    if (at + 1 >= text.size()) return false;
    const std::string_view name = text.substr(at + 1);
    if (const std::size_t letters = text_scan::letter_run(name); letters != 0) {
      const Watched* w = watched.find(name.substr(0, letters));
      return w != nullptr && w->verbatim_builtin;
    }
    if (name.front() == '@' && name.size() > 1 && text_scan::is_ascii_letter(name[1])) {
      return false;
    }
    after = at + 2;
  }
  return true;
}

// Whether the control word from `at` to `after` opens a brace group (blanks before it) and a
// brace, a bracket, a star or the group's end follows it.
bool starts_group_body(std::string_view text, std::size_t at, std::size_t after) {
  std::size_t before = at;
  while (before > 0 && is_blank_or_break(text[before - 1]))
    --before;
  if (before == 0 || text[before - 1] != '{') return false;
  const std::size_t next = skip_blanks_and_breaks(text, after);
  return next < text.size() &&
         (text[next] == '}' || text[next] == '{' || text[next] == '[' || text[next] == '*');
}

bool defines_command(DefinitionKind kind) {
  return kind == DefinitionKind::LatexCommand || kind == DefinitionKind::TexMacro ||
         kind == DefinitionKind::DocumentCommand;
}

// Whether a command definition among the sites (tree offsets of their backslashes) may define
// a command named like a built-in verbatim one.
bool defines_verbatim_builtin_name(std::string_view text, std::uint32_t base,
                                   const std::vector<std::uint32_t>& offsets,
                                   const WatchTable& watched, ShortVerbs& short_verbs) {
  for (const std::uint32_t offset : offsets) {
    const std::size_t at = offset - base;
    const std::size_t letters = text_scan::letter_run(text.substr(at + 1));
    const Watched* w = watched.find(text.substr(at + 1, letters));
    if (w != nullptr && w->definition && defines_command(w->kind) &&
        may_define_verbatim_builtin(text, at + 1 + letters, watched, short_verbs)) {
      return true;
    }
  }
  return false;
}

} // namespace

DefinitionSites find_definition_sites(std::string_view text, std::uint32_t base) {
  const WatchTable& watched = watch_table();
  ShortVerbs short_verbs(text);
  DefinitionSites sites;
  sites.may_redefine_verbatim_builtin = watched.unwatchable_verbatim_builtin();
  bool names_verbatim_builtin = false;
  std::size_t at = text_scan::next_backslash(text, 0);
  while (at + 1 < text.size()) {
    const auto [letters, next] = text_scan::after_backslash(text, at);
    if (sites.catcode_changes_counted && may_change_at(text, at, letters)) {
      sites.may_change_catcodes = true;
      if (sites.catcode_changes.size() < DefinitionSites::kMaxCandidates) {
        sites.catcode_changes.push_back(base + static_cast<std::uint32_t>(at));
      } else {
        sites.catcode_changes.clear();
        sites.catcode_changes_counted = false;
      }
    }
    // A control word's name is the whole run of letters; every watched name is one.
    const Watched* w = watched.find(text.substr(at + 1, letters));
    if (w != nullptr) {
      if (w->definition) {
        sites.offsets.push_back(base + static_cast<std::uint32_t>(at));
        // An environment whose begin code ends in a verbatim reader (\verbatim,
        // \begin{verbatim}) is verbatim-bodied too.
        if (w->kind == DefinitionKind::VerbatimEnvironment ||
            w->kind == DefinitionKind::LatexEnvironment ||
            w->kind == DefinitionKind::DocumentEnvironment) {
          sites.verbatim_environment_site = true;
        }
        if (w->kind == DefinitionKind::DocumentCommand) sites.document_command_site = true;
      }
      if (w->verbatim_builtin) {
        names_verbatim_builtin = true;
        if (!sites.may_wrap_verbatim_builtin && starts_group_body(text, at, at + 1 + letters)) {
          sites.may_wrap_verbatim_builtin = true;
        }
      }
      if (w->begin_or_end && sites.delimiter_candidates_counted && only_trivia_before(text, at) &&
          may_name_delimiter_environment(text, at + 1 + letters, short_verbs)) {
        sites.may_define_delimiter = true;
        if (sites.delimiter_candidates.size() < DefinitionSites::kMaxCandidates) {
          sites.delimiter_candidates.push_back(base + static_cast<std::uint32_t>(at));
        } else {
          sites.delimiter_candidates.clear();
          sites.delimiter_candidates_counted = false;
        }
      }
    }
    at = next;
  }
  // Only a text that names a built-in verbatim command somewhere can define one: most texts
  // do not, and their definitions need no second look.
  if (names_verbatim_builtin && !sites.may_redefine_verbatim_builtin) {
    sites.may_redefine_verbatim_builtin =
        defines_verbatim_builtin_name(text, base, sites.offsets, watched, short_verbs);
  }
  return sites;
}

} // namespace quorvel::semantic::define
