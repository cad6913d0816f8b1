// The per-package verbatim-environment table: the verbatim-bodied environments that installed
// packages define beyond the global table, keyed by the package that makes them known. The
// global table serves every document; these rows serve only documents that load the package,
// so that an obscure package's verbatim `example` does not stop every document's own `example`
// environment from being formatted.
#include "known_commands.hpp"
#include "output.hpp"
#include "source_text.hpp"
#include "verbatim_analysis.hpp"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <tbb/parallel_for.h>
#include <vector>

namespace quorvel::tools::gen_data {

namespace {

namespace fs = std::filesystem;

// The trees whose packages documents load by name.
constexpr std::string_view kPackageTrees[] = {"tex/latex", "tex/generic", "tex/lualatex",
                                              "tex/xelatex"};

struct PackageFile {
  fs::path path;
  std::string stem;                // the name documents load it by
  std::vector<Definition> found;   // its definitions, in source order
  std::vector<std::string> loaded; // the packages it loads itself
};

// Every package file of the trees, dated copies left out, sorted by path.
std::vector<PackageFile> package_files(const fs::path& texmf) {
  std::vector<PackageFile> out;
  for (const std::string_view tree : kPackageTrees) {
    std::error_code ec;
    const fs::path dir = texmf / tree;
    if (!fs::is_directory(dir, ec)) continue;
    for (fs::recursive_directory_iterator
             it(dir, fs::directory_options::skip_permission_denied, ec),
         end;
         it != end; it.increment(ec)) {
      if (ec) break;
      const std::string name = it->path().filename().string();
      if (!name.ends_with(".sty") || is_dated_copy(name) || !it->is_regular_file(ec)) continue;
      out.push_back(PackageFile{it->path(), it->path().stem().string(), {}, {}});
    }
  }
  std::sort(out.begin(), out.end(),
            [](const PackageFile& a, const PackageFile& b) { return a.path < b.path; });
  return out;
}

// The package names of the `\RequirePackage` and `\usepackage` commands of a source, outside
// comments: `\RequirePackage[options]{a,b}`. Names that a macro builds are not seen.
std::vector<std::string> required_packages(std::string_view text) {
  std::vector<std::string> out;
  for (const std::string_view command : {"\\RequirePackage", "\\usepackage"}) {
    for (std::size_t at = text.find(command); at != std::string_view::npos;
         at = text.find(command, at + 1)) {
      const std::size_t line = text.rfind('\n', at);
      const std::size_t line_start = line == std::string_view::npos ? 0 : line + 1;
      if (text.substr(line_start, at - line_start).find('%') != std::string_view::npos) continue;
      std::size_t i = at + command.size();
      if (i < text.size() && (std::isalpha(static_cast<unsigned char>(text[i])) != 0)) continue;
      while (i < text.size() && (text[i] == ' ' || text[i] == '\n'))
        ++i;
      if (i < text.size() && text[i] == '[') {
        const std::size_t close = text.find(']', i);
        if (close == std::string_view::npos) continue;
        i = close + 1;
        while (i < text.size() && (text[i] == ' ' || text[i] == '\n'))
          ++i;
      }
      if (i >= text.size() || text[i] != '{') continue;
      const std::size_t close = text.find('}', i);
      if (close == std::string_view::npos) continue;
      std::string_view names = text.substr(i + 1, close - i - 1);
      while (!names.empty()) {
        const std::size_t comma = names.find(',');
        std::string_view name = names.substr(0, comma);
        names.remove_prefix(comma == std::string_view::npos ? names.size() : comma + 1);
        while (!name.empty() && (name.front() == ' ' || name.front() == '\n'))
          name.remove_prefix(1);
        while (!name.empty() && (name.back() == ' ' || name.back() == '\n'))
          name.remove_suffix(1);
        if (!name.empty() && name.find_first_of("\\#%{") == std::string_view::npos)
          out.emplace_back(name);
      }
    }
  }
  return out;
}

// The verbatim environments that one folder's package files define, by file: the readers of the
// installation as the base, extended by the folder's own commands whose code ends in one (a
// package and the files it splits into share a folder).
std::map<std::string, std::map<std::string, std::string>>
folder_environments(const std::vector<const PackageFile*>& files, CommandCatalogue& catalogue,
                    const std::set<std::string>& base_readers) {
  std::map<std::string, std::vector<const Definition*>> commands;
  for (const PackageFile* file : files) {
    for (const Definition& d : file->found) {
      if (!is_environment_definition(d)) commands[d.name].push_back(&d);
    }
  }
  const ShapeLookup base_shapes = catalogue_shapes(catalogue);
  const ShapeLookup shapes = [&](const std::string& name) {
    const auto it = commands.find(name);
    return it != commands.end() ? it->second.front()->shape : base_shapes(name);
  };
  std::set<std::string> readers = base_readers;
  for (bool grown = true; grown;) {
    grown = false;
    for (const auto& [name, definitions] : commands) {
      if (readers.contains(name)) continue;
      for (const Definition* d : definitions) {
        if (d->kind == DefinitionKind::Alias || !ends_in_reader(d->body, shapes, readers)) continue;
        readers.insert(name);
        grown = true;
        break;
      }
    }
  }
  const auto has_end = [&](const std::string& name) {
    return commands.contains("end" + name) || !catalogue.candidates("end" + name).empty();
  };
  std::map<std::string, std::map<std::string, std::string>> out;
  for (const PackageFile* file : files) {
    std::map<std::string, std::string>& rows = out[file->stem];
    // A later definition of an environment in the file replaces an earlier one.
    std::map<std::string, const Definition*> environments;
    for (const Definition& d : file->found) {
      if (is_environment_definition(d)) environments[d.name] = &d;
    }
    for (const auto& [name, d] : environments) {
      if (d->verbatim_body || ends_in_reader(d->body, shapes, readers))
        rows[name] = d->shape.empty() ? "-" : d->shape;
    }
    // Environments made of a command pair (\def\name and \def\endname).
    for (const Definition& d : file->found) {
      if (is_environment_definition(d) || d.nested || d.kind == DefinitionKind::Alias ||
          environments.contains(d.name) || rows.contains(d.name) || !has_end(d.name))
        continue;
      if (ends_in_reader(d.body, shapes, readers)) rows[d.name] = d.shape.empty() ? "-" : d.shape;
    }
  }
  return out;
}

} // namespace

tl::expected<std::string, std::string>
generate_package_verbatim_environments(const Installation& installation) {
  const auto overrides = read_verbatim_overrides();
  if (!overrides) return tl::make_unexpected(overrides.error());
  // A full run needs every listed folder for the other tables; this one reads those that are
  // installed and says which were not.
  std::vector<std::string> missing;
  auto installed = load_installed_definitions(installation, overrides->folders, &missing);
  if (!installed) return tl::make_unexpected(installed.error());
  const std::set<std::string> readers = all_readers(installed->catalogue, overrides->readers);
  std::map<std::string, std::string> global = verbatim_environment_rows(*installed, readers);
  for (const auto& [name, shape] : overrides->environments)
    global[name] = shape;

  std::vector<PackageFile> files = package_files(installation.texmf);
  if (files.empty())
    return tl::make_unexpected("no package files below " + installation.texmf.string() + "/tex");
  tbb::parallel_for(std::size_t{0}, files.size(), [&](std::size_t i) {
    auto text = read_file(files[i].path);
    if (!text) return;
    files[i].loaded = required_packages(*text);
    files[i].found = scan_definitions(std::move(*text), SourceMode::Package);
  });

  // Each package's own rows, outside the global table.
  std::map<std::string, std::vector<const PackageFile*>> folders;
  for (const PackageFile& file : files)
    folders[file.path.parent_path().string()].push_back(&file);
  std::map<std::string, std::map<std::string, std::string>> own;
  for (const auto& [folder, in_folder] : folders) {
    for (auto& [stem, rows] : folder_environments(in_folder, installed->catalogue, readers)) {
      for (auto& [name, shape] : rows) {
        if (is_environment_name(name) && !global.contains(name) &&
            !overrides->ordinary.contains(name))
          own[stem].emplace(name, shape);
      }
    }
  }
  // A package that loads another makes its environments known too: each package's rows are its
  // own and those of every package it loads, directly or through others (its own first).
  std::map<std::string, std::set<std::string>> loads;
  for (const PackageFile& file : files)
    loads[file.stem].insert(file.loaded.begin(), file.loaded.end());
  std::map<std::string, std::map<std::string, std::string>> rows;
  for (const auto& [stem, direct] : loads) {
    std::set<std::string> seen{stem};
    std::vector<std::string> order{stem};
    for (std::size_t i = 0; i < order.size(); ++i) {
      const auto it = loads.find(order[i]);
      if (it == loads.end()) continue;
      for (const std::string& next : it->second) {
        if (seen.insert(next).second) order.push_back(next);
      }
    }
    for (const std::string& from : order) {
      const auto it = own.find(from);
      if (it == own.end()) continue;
      for (const auto& [name, shape] : it->second)
        rows[stem].emplace(name, shape);
    }
  }
  std::size_t count = 0;
  for (const auto& [stem, environments] : rows)
    count += environments.size();
  std::fprintf(stderr, "package-verbatim-environments: %zu rows of %zu packages from %zu files\n",
               count, rows.size(), files.size());

  std::string source =
      "From the definitions of every package below texmf-dist/tex/{latex,generic,lualatex,\n"
      "xelatex} of a TeX Live installation, read with the kernel's, the catalogue's and the\n"
      "override folders' definitions and readers (see verbatim_environments.tsv), and those of\n"
      "the packages each one loads with \\RequirePackage or \\usepackage. Environments of the\n"
      "global table are left out.";
  if (!missing.empty()) {
    source += "\nListed folders missing from the installation it was made from:";
    for (const std::string& folder : missing)
      source += "\n  " + folder;
  }
  std::string out = generated_header(
      "Verbatim-bodied environments that a loaded package makes known beyond the global table:\n"
      "package<TAB>environment<TAB>arguments (R = {req}, K = [opt keyval], O = [opt]; - = none).",
      source);
  for (const auto& [stem, environments] : rows) {
    for (const auto& [name, shape] : environments) {
      out += stem;
      out += '\t';
      out += name;
      out += '\t';
      out += shape;
      out += '\n';
    }
  }
  return out;
}

} // namespace quorvel::tools::gen_data
