// The known-command table: every public command that the LaTeX kernel and the packages and
// classes of the installation define, with the argument shape of its definitions, plus the
// hand-kept rows of known_command_overrides.tsv.
#include "known_commands.hpp"

#include "body.hpp"
#include "body_eval.hpp"
#include "command_catalogue.hpp"
#include "definition.hpp"
#include "output.hpp"
#include "source_text.hpp"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <iterator>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <tbb/parallel_for.h>
#include <unordered_set>
#include <vector>

namespace quorvel::data {
std::string_view catalogue_packages();
std::string_view known_command_overrides();
} // namespace quorvel::data

namespace quorvel::tools::gen_data {

bool is_dated_copy(std::string_view name) {
  for (std::size_t i = 0; i + 11 <= name.size(); ++i) {
    if (name[i] != '-' && name[i] != '_') continue;
    const std::string_view date = name.substr(i + 1, 10);
    bool ok = date[4] == '-' && date[7] == '-';
    for (std::size_t j : {0, 1, 2, 3, 5, 6, 8, 9})
      ok = ok && date[j] >= '0' && date[j] <= '9';
    if (ok) return true;
  }
  return false;
}

namespace {

namespace fs = std::filesystem;

constexpr std::size_t kMaxArguments = 10;

// The kernel's own folders: their definitions take precedence over any package's.
constexpr std::string_view kKernelRoots[] = {"tex/latex/base/", "tex/latex/l3kernel/"};
constexpr std::string_view kPrimitiveSource = "tex/latex/l3kernel/expl3-code.tex";

constexpr std::string_view kFormatSource = "tex/latex/base/latex.ltx";

struct Source {
  std::string relative; // below texmf-dist, with `/`
  Tier tier;
};

// Packages, classes, the kernel's format files, encoding and option files, and the TeX code
// files of PGF/TikZ and its kin. Other .tex files are documentation, examples and pictures.
// Font encodings outside the kernel (hyperref's PU, ...) and hyperref's psdextra.def only
// repeat the symbols of other packages for special purposes such as PDF strings, so they are
// left out, as are dated copies (`is_dated_copy`).
bool is_source(std::string_view name, bool kernel) {
  if (!kernel && (name.ends_with("enc.def") || name.find("enc-") != std::string_view::npos ||
                  name == "psdextra.def"))
    return false;
  if (is_dated_copy(name)) return false;
  for (std::string_view ext : {".sty", ".cls", ".ltx", ".def", ".clo", ".code.tex"}) {
    if (name.ends_with(ext)) return true;
  }
  return false;
}

// The folders of catalogue_packages.txt, each as `tex/<folder>`.
std::vector<std::string> package_folders() {
  std::vector<std::string> out;
  std::string_view text = data::catalogue_packages();
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    const std::string_view line = text.substr(0, end);
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    if (!line.empty() && line[0] != '#') out.push_back("tex/" + std::string(line));
  }
  return out;
}

// With `missing` given, a listed folder that is not installed is recorded there and passed
// over; without it, the installation is incomplete and the sources are not collected.
tl::expected<std::vector<Source>, std::string>
collect_sources(const fs::path& texmf, const std::vector<std::string>& extra_folders,
                std::vector<std::string>* missing) {
  std::vector<Source> out;
  std::vector<std::string> folders = package_folders();
  for (const std::string& extra : extra_folders)
    folders.push_back("tex/" + extra);
  for (const std::string& root : folders) {
    std::error_code ec;
    const fs::path dir = texmf / root;
    if (!fs::is_directory(dir, ec) && missing != nullptr) {
      missing->push_back(root);
      continue;
    }
    if (!fs::is_directory(dir, ec))
      return tl::make_unexpected("no folder " + dir.string() +
                                 " (install the TeX Live packages that tools/README.md lists)");
    for (fs::recursive_directory_iterator it(dir, ec), end; it != end; it.increment(ec)) {
      if (ec) return tl::make_unexpected("cannot list " + dir.string() + ": " + ec.message());
      if (!it->is_regular_file(ec)) continue;
      std::string relative = it->path().lexically_relative(texmf).generic_string();
      const bool kernel = std::any_of(std::begin(kKernelRoots), std::end(kKernelRoots),
                                      [&](std::string_view k) { return relative.starts_with(k); });
      if (!is_source(it->path().filename().string(), kernel) && relative != kPrimitiveSource)
        continue;
      const Tier tier = relative == kFormatSource ? Tier::Format
                        : kernel                  ? Tier::Kernel
                                                  : Tier::Package;
      out.push_back(Source{std::move(relative), tier});
    }
  }
  std::sort(out.begin(), out.end(), [](const Source& a, const Source& b) {
    return a.tier != b.tier ? a.tier < b.tier : a.relative < b.relative;
  });
  // A folder listed inside another one gives its files twice.
  out.erase(std::unique(out.begin(), out.end(),
                        [](const Source& a, const Source& b) { return a.relative == b.relative; }),
            out.end());
  return out;
}

// Public names only: letters, no `@` (LaTeX internals) and no `_` or `:` (expl3 names).
bool is_public_name(std::string_view name) {
  return !name.empty() && std::all_of(name.begin(), name.end(), [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
  });
}

bool is_shape(std::string_view shape) {
  return shape == "-" || (!shape.empty() && shape.find_first_not_of("RKO") == std::string::npos);
}

// The hand-kept rows: `name<TAB>shape`, `#` comments. They replace what the scan found.
tl::expected<std::map<std::string, std::string>, std::string> read_overrides() {
  std::map<std::string, std::string> out;
  std::string_view text = data::known_command_overrides();
  std::size_t line_number = 0;
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    ++line_number;
    if (line.empty() || line[0] == '#') continue;
    const std::size_t tab = line.find('\t');
    const std::string_view name = line.substr(0, tab);
    const std::string_view shape = tab == std::string_view::npos ? "" : line.substr(tab + 1);
    if (!is_public_name(name) || !is_shape(shape) || (shape != "-" && shape.size() > kMaxArguments))
      return tl::make_unexpected("known_command_overrides.tsv line " + std::to_string(line_number) +
                                 ": bad row");
    out[std::string(name)] = std::string(shape);
  }
  return out;
}

void print_summary(const std::map<std::string, std::string>& rows, std::size_t sources) {
  std::map<std::string, std::size_t> by_shape;
  std::size_t uses[3] = {0, 0, 0}; // R, K, O
  for (const auto& [name, shape] : rows) {
    ++by_shape[shape];
    for (char c : shape)
      ++uses[c == 'R' ? 0 : c == 'K' ? 1 : 2];
    if (shape == "-") --uses[2];
  }
  std::vector<std::pair<std::string, std::size_t>> sorted(by_shape.begin(), by_shape.end());
  std::stable_sort(sorted.begin(), sorted.end(),
                   [](const auto& a, const auto& b) { return a.second > b.second; });
  std::fprintf(stderr,
               "known-commands: %zu names from %zu sources; argument uses: R %zu, K %zu, O %zu; "
               "by shape:",
               rows.size(), sources, uses[0], uses[1], uses[2]);
  for (std::size_t i = 0; i < sorted.size() && i < 12; ++i)
    std::fprintf(stderr, " %s %zu,", sorted[i].first.c_str(), sorted[i].second);
  std::fprintf(stderr, " ...\n");
}

} // namespace

namespace {

struct LoadedCatalogue {
  std::vector<Source> sources; // source i has rank i + 1; the primitives have rank 0
  CommandCatalogue catalogue;
  std::unordered_set<std::string> engine_primitives; // those of pdfTeX, XeTeX, LuaTeX, ...
  // For each definition that defines public names in its body (source rank, its name): how
  // many.
  std::map<std::pair<std::size_t, std::string>, std::size_t> installed;
  std::vector<Definition> environments; // the environment definitions, in source order
};

tl::expected<LoadedCatalogue, std::string>
load_catalogue(const Installation& installation, const std::vector<std::string>& extra_folders = {},
               std::vector<std::string>* missing = nullptr) {
  auto sources = collect_sources(installation.texmf, extra_folders, missing);
  if (!sources) return tl::make_unexpected(sources.error());

  std::vector<std::vector<Definition>> found(sources->size());
  std::vector<Primitive> primitives;
  tbb::parallel_for(std::size_t{0}, sources->size(), [&](std::size_t i) {
    const Source& s = (*sources)[i];
    auto text = read_file(installation.texmf / s.relative);
    if (!text) return;
    const SourceMode mode = s.relative == kPrimitiveSource ? SourceMode::Expl3Code
                            : s.tier == Tier::Format       ? SourceMode::Format
                                                           : SourceMode::Package;
    if (mode == SourceMode::Expl3Code) primitives = scan_primitives(*text);
    found[i] = scan_definitions(std::move(*text), mode);
  });
  if (primitives.empty())
    return tl::make_unexpected("no primitives in " + std::string(kPrimitiveSource));

  LoadedCatalogue out;
  std::vector<Definition> primitive_definitions;
  for (Primitive& p : primitives) {
    if (!p.standard) out.engine_primitives.insert(p.name);
    Definition d;
    d.name = std::move(p.name);
    primitive_definitions.push_back(std::move(d));
  }
  out.catalogue.add_source(0, Tier::Primitive, 0, std::move(primitive_definitions));
  // The files of one folder belong to one package.
  std::map<std::string, std::size_t> groups;
  for (std::size_t i = 0; i < sources->size(); ++i) {
    const std::string& relative = (*sources)[i].relative;
    const std::string folder = relative.substr(0, relative.rfind('/'));
    const std::size_t group = groups.emplace(folder, groups.size() + 1).first->second;
    // Environments are not commands: they go to their own list.
    const auto environments =
        std::stable_partition(found[i].begin(), found[i].end(),
                              [](const Definition& d) { return !is_environment_definition(d); });
    std::move(environments, found[i].end(), std::back_inserter(out.environments));
    found[i].erase(environments, found[i].end());
    std::set<std::pair<std::string, std::string>> made;
    for (const Definition& d : found[i]) {
      if (d.nested && is_public_name(d.name)) made.emplace(d.within, d.name);
    }
    for (const auto& [within, name] : made)
      ++out.installed[{i + 1, within}];
    out.catalogue.add_source(i + 1, (*sources)[i].tier, group, std::move(found[i]));
  }
  out.sources = std::move(*sources);
  out.catalogue.settle();
  return out;
}

// A body that defines this many public names or more installs a set of commands (TikZ's
// \path, \draw, \node, ... are defined when a picture starts); one that defines fewer makes
// names for its own use while it runs.
constexpr std::size_t kInstaller = 5;

// Whether a public name is one that documents write, judged by the definition its shape comes
// from. Left out: the switches of \newif (\ifdraft, \drafttrue), font selectors and the
// engine-specific primitives; the registers and constants of packages (lengths, counts: set
// with \setlength, not written as commands); names let to scratch values
// (\let\anglealpha\pgfmathresult); names only ever defined inside the body of one other
// definition that is not an installer (above), for that one's own use (amsmath's \tag, defined
// by each display environment, stays); the commands that implement an environment
// (\foo with \endfoo, and \endfoo); and what packages define in expl3 syntax other than document
// commands: there, a name of letters is an internal one.
bool written_by_documents(const std::string& name, LoadedCatalogue& loaded) {
  CommandCatalogue& catalogue = loaded.catalogue;
  const Resolved* r = catalogue.resolve(name);
  if (r == nullptr || r->definition == nullptr) return true;
  const Candidate* from = nullptr;
  for (const Candidate& c : catalogue.candidates(name)) {
    if (c.definition == r->definition) from = &c;
  }
  if (from == nullptr) return true;
  const Definition& d = *from->definition;
  if (d.kind == DefinitionKind::Flag || d.kind == DefinitionKind::Font) return false;
  if (from->tier == Tier::Primitive) return !loaded.engine_primitives.contains(name);
  if (from->tier == Tier::Package && d.kind == DefinitionKind::Register) return false;
  if (d.kind == DefinitionKind::Alias && !d.body.empty() && is_scratch_name(d.body[0].name))
    return false;
  const auto& all = catalogue.candidates(name);
  if (std::all_of(all.begin(), all.end(),
                  [](const Candidate& c) { return c.definition->nested; })) {
    std::set<std::pair<std::size_t, std::string>> places;
    bool installed = false;
    for (const Candidate& c : all) {
      places.emplace(c.rank, c.definition->within);
      const auto installer = loaded.installed.find({c.rank, c.definition->within});
      installed =
          installed || (installer != loaded.installed.end() && installer->second >= kInstaller);
    }
    // Defined for the moment in one place: a name for the defining command's own use.
    if (!installed && places.size() < 2) return false;
  }
  const std::string end = "end" + name;
  const auto& ends = catalogue.candidates(end);
  const bool end_is_primitive = std::any_of(
      ends.begin(), ends.end(), [](const Candidate& c) { return c.tier == Tier::Primitive; });
  if (!ends.empty() && !end_is_primitive) return false;
  if (name.starts_with("end") && !catalogue.candidates(name.substr(3)).empty()) return false;
  if (from->tier == Tier::Package && d.expl_syntax && d.kind != DefinitionKind::Command)
    return false;
  return true;
}

} // namespace

tl::expected<std::string, std::string> generate_known_commands(const Installation& installation) {
  const auto overrides = read_overrides();
  if (!overrides) return tl::make_unexpected(overrides.error());
  auto loaded = load_catalogue(installation);
  if (!loaded) return tl::make_unexpected(loaded.error());
  CommandCatalogue& catalogue = loaded->catalogue;

  std::map<std::string, std::string> rows;
  for (const std::string& name : catalogue.names()) {
    if (!is_public_name(name) || !written_by_documents(name, *loaded)) continue;
    auto shape = catalogue.shape_of(name);
    if (!shape) continue;
    if (shape->size() > kMaxArguments) shape->resize(kMaxArguments);
    rows[name] = shape->empty() ? "-" : *shape;
  }
  for (const auto& [name, shape] : *overrides)
    rows[name] = shape;
  print_summary(rows, loaded->sources.size());

  std::string out = generated_header(
      "Known LaTeX commands: name<TAB>arguments (R = {req}, K = [opt keyval], O = [opt]; - = "
      "none).",
      "From the definitions of the LaTeX kernel and the packages and classes that\n"
      "tools/gen_data/catalogue_packages.txt lists, as a TeX Live installation holds them, and\n"
      "the hand-kept rows of tools/gen_data/known_command_overrides.tsv.");
  for (const auto& [name, shape] : rows) {
    out += name;
    out += '\t';
    out += shape;
    out += '\n';
  }
  return out;
}

tl::expected<InstalledDefinitions, std::string>
load_installed_definitions(const Installation& installation,
                           const std::vector<std::string>& extra_folders,
                           std::vector<std::string>* missing) {
  auto loaded = load_catalogue(installation, extra_folders, missing);
  if (!loaded) return tl::make_unexpected(loaded.error());
  return InstalledDefinitions{std::move(loaded->catalogue), std::move(loaded->environments)};
}

int explain_known_commands(const Installation& installation,
                           const std::vector<std::string>& names) {
  auto loaded = load_catalogue(installation);
  if (!loaded) {
    std::fprintf(stderr, "gen_data: %s\n", loaded.error().c_str());
    return 1;
  }
  static constexpr const char* kKinds[] = {"command", "macro",  "alias", "register",
                                           "font",    "symbol", "flag",  "special"};
  static constexpr const char* kTiers[] = {"format", "primitive", "kernel", "package"};
  CommandCatalogue& catalogue = loaded->catalogue;
  for (const std::string& name : names) {
    const Resolved* r = catalogue.resolve(name);
    std::printf("%s\t%s%s%s\n", name.c_str(),
                r == nullptr       ? "(none)"
                : r->shape.empty() ? "-"
                                   : r->shape.c_str(),
                r != nullptr && r->omitted ? " omitted" : "",
                r != nullptr && r->higher_order ? " higher-order" : "");
    for (const Candidate& c : catalogue.candidates(name)) {
      const Definition& d = *c.definition;
      const Evaluation ev = evaluate(d, catalogue);
      std::printf("  %s %s\t%s %s%s\town %s -> %s\n",
                  c.rank == 0 ? "(primitives)" : loaded->sources[c.rank - 1].relative.c_str(),
                  kTiers[static_cast<int>(c.tier)], kKinds[static_cast<int>(d.kind)],
                  d.expl_syntax ? " expl" : "",
                  d.delimited ? " delimited"
                  : d.nested  ? " nested"
                              : "",
                  d.shape.empty() ? "-" : d.shape.c_str(),
                  ev.shape.empty() ? "-" : ev.shape.c_str());
    }
  }
  return 0;
}

} // namespace quorvel::tools::gen_data
