// The verbatim-environment table: every environment whose body TeX reads verbatim, derived from
// the definitions of the installation's packages (environments whose begin code ends in a
// verbatim reader, and those that a verbatim declarator makes), plus the hand-kept rows of
// verbatim_environment_overrides.tsv.
#include "command_catalogue.hpp"
#include "definition.hpp"
#include "known_commands.hpp"
#include "output.hpp"

#include <cstdio>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace quorvel::data {
std::string_view verbatim_environment_overrides();
} // namespace quorvel::data

namespace quorvel::tools::gen_data {

namespace {

struct Overrides {
  std::set<std::string> readers;
  std::vector<std::string> folders;
  std::map<std::string, std::string> environments; // name to arguments
};

std::vector<std::string_view> fields(std::string_view line) {
  std::vector<std::string_view> out;
  while (true) {
    const std::size_t tab = line.find('\t');
    out.push_back(line.substr(0, tab));
    if (tab == std::string_view::npos) return out;
    line.remove_prefix(tab + 1);
  }
}

bool is_shape(std::string_view shape) {
  return shape == "-" || (!shape.empty() && shape.find_first_not_of("RKO") == std::string::npos);
}

tl::expected<Overrides, std::string> read_overrides() {
  Overrides out;
  std::string_view text = data::verbatim_environment_overrides();
  std::size_t line_number = 0;
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    const std::string_view line = text.substr(0, end);
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    ++line_number;
    if (line.empty() || line[0] == '#') continue;
    const auto f = fields(line);
    if (f.size() == 2 && f[0] == "reader" && !f[1].empty()) {
      out.readers.emplace(f[1]);
    } else if (f.size() == 2 && f[0] == "folder" && !f[1].empty()) {
      out.folders.emplace_back(f[1]);
    } else if (f.size() == 3 && f[0] == "environment" && !f[1].empty() && is_shape(f[2])) {
      out.environments[std::string(f[1])] = std::string(f[2]);
    } else {
      return tl::make_unexpected("verbatim_environment_overrides.tsv line " +
                                 std::to_string(line_number) + ": bad row");
    }
  }
  return out;
}

// Commands that end a begin code without reading anything.
bool is_no_op(std::string_view name) {
  return name == "relax" || name == "ignorespaces" || name == "@ignoretrue" || name == "par";
}

// The arguments a command takes, from its own first definition.
Shape own_shape(CommandCatalogue& catalogue, const std::string& name) {
  const auto& all = catalogue.candidates(name);
  return all.empty() ? Shape() : all.front().definition->shape;
}

// The last command that a body calls, its arguments skipped: what runs when the body ends.
std::optional<std::string> tail_call(const Body& body, CommandCatalogue& catalogue) {
  std::optional<std::string> last;
  std::size_t i = 0;
  const auto skip_item = [&body](std::size_t at) {
    const BodyItem& item = body[at];
    const bool grouped = item.kind == BodyItem::Kind::Group || item.kind == BodyItem::Kind::Bracket;
    return grouped ? std::max<std::size_t>(item.end, at + 1) : at + 1;
  };
  while (i < body.size()) {
    const BodyItem& item = body[i];
    if (item.kind != BodyItem::Kind::Command) {
      i = skip_item(i);
      continue;
    }
    ++i;
    for (const char letter : own_shape(catalogue, item.name)) {
      if (i >= body.size()) break;
      if (letter == 'R') {
        i = skip_item(i);
      } else if (body[i].kind == BodyItem::Kind::Bracket) {
        i = skip_item(i);
      }
    }
    if (!is_no_op(item.name)) last = item.name;
  }
  return last;
}

bool ends_in_reader(const Body& body, CommandCatalogue& catalogue,
                    const std::set<std::string>& readers) {
  const auto tail = tail_call(body, catalogue);
  return tail && readers.contains(*tail);
}

// The readers: the hand-kept ones and every command whose code ends in a reader.
std::set<std::string> all_readers(CommandCatalogue& catalogue, std::set<std::string> readers) {
  const std::vector<std::string> names = catalogue.names();
  for (bool grown = true; grown;) {
    grown = false;
    for (const std::string& name : names) {
      if (readers.contains(name)) continue;
      for (const Candidate& c : catalogue.candidates(name)) {
        if (c.definition->kind == DefinitionKind::Alias) continue;
        if (ends_in_reader(c.definition->body, catalogue, readers)) {
          readers.insert(name);
          grown = true;
          break;
        }
      }
    }
  }
  return readers;
}

// A name a document can write in \begin{...}: letters, digits and a final star.
bool is_environment_name(std::string_view name) {
  if (name.ends_with('*')) name.remove_suffix(1);
  return !name.empty() && name.find_first_of("0123456789") != 0 &&
         name.find_first_not_of("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTU"
                                "VWXYZ0123456789") == std::string_view::npos;
}

} // namespace

tl::expected<std::string, std::string>
generate_verbatim_environments(const Installation& installation) {
  const auto overrides = read_overrides();
  if (!overrides) return tl::make_unexpected(overrides.error());
  auto installed = load_installed_definitions(installation, overrides->folders);
  if (!installed) return tl::make_unexpected(installed.error());
  CommandCatalogue& catalogue = installed->catalogue;
  const std::set<std::string> readers = all_readers(catalogue, overrides->readers);

  std::map<std::string, std::string> rows;
  const auto add = [&rows](const std::string& name, const Shape& shape) {
    if (is_environment_name(name)) rows[name] = shape.empty() ? "-" : shape;
  };
  // Environments of the declarators: verbatim by declaration, or by their begin code. A later
  // definition of a name replaces an earlier one.
  std::map<std::string, const Definition*> environments;
  for (const Definition& d : installed->environments)
    environments[d.name] = &d;
  for (const auto& [name, d] : environments) {
    if (d->verbatim_body || ends_in_reader(d->body, catalogue, readers)) add(name, d->shape);
  }
  // Environments made of a command pair (\def\name and \def\endname).
  for (const std::string& name : catalogue.names()) {
    if (environments.contains(name) || catalogue.candidates("end" + name).empty()) continue;
    for (const Candidate& c : catalogue.candidates(name)) {
      if (c.definition->nested || c.definition->kind == DefinitionKind::Alias) continue;
      if (ends_in_reader(c.definition->body, catalogue, readers)) {
        add(name, c.definition->shape);
        break;
      }
    }
  }
  for (const auto& [name, shape] : overrides->environments)
    rows[name] = shape;
  std::fprintf(stderr, "verbatim-environments: %zu environments, %zu readers\n", rows.size(),
               readers.size());

  std::string out = generated_header(
      "Environments whose body TeX reads verbatim: name<TAB>arguments (R = {req}, K = [opt\n"
      "keyval], O = [opt]; - = none).",
      "From the definitions of the LaTeX kernel and the packages that\n"
      "tools/gen_data/catalogue_packages.txt and the folders of\n"
      "tools/gen_data/verbatim_environment_overrides.tsv list, as a TeX Live installation holds\n"
      "them, and the hand-kept rows of that override file.");
  for (const auto& [name, shape] : rows) {
    out += name;
    out += '\t';
    out += shape;
    out += '\n';
  }
  return out;
}

} // namespace quorvel::tools::gen_data
