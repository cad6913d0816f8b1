/*
 * Finds environments that read their body verbatim by looking at the last command their begin code
 * calls. The override rows supply the first readers, and all_readers widens that set through the
 * catalogue until it stops growing. verbatim_environment_rows then tests definitions against the
 * widened set, so it needs the result of all_readers to see indirect readers. The tests share a
 * shape lookup that tells how many items after a command are its arguments.
 */
#include "verbatim_analysis.hpp"

#include <algorithm>

namespace quorvel::data {
std::string_view verbatim_environment_overrides();
} // namespace quorvel::data

namespace quorvel::tools::gen_data {

namespace {

// Empty fields are kept, so a row's size is its tab count plus one: `a<TAB><TAB>b` gives three
// fields and an empty line gives one.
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

// Commands that end a begin code without reading anything.
bool is_no_op(std::string_view name) {
  return name == "relax" || name == "ignorespaces" || name == "@ignoretrue" || name == "par";
}

// The last command that a body calls, its arguments skipped: what runs when the body ends.
std::optional<std::string> tail_call(const Body& body, const ShapeLookup& shapes) {
  // Stays empty when the body calls nothing but no-ops.
  std::optional<std::string> last;
  std::size_t i = 0;
  const auto skip_item = [&body](std::size_t at) {
    const BodyItem& item = body[at];
    const bool grouped = item.kind == BodyItem::Kind::Group || item.kind == BodyItem::Kind::Bracket;
    // Jumps to the group's end, but at least one item ahead, so the walk makes progress whatever
    // `end` holds.
    return grouped ? std::max<std::size_t>(item.end, at + 1) : at + 1;
  };
  while (i < body.size()) {
    const BodyItem& item = body[i];
    // Groups are passed over whole, so a command inside one does not count as the last call.
    if (item.kind != BodyItem::Kind::Command) {
      i = skip_item(i);
      continue;
    }
    ++i;
    // `R` takes the next item whatever it is; other letters take it only if it is a bracket group.
    // With shape `OR` and the items `{x}` `\bar`, `O` finds no bracket and stays, `R` skips `{x}`,
    // and `\bar` is the next command looked at.
    for (const char letter : shapes(item.name)) {
      if (i >= body.size()) break;
      if (letter == 'R') {
        i = skip_item(i);
      } else if (body[i].kind == BodyItem::Kind::Bracket) {
        i = skip_item(i);
      }
    }
    // A no-op leaves the earlier call in place, so a reader followed by `\relax` is still the
    // tail.
    if (!is_no_op(item.name)) last = item.name;
  }
  return last;
}

} // namespace

tl::expected<VerbatimOverrides, std::string> read_verbatim_overrides() {
  VerbatimOverrides out;
  std::string_view text = data::verbatim_environment_overrides();
  std::size_t line_number = 0;
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    const std::string_view line = text.substr(0, end);
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    // Counted before blank and comment lines are skipped, so the number in an error is the line in
    // the table.
    ++line_number;
    if (line.empty() || line[0] == '#') continue;
    const auto f = fields(line);
    if (f.size() == 2 && f[0] == "reader" && !f[1].empty()) {
      out.readers.emplace(f[1]);
    } else if (f.size() == 2 && f[0] == "folder" && !f[1].empty()) {
      out.folders.emplace_back(f[1]);
    } else if (f.size() == 2 && f[0] == "ordinary" && !f[1].empty()) {
      out.ordinary.emplace(f[1]);
    } else if (f.size() == 3 && f[0] == "environment" && !f[1].empty() && is_shape(f[2])) {
      // Assignment lets a later row for the same environment replace an earlier one, and `-` is
      // stored as it stands.
      out.environments[std::string(f[1])] = std::string(f[2]);
    } else {
      return tl::make_unexpected("verbatim_environment_overrides.tsv line " +
                                 std::to_string(line_number) + ": bad row");
    }
  }
  return out;
}

ShapeLookup catalogue_shapes(CommandCatalogue& catalogue) {
  // The lookup holds a reference, so the catalogue must outlive it.
  return [&catalogue](const std::string& name) {
    const auto& all = catalogue.candidates(name);
    return all.empty() ? Shape() : all.front().definition->shape;
  };
}

bool ends_in_reader(const Body& body, const ShapeLookup& shapes,
                    const std::set<std::string>& readers) {
  const auto tail = tail_call(body, shapes);
  return tail && readers.contains(*tail);
}

std::set<std::string> all_readers(CommandCatalogue& catalogue, std::set<std::string> readers) {
  const ShapeLookup shapes = catalogue_shapes(catalogue);
  const std::vector<std::string> names = catalogue.names();
  // Repeats until a pass adds nothing, because names come in no helpful order. If `\c` ends in
  // `\b`, `\b` ends in a given reader and `\c` is visited first, pass one adds `\b`, pass two adds
  // `\c` and pass three ends the loop.
  for (bool grown = true; grown;) {
    grown = false;
    for (const std::string& name : names) {
      if (readers.contains(name)) continue;
      for (const Candidate& c : catalogue.candidates(name)) {
        if (c.definition->kind == DefinitionKind::Alias) continue;
        if (ends_in_reader(c.definition->body, shapes, readers)) {
          readers.insert(name);
          grown = true;
          break;
        }
      }
    }
  }
  return readers;
}

bool is_environment_name(std::string_view name) {
  // Only one star is removed: `verbatim*` passes, while `a**`, a lone `*` and `2col` do not.
  if (name.ends_with('*')) name.remove_suffix(1);
  return !name.empty() && name.find_first_of("0123456789") != 0 &&
         name.find_first_not_of("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTU"
                                "VWXYZ0123456789") == std::string_view::npos;
}

std::map<std::string, std::string> verbatim_environment_rows(InstalledDefinitions& installed,
                                                             const std::set<std::string>& readers) {
  CommandCatalogue& catalogue = installed.catalogue;
  const ShapeLookup shapes = catalogue_shapes(catalogue);
  std::map<std::string, std::string> rows;
  const auto add = [&rows](const std::string& name, const Shape& shape) {
    if (is_environment_name(name)) rows[name] = shape.empty() ? "-" : shape;
  };
  // Environments of the declarators: verbatim by declaration, or by their begin code. A later
  // definition of a name replaces an earlier one.
  std::map<std::string, const Definition*> environments;
  // The map points into `installed.environments`, which must not change while the map is in use.
  for (const Definition& d : installed.environments)
    environments[d.name] = &d;
  for (const auto& [name, d] : environments) {
    if (d->verbatim_body || ends_in_reader(d->body, shapes, readers)) add(name, d->shape);
  }
  // Environments made of a command pair (\def\name and \def\endname).
  for (const std::string& name : catalogue.names()) {
    // A declared environment settles its name even when it was found not to be verbatim, so a
    // command pair cannot add it back.
    if (environments.contains(name) || catalogue.candidates("end" + name).empty()) continue;
    for (const Candidate& c : catalogue.candidates(name)) {
      if (c.definition->nested || c.definition->kind == DefinitionKind::Alias) continue;
      if (ends_in_reader(c.definition->body, shapes, readers)) {
        // The first candidate that ends in a reader gives the row its arguments; later ones are
        // not looked at.
        add(name, c.definition->shape);
        break;
      }
    }
  }
  return rows;
}

} // namespace quorvel::tools::gen_data
