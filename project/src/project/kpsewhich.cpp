/*
 * Looks for a bibliography from the cheapest test to the dearest: one file check on the name as
 * given, then one check for each plain entry of two environment variables, and a child process
 * only when these find no file. The first hit returns at once, so `BIBINPUTS` wins over `TEXBIB`,
 * and an earlier entry over a later one.
 */
#include "project/kpsewhich.hpp"

#include "project/file_read.hpp"
#include "project/paths.hpp"
#include "project/process.hpp"
#include "unicode/properties.hpp"
#include "unicode/utf8.hpp"

#include <array>
#include <cstdlib>

namespace quorvel::project::texmf {

namespace {

// Entries that only kpathsea understands (recursive "//", braces, variables, "~", "!!") are
// left to `kpsewhich`.
bool plain_entry(std::string_view entry) {
  return entry.find("//") == std::string_view::npos && entry.find('{') == std::string_view::npos &&
         entry.find('}') == std::string_view::npos && entry.find('$') == std::string_view::npos &&
         !entry.starts_with('~') && !entry.starts_with("!!");
}

// A failed decode is told from a real U+FFFD in the text by its length: the real one takes three
// bytes and is copied as it stands, while a bad byte has length 1 and is replaced.
std::string replace_invalid_utf8(std::string_view text) {
  if (unicode::is_valid_utf8(text)) return std::string(text);
  std::string out;
  for (std::size_t at = 0; at < text.size();) {
    const unicode::Decoded decoded = unicode::decode_at(text, at);
    if (decoded.code_point == 0xFFFD && decoded.length == 1) {
      out += "\xEF\xBF\xBD";
    } else {
      out.append(text.substr(at, decoded.length));
    }
    at += decoded.length;
  }
  return out;
}

} // namespace

std::optional<std::string> kpsewhich_bib(std::string_view resource,
                                         std::optional<std::string_view> base) {
  const std::string given(resource);
  if (files::is_regular_file(given)) return given;
  // Search entries are joined before the name, so a leading base has to go first: with base `doc`,
  // `doc/refs.bib` is searched as `refs.bib`, and entry `bib` gives `doc/bib/refs.bib`. A name
  // that strips to nothing is kept whole.
  std::string search = given;
  if (base) {
    if (auto stripped = paths::strip_prefix(given, *base); stripped && !stripped->empty()) {
      search = std::move(*stripped);
    }
  }
  const std::string directory = base ? std::string(*base) : std::string(".");
  for (const char* variable : {"BIBINPUTS", "TEXBIB"}) {
    const char* value = std::getenv(variable);
    if (!value) continue;
    const std::string_view list(value);
    std::size_t at = 0;
    // `<=` lets the empty entry after a last colon be seen: `a:` gives `a`, then an empty entry,
    // which stands for the document's directory.
    while (at <= list.size()) {
      std::size_t colon = list.find(':', at);
      if (colon == std::string_view::npos) colon = list.size();
      const std::string_view entry = list.substr(at, colon - at);
      // Moves on before the entry is tested, or the `continue` below would loop on the same entry.
      at = colon + 1;
      if (!plain_entry(entry)) continue;
      const std::string dir = entry.starts_with('/') ? std::string(entry)
                              : entry.empty()        ? directory
                                                     : paths::join(directory, entry);
      const std::string candidate = paths::join(dir, search);
      if (files::is_regular_file(candidate)) return candidate;
    }
  }
  const std::optional<std::string> program = process::find_program("kpsewhich");
  if (!program) return std::nullopt;
  // The `--` ends the options, so a name that starts with a dash is still read as a name.
  const std::optional<std::string> output =
      process::run(*program, {"--progname=bibtex", "--format=bib", "--", search},
                   base ? std::optional<std::string>(std::string(*base)) : std::nullopt);
  if (!output) return std::nullopt;
  const std::string text = replace_invalid_utf8(*output);
  const std::string_view answer = unicode::trim_white_space(text);
  if (answer.empty()) return std::nullopt;
  std::string found = paths::join(directory, answer);
  if (!files::is_regular_file(found)) return std::nullopt;
  return found;
}

} // namespace quorvel::project::texmf
