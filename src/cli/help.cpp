/*
 * Builds help screens, usage lines and usage errors as strings from the command definition,
 * leaving the output itself to the caller. Options and subcommands first become Entry rows holding
 * both a short and a long text; write_section then lays out whichever text the requested length
 * calls for. The usage line has one source, render_usage, which the help screen and the error
 * message share. Each public function reads the last command of the path, so the path must not be
 * empty.
 */
#include "cli/help.hpp"

#include "cli/values.hpp"

#include <algorithm>
#include <fmt/format.h>
#include <iterator>

namespace quorvel::cli {

namespace {

// One entry of the argument and option list.
struct Entry {
  // Kept unpadded, because the column width is known only once all entries of a section are
  // collected.
  std::string left;
  std::string short_text; // on the same line, after the left column
  std::string long_text;  // below the left column, one paragraph after another
};

std::string command_name(const CommandPath& path) {
  std::string out;
  for (const CommandSpec* command : path) {
    if (!out.empty()) out += ' ';
    out += command->name;
  }
  return out;
}

// An option without a short name gets four spaces, the width of "-h, ", so that long names line up
// whether or not a short one precedes them.
std::string option_left(const OptionSpec& option) {
  if (option.positional()) return argument_display(option);
  std::string out = option.short_name ? fmt::format("-{}, ", option.short_name) : "    ";
  return out + argument_display(option);
}

// Calls through `values`, which is null by default, so callers check for ValueKind::Enum first.
std::string possible_values_line(const OptionSpec& option) {
  std::string out = "[possible values: ";
  bool first = true;
  for (const EnumValue& value : option.values()) {
    if (!first) out += ", ";
    out += value.name;
    first = false;
  }
  return out + "]";
}

// Aligns the help texts by padding after the colon. With names of 4 and 5 characters the width is
// 5, so the shorter name gets one extra space and the longer none. As width is the maximum, the
// unsigned subtraction can't wrap.
std::string possible_values_block(const OptionSpec& option) {
  const ValueEnum values = option.values();
  std::size_t width = 0;
  for (const EnumValue& value : values)
    width = std::max(width, value.name.size());
  std::string out = "Possible values:";
  for (const EnumValue& value : values) {
    fmt::format_to(std::back_inserter(out), "\n- {}:{:{}} {}", value.name, "",
                   width - value.name.size(), value.help);
  }
  return out;
}

Entry option_entry(const OptionSpec& option) {
  Entry entry{option_left(option), std::string(option.help), std::string(option.help)};
  if (!option.long_help.empty()) {
    // This assigns while the steps below append, so it has to come first. The period is added only
    // here, where another paragraph follows.
    entry.long_text = fmt::format("{}.\n\n{}", option.help, option.long_help);
  }
  if (option.kind == ValueKind::Enum) {
    entry.long_text += "\n\n" + possible_values_block(option);
  }
  // The default goes before the possible values in the short text but after them in the long text,
  // which is why the Enum check appears twice.
  if (!option.default_text.empty()) {
    entry.short_text += fmt::format(" [default: {}]", option.default_text);
    entry.long_text += fmt::format("\n\n[default: {}]", option.default_text);
  }
  if (option.kind == ValueKind::Enum) entry.short_text += " " + possible_values_line(option);
  return entry;
}

// Writes a titled list: in the short form each entry on one line, aligned; in the long form
// each entry's text indented below it, entries separated by empty lines.
void write_section(std::string& out, std::string_view title, const std::vector<Entry>& entries,
                   HelpLength length) {
  // A section without entries leaves no trace, not even its title, so callers needn't test for
  // emptiness.
  if (entries.empty()) return;
  fmt::format_to(std::back_inserter(out), "\n{}:\n", title);
  if (length == HelpLength::Short) {
    std::size_t width = 0;
    for (const Entry& entry : entries)
      width = std::max(width, entry.left.size());
    for (const Entry& entry : entries) {
      fmt::format_to(std::back_inserter(out), "  {:{}}  {}\n", entry.left, width, entry.short_text);
    }
    return;
  }
  bool first = true;
  for (const Entry& entry : entries) {
    if (!first) out += '\n';
    first = false;
    fmt::format_to(std::back_inserter(out), "  {}\n", entry.left);
    std::string_view text = entry.long_text;
    // Takes one line per pass: "A.\n\nB" gives "A.", an empty line and "B". Empty lines are
    // written without indentation. The break must precede remove_prefix, since npos + 1 wraps to 0
    // and the loop would never advance.
    while (true) {
      const std::size_t end = text.find('\n');
      const std::string_view line = text.substr(0, end);
      if (line.empty()) {
        out += '\n';
      } else {
        fmt::format_to(std::back_inserter(out), "          {}\n", line);
      }
      if (end == std::string_view::npos) break;
      text.remove_prefix(end + 1);
    }
  }
}

std::string description(const CommandSpec& command, HelpLength length) {
  if (length == HelpLength::Long && !command.long_about.empty()) {
    return fmt::format("{}.\n\n{}", command.about, command.long_about);
  }
  return std::string(command.about);
}

} // namespace

// Required options are spelled out in addition to the general [OPTIONS], and positional arguments
// follow in a second pass so that they come after them wherever they are defined.
std::string render_usage(const CommandPath& path) {
  const CommandSpec& command = *path.back();
  std::string out = "Usage: " + command_name(path) + " [OPTIONS]";
  for (const OptionSpec& option : command.options) {
    if (option.required) out += " " + argument_display(option);
  }
  for (const OptionSpec& option : command.options) {
    if (option.positional()) out += " " + argument_display(option);
  }
  // Hidden subcommands count here too, although the help screen omits them.
  if (command.subcommand_count > 0) out += " <COMMAND>";
  return out;
}

std::string render_help(const CommandPath& path, HelpLength length) {
  const CommandSpec& command = *path.back();
  std::string out = description(command, length) + "\n\n" + render_usage(path) + "\n";

  std::vector<Entry> commands;
  for (const CommandSpec& child : command.children()) {
    if (!child.hidden) commands.push_back({std::string(child.name), std::string(child.about), {}});
  }
  // Subcommands use the one-line layout even in the long help, so their entries can leave
  // long_text empty.
  write_section(out, "Commands", commands, HelpLength::Short);

  std::vector<Entry> arguments;
  std::vector<Entry> options;
  for (const OptionSpec& option : command.options) {
    // Global options are left to the next loop, which puts them after the command's own. At the
    // top level both loops walk the same list, and this check keeps them from appearing twice.
    if (option.global) continue;
    (option.positional() ? arguments : options).push_back(option_entry(option));
  }
  for (const OptionSpec& option : path.front()->options) {
    if (option.global) options.push_back(option_entry(option));
  }
  const bool is_short = length == HelpLength::Short;
  const std::string help_text =
      is_short ? "Print help (see more with '--help')" : "Print help (see a summary with '-h')";
  // These two have no OptionSpec, so they are added by hand, after everything taken from the
  // definition.
  options.push_back({"-h, --help", help_text, help_text});
  if (path.size() == 1) options.push_back({"-V, --version", "Print version", "Print version"});

  write_section(out, "Arguments", arguments, length);
  write_section(out, "Options", options, length);
  return out;
}

std::string render_usage_error(const CommandPath& path, std::string_view message) {
  return fmt::format("error: {}\n\n{}\n\nFor more information, try '--help'.\n", message,
                     render_usage(path));
}

} // namespace quorvel::cli
