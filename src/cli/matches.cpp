/*
 * Turns the texts matched by the parser, keyed by argument id, into the typed Cli record. to_cli
 * wraps the matches in a Reader, selects the record by the command names on the path and fills
 * each field by its id. check_values has to run before it, because Reader replaces text it can't
 * convert with zero instead of reporting it. Both find definitions through find_argument, so they
 * agree on which option an id means.
 */
#include "cli/matches.hpp"

#include "base/internal_error.hpp"
#include "cli/values.hpp"

namespace quorvel::cli {

namespace {

// Reads the matched texts of the chosen command as typed values.
class Reader {
public:
  // Keeps only a reference, so the matches must outlive the reader.
  explicit Reader(const Matches& matches) : matches_(matches) {}

  // Presence of the id alone decides; the list of texts stored under it may be empty.
  bool flag(std::string_view id) const { return texts(id) != nullptr; }

  // Gives an empty vector when the argument is absent. Unlike last, neither this nor list falls
  // back to the default text.
  std::vector<std::filesystem::path> paths(std::string_view id) const {
    std::vector<std::filesystem::path> out;
    if (const auto* given = texts(id)) out.assign(given->begin(), given->end());
    return out;
  }

  std::vector<std::string> list(std::string_view id) const {
    const auto* given = texts(id);
    return given ? *given : std::vector<std::string>{};
  }

  // The last text given, else the default text, else nothing.
  std::optional<std::string> last(std::string_view id) const {
    // Taking the back makes the last occurrence win: for "80" then "100" the result is "100". The
    // emptiness test guards back(), which is undefined on an empty vector.
    if (const auto* given = texts(id); given && !given->empty()) return given->back();
    const OptionSpec* option = find_argument(matches_.path, id);
    // The same text that the help screen shows as the default, so the two can't drift apart.
    if (option && !option->default_text.empty()) return std::string(option->default_text);
    return std::nullopt;
  }

  std::optional<std::filesystem::path> path(std::string_view id) const {
    auto text = last(id);
    if (!text) return std::nullopt;
    return std::filesystem::path(std::move(*text));
  }

  std::optional<std::size_t> width(std::string_view id) const {
    auto text = last(id);
    if (!text) return std::nullopt;
    // Zero stands in for text that doesn't parse, and the caller can't tell it from a typed 0; the
    // message for a bad value comes from check_values.
    return parse_width(*text).value_or(0);
  }

  std::optional<std::uint32_t> count(std::string_view id) const {
    auto text = last(id);
    if (!text) return std::nullopt;
    return parse_count32(*text).value_or(0);
  }

  // The index found for the name is cast straight to E, so the names of the option and the
  // enumerators must be numbered alike: reordering one without the other silently changes the
  // meaning. The option must have a `values` function. A name that isn't found becomes the
  // enumerator with value 0.
  template <class E>
  std::optional<E> choice(std::string_view id) const {
    auto text = last(id);
    const OptionSpec* option = find_argument(matches_.path, id);
    if (!text || !option) return std::nullopt;
    return static_cast<E>(enum_index(option->values(), *text).value_or(0));
  }

private:
  // Null means the id was not matched. Otherwise the pointer leads into the matches themselves and
  // nothing is copied.
  const std::vector<std::string>* texts(std::string_view id) const {
    auto it = matches_.values.find(id);
    return it == matches_.values.end() ? nullptr : &it->second;
  }

  const Matches& matches_;
};

// The ids must equal those in the command definition. A misspelt one raises no error and reads as
// an argument that wasn't given. Optional fields stay empty when there is neither a text nor a
// default.
Format read_format(const Reader& r) {
  Format out;
  out.paths = r.paths("paths");
  out.check = r.flag("check");
  out.stdin_filepath = r.path("stdin_filepath");
  out.line_width = r.width("line_width");
  out.indent_width = r.width("indent_width");
  out.item_indent = r.choice<formatter::ItemIndent>("item_indent");
  out.wrap = r.choice<formatter::WrapMode>("wrap");
  out.math_wrap = r.choice<formatter::MathWrap>("math_wrap");
  out.line_ending = r.choice<formatter::LineEnding>("line_ending");
  out.exclude = r.list("exclude");
  out.force_exclude = r.flag("force_exclude");
  return out;
}

Lint read_lint(const Reader& r) {
  Lint out;
  out.paths = r.paths("paths");
  out.fix = r.flag("fix");
  out.unsafe_fixes = r.flag("unsafe_fixes");
  out.stdin_filepath = r.path("stdin_filepath");
  out.exclude = r.list("exclude");
  out.force_exclude = r.flag("force_exclude");
  out.select = r.list("select");
  out.ignore = r.list("ignore");
  out.explain = r.last("explain");
  // The fallback applies only if the definition supplies no default text either.
  out.output = r.choice<OutputFormat>("output").value_or(OutputFormat::Pretty);
  return out;
}

// line and line0 stay optional, which preserves whether each was given, while a missing character
// becomes 0 and a missing input an empty path.
InverseSearch read_inverse_search(const Reader& r) {
  InverseSearch out;
  out.input = r.path("input").value_or(std::filesystem::path());
  out.line = r.count("line");
  out.line0 = r.count("line0");
  out.character = r.count("character").value_or(0);
  out.ipc_dir = r.path("ipc_dir");
  return out;
}

DebugFormat read_debug_format(const Reader& r) {
  DebugFormat out;
  out.paths = r.paths("paths");
  out.checks = r.choice<DebugCheck>("checks").value_or(DebugCheck::All);
  out.line_width = r.width("line_width");
  out.wrap = r.choice<formatter::WrapMode>("wrap");
  out.report = r.flag("report");
  out.dump_dir = r.path("dump_dir");
  out.dump_passes = r.flag("dump_passes");
  out.exclude = r.list("exclude");
  out.force_exclude = r.flag("force_exclude");
  return out;
}

EchoArgs read_echo_args(const Reader& r) {
  return EchoArgs{r.path("out").value_or(std::filesystem::path()), r.list("args")};
}

// Depth 0 is the top level, so name(1) is the subcommand and name(2) the one nested in it: for
// "debug format" they are "debug" and "format". Past the end the name is empty, so "debug" alone
// matches no branch and ends in the internal error. A new runnable command needs a branch here.
CliCommand read_command(const Matches& matches, const Reader& r) {
  const auto name = [&](std::size_t depth) {
    return depth < matches.path.size() ? matches.path[depth]->name : std::string_view();
  };
  const std::string_view command = name(1);
  if (command == "format") return read_format(r);
  if (command == "lint") return read_lint(r);
  if (command == "parse") return Parse{r.path("path")};
  if (command == "lsp") return Lsp{};
  if (command == "inverse-search") return read_inverse_search(r);
  if (command == "init") return Init{r.flag("force")};
  if (command == "debug" && name(2) == "format") return Debug{read_debug_format(r)};
  if (command == "debug" && name(2) == "echo-args") return Debug{read_echo_args(r)};
  // The parser hands over only commands that run; anything else is a broken invariant.
  base::internal_error("no record for the chosen command");
}

} // namespace

// The command's own option wins over a global one with the same id. Options of the top level that
// aren't global stay invisible to subcommands. Null means that neither lookup succeeded.
const OptionSpec* find_argument(const CommandPath& path, std::string_view id) {
  if (path.empty()) return nullptr;
  if (const OptionSpec* own = path.back()->find_option(id)) return own;
  const OptionSpec* global = path.front()->find_option(id);
  return global && global->global ? global : nullptr;
}

// Stops at the first bad value in the order of the map, and returns nothing when all pass. Ids
// without a definition are skipped.
std::optional<std::string> check_values(const Matches& matches) {
  for (const auto& [id, texts] : matches.values) {
    const OptionSpec* option = find_argument(matches.path, id);
    if (!option) continue;
    for (const std::string& text : texts) {
      if (auto message = invalid_value(*option, text)) return message;
    }
  }
  return std::nullopt;
}

// The fields after the command come from the same reader; below the top level, find_argument
// reaches their definitions through the first command of the path, provided they are marked
// global.
Cli to_cli(const Matches& matches) {
  const Reader reader(matches);
  Cli cli;
  cli.command = read_command(matches, reader);
  cli.config = reader.path("config");
  cli.no_config = reader.flag("no_config");
  cli.color = reader.choice<ColorMode>("color").value_or(ColorMode::Auto);
  cli.quiet = reader.flag("quiet");
  return cli;
}

} // namespace quorvel::cli
