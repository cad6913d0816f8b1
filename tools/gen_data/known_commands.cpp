// The known-command table: every public command that the LaTeX kernel and the packages and
// classes of the installation define, with the argument shape of its definitions, plus the
// hand-kept rows of known_command_overrides.tsv.
#include "command_catalogue.hpp"
#include "definition.hpp"
#include "output.hpp"
#include "source_text.hpp"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <tbb/parallel_for.h>
#include <vector>

namespace quorvel::data {
std::string_view catalogue_packages();
std::string_view known_command_overrides();
} // namespace quorvel::data

namespace quorvel::tools::gen_data {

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
// Font encodings outside the kernel (hyperref's PU, ...) only repeat text symbols for
// special purposes such as PDF strings, so they are left out.
bool is_source(std::string_view name, bool kernel) {
  if (!kernel && name.ends_with("enc.def")) return false;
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

tl::expected<std::vector<Source>, std::string> collect_sources(const fs::path& texmf) {
  std::vector<Source> out;
  for (const std::string& root : package_folders()) {
    std::error_code ec;
    const fs::path dir = texmf / root;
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
  for (const auto& [name, shape] : rows)
    ++by_shape[shape];
  std::vector<std::pair<std::string, std::size_t>> sorted(by_shape.begin(), by_shape.end());
  std::stable_sort(sorted.begin(), sorted.end(),
                   [](const auto& a, const auto& b) { return a.second > b.second; });
  std::fprintf(stderr, "known-commands: %zu names from %zu sources; by shape:", rows.size(),
               sources);
  for (std::size_t i = 0; i < sorted.size() && i < 12; ++i)
    std::fprintf(stderr, " %s %zu,", sorted[i].first.c_str(), sorted[i].second);
  std::fprintf(stderr, " ...\n");
}

} // namespace

tl::expected<std::string, std::string> generate_known_commands(const Installation& installation) {
  const auto overrides = read_overrides();
  if (!overrides) return tl::make_unexpected(overrides.error());
  const auto sources = collect_sources(installation.texmf);
  if (!sources) return tl::make_unexpected(sources.error());

  std::vector<std::vector<Definition>> found(sources->size());
  std::vector<std::string> primitives;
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

  CommandCatalogue catalogue;
  std::vector<Definition> primitive_definitions;
  for (std::string& name : primitives) {
    Definition d;
    d.name = std::move(name);
    primitive_definitions.push_back(std::move(d));
  }
  catalogue.add_source(0, Tier::Primitive, primitive_definitions);
  for (std::size_t i = 0; i < sources->size(); ++i)
    catalogue.add_source(i + 1, (*sources)[i].tier, found[i]);

  std::map<std::string, std::string> rows;
  for (const std::string& name : catalogue.names()) {
    if (!is_public_name(name)) continue;
    auto shape = catalogue.shape_of(name);
    if (!shape) continue;
    if (shape->size() > kMaxArguments) shape->resize(kMaxArguments);
    rows[name] = shape->empty() ? "-" : *shape;
  }
  for (const auto& [name, shape] : *overrides)
    rows[name] = shape;
  print_summary(rows, sources->size());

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

} // namespace quorvel::tools::gen_data
