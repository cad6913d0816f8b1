/*
 * Rewrites input files with the fixes that lint findings offer, in two phases that share one
 * `DirectorySync`. First each file is read, then linted and fixed in memory round by round, and
 * written once if anything was applied. Then the LaTeX files are read again, so the second phase
 * starts from what the first one wrote, and fixes that name other files are applied to all the
 * texts together. Both phases keep the text and stamp as read and hand them to `rewrite_file`, so
 * that a file changed since then is left alone. A failure in the first phase does not keep the
 * second from running.
 */
#include "commands/lint_fix.hpp"

#include "bib/linter/check.hpp"
#include "commands/lint_document.hpp"
#include "commands/lint_project_pass.hpp"
#include "commands/lint_text.hpp"
#include "commands/parse_source.hpp"
#include "commands/per_file_pool.hpp"
#include "commands/write_all.hpp"
#include "discovery/path_components.hpp"
#include "discovery/walk.hpp"
#include "io/display_path.hpp"
#include "io/read_text.hpp"
#include "io/rewrite_file.hpp"
#include "linter/fix.hpp"

#include <fmt/format.h>
#include <iterator>
#include <map>
#include <set>
#include <unistd.h>
#include <unordered_map>
#include <utility>
#include <variant>

namespace quorvel::commands {

namespace {

// Bounds the rounds of one file and, separately, the cross-file rounds, so fixes that keep undoing
// each other still come to an end.
constexpr std::size_t kMaxRounds = 10;

// A count of 1 gives "fix"; 0 and 2 give "fixes".
std::string_view plural_es(std::size_t count) {
  return count == 1 ? "" : "es";
}

struct Applied {
  std::filesystem::path path;
  std::size_t total = 0;
};
// No fix was applied: the file is not written and gets no message.
struct Unchanged {};
struct Failed {
  std::string message; // without its line feed
};
using FileFixOutcome = std::variant<Unchanged, Applied, Failed>;

// The fixes of the findings of enabled rules, in finding order.
std::vector<linter::Fix> enabled_fixes(const std::vector<linter::Finding>& findings,
                                       const linter::RuleSelection& selection) {
  std::vector<linter::Fix> fixes;
  for (const linter::Finding& finding : findings) {
    // The lint callback is not told the selection, so findings of disabled rules arrive here too
    // and must be dropped before their fixes are applied.
    if (finding.fix && selection.is_enabled(finding.rule)) fixes.push_back(*finding.fix);
  }
  return fixes;
}

// Carries no "quorvel:" prefix, because the two phases each put their own words in front of it.
std::string changed_meanwhile(const std::filesystem::path& path) {
  return fmt::format("{} changed while it was being fixed; left as is", io::display_path(path));
}

FileFixOutcome fix_file(const discovery::InputFile& file, const LintFixSettings& settings,
                        io::DirectorySync& directories) {
  const std::string shown = io::display_path(file.path);
  io::ReadText read = io::read_text_file(file.path.native());
  if (!read.text) return Failed{fmt::format("quorvel: cannot fix {}: {}", shown, read.error)};
  // The stamp is what `rewrite_file` compares with before writing, so a path without one is
  // refused even though its text was read.
  if (!read.stamp) return Failed{fmt::format("quorvel: cannot fix {}: not a regular file", shown)};
  // The text is passed as a copy: `*read.text` must stay as it was read, because `rewrite_file`
  // needs the old text beside the new one.
  const FixedText fixed = fix_in_rounds(
      *read.text,
      [&](std::string_view text) {
        if (!discovery::is_latex(file.kind))
          return bib::linter::check_text(file.path.native(), text);
        return lint_text(file.path.native(), text, parse_flags(file.kind), *settings.declarations);
      },
      *settings.selection, settings.unsafe_fixes);
  if (fixed.applied == 0) return Unchanged{};
  // Written as `format` writes: owner, mode, links and attributes kept, and a file saved again
  // since it was read is left alone.
  const io::RewriteOutcome outcome =
      io::rewrite_file(file.path, *read.stamp, *read.text, fixed.text, directories);
  switch (outcome.kind) {
  case io::RewriteOutcome::Kind::Written:
    return Applied{file.path, fixed.applied};
  case io::RewriteOutcome::Kind::Changed:
    return Failed{"quorvel: " + changed_meanwhile(file.path)};
  case io::RewriteOutcome::Kind::Failed:
    break;
  }
  return Failed{fmt::format("quorvel: cannot fix {}: {}", shown, outcome.error)};
}

// The per-file phase; true when a file failed.
bool fix_each_file(const std::vector<discovery::InputFile>& files, const LintFixSettings& settings,
                   io::DirectorySync& directories) {
  const std::vector<FileFixOutcome> outcomes = run_per_file<FileFixOutcome>(
      files,
      [&](const discovery::InputFile& file) { return fix_file(file, settings, directories); },
      input_file_weight);
  // The messages are gathered after the jobs have ended and written in one go, so lines from
  // parallel jobs cannot mix and they follow the order of `files`.
  std::string lines;
  bool failed = false;
  for (const FileFixOutcome& outcome : outcomes) {
    if (const auto* applied = std::get_if<Applied>(&outcome)) {
      fmt::format_to(std::back_inserter(lines), "{}: {} fix{} applied\n",
                     io::display_path(applied->path), applied->total, plural_es(applied->total));
    } else if (const auto* failure = std::get_if<Failed>(&outcome)) {
      lines += failure->message;
      lines += '\n';
      failed = true;
    }
  }
  write_all(STDERR_FILENO, lines);
  return failed;
}

// Orders the changed paths part by part, so the cross-file phase writes them in a fixed order and
// not in that of the hash maps.
struct PathLess {
  bool operator()(const std::string& a, const std::string& b) const {
    return discovery::compare_paths(a, b) < 0;
  }
};

// The cross-file phase; true when a file could not be read or written.
bool fix_across_files(const std::vector<discovery::InputFile>& files,
                      const LintFixSettings& settings, io::DirectorySync& directories) {
  std::vector<const discovery::InputFile*> latex;
  for (const discovery::InputFile& file : files) {
    if (discovery::is_latex(file.kind)) latex.push_back(&file);
  }
  // A cross-file fix needs a second LaTeX file to edit; bibliography files do not count here.
  if (latex.size() < 2) return false;
  const auto fail = [](std::string_view error) {
    write_all(STDERR_FILENO, fmt::format("quorvel: cannot apply cross-file fixes: {}\n", error));
    return true;
  };

  // The working texts, replaced after each round, while `read_as` below stays untouched until the
  // write.
  std::unordered_map<std::string, std::string> texts;
  // What each file held when it was read, to write it back only if it still does.
  std::unordered_map<std::string, std::pair<io::FileStamp, std::string>> read_as;
  for (const discovery::InputFile* file : latex) {
    io::ReadText read = io::read_text_file(file->path.native());
    if (!read.text) return fail(read.error);
    if (!read.stamp) return fail(io::display_path(file->path) + ": not a regular file");
    // Copied before the next line moves the text away; in the other order the working text would
    // be lost.
    texts[file->path.native()] = *read.text;
    read_as[file->path.native()] = {*read.stamp, std::move(*read.text)};
  }

  std::set<std::string, PathLess> changed;
  std::size_t skipped = 0;
  for (std::size_t round = 0; round < kMaxRounds; ++round) {
    // Rebuilt in each round from the working texts, so the pass sees the edits of the round before
    // although nothing is on disk yet.
    std::vector<LintDocument> documents;
    for (const discovery::InputFile* file : latex) {
      documents.push_back({file->path.native(), texts.at(file->path.native()), file->kind});
    }
    std::vector<linter::fix::CrossFileCandidate> candidates;
    for (linter::Finding& finding :
         lint_project_pass(documents, *settings.declarations, ExtraBibliographySearch::Off)) {
      if (!finding.fix || !settings.selection->is_enabled(finding.rule)) continue;
      const auto& edits = finding.fix->edits;
      // A fix belongs to this phase when at least one edit names a path. With two edits, one of
      // them with a path, the whole fix is kept; with none, it is passed over, as fixes within one
      // file are the first phase's work.
      if (std::none_of(edits.begin(), edits.end(),
                       [](const linter::FixEdit& edit) { return edit.path.has_value(); })) {
        continue;
      }
      candidates.push_back({finding.path, std::move(*finding.fix)});
    }
    if (candidates.empty()) break;
    linter::fix::CrossFileResult result =
        linter::fix::apply_cross_file_fixes(texts, candidates, settings.unsafe_fixes);
    for (auto& [path, text] : result.texts)
      texts[path] = std::move(text);
    skipped += result.skipped;
    // Stops before the paths are recorded, so a round that applied nothing marks no file as
    // changed.
    if (result.applied == 0) break;
    for (const auto& [path, text] : result.texts)
      changed.insert(path);
  }
  // Skipped fixes are only reported; they do not make the phase fail.
  if (skipped != 0) {
    write_all(STDERR_FILENO,
              fmt::format("quorvel: {} cross-file fix{} skipped (conflicting edits)\n", skipped,
                          plural_es(skipped)));
  }
  // Files are written only after the last round, each once however many rounds changed it. The
  // first failed write ends the loop.
  for (const std::string& path : changed) {
    const auto& [stamp, old_text] = read_as.at(path);
    const io::RewriteOutcome outcome =
        io::rewrite_file(path, stamp, old_text, texts.at(path), directories);
    if (outcome.kind == io::RewriteOutcome::Kind::Changed) return fail(changed_meanwhile(path));
    if (outcome.kind == io::RewriteOutcome::Kind::Failed) return fail(outcome.error);
  }
  return false;
}

} // namespace

// Each round lints the text that the previous one produced, since offsets and findings of the old
// text no longer hold. If the rounds apply 3 fixes, then 1, and the third lint offers none,
// `applied` is 4.
FixedText fix_in_rounds(std::string text, const TextLinter& lint,
                        const linter::RuleSelection& selection, bool unsafe_fixes) {
  FixedText fixed{std::move(text), 0};
  for (std::size_t round = 0; round < kMaxRounds; ++round) {
    const std::vector<linter::Fix> fixes = enabled_fixes(lint(fixed.text), selection);
    if (fixes.empty()) break;
    linter::fix::FixResult result = linter::fix::apply_fixes(fixed.text, fixes, unsafe_fixes);
    // Fixes were offered but none was applied, so the text is the same and another round would
    // only repeat this one.
    if (result.applied == 0) break;
    fixed.text = std::move(result.text);
    fixed.applied += result.applied;
  }
  return fixed;
}

FixRoadResult run_fix_road(const std::vector<std::filesystem::path>& paths,
                           const discovery::ExcludeMatcher& matcher,
                           const LintFixSettings& settings) {
  auto files = discovery::walk_inputs(paths, matcher);
  if (!files) {
    write_all(STDERR_FILENO,
              fmt::format("quorvel: {}\n", discovery::discovery_error_text(files.error())));
    return {FixRoad::Stop, 1};
  }
  if (files->empty()) {
    // With `force_exclude`, an input list that the exclusions leave empty is a success and prints
    // nothing.
    if (matcher.force_exclude) return {FixRoad::Stop, 0};
    write_all(STDERR_FILENO,
              "quorvel: no .tex or .bib files found under the provided input paths\n");
    return {FixRoad::Stop, 1};
  }
  // Two spellings of one file must not give two jobs that rewrite it at the same time.
  discovery::dedup_canonical(*files);

  io::DirectorySync directories;
  bool failed = fix_each_file(*files, settings, directories);
  // The call comes first in the condition, so the cross-file phase runs even when `failed` is
  // already true.
  if (fix_across_files(*files, settings, directories)) failed = true;
  // Runs once after both phases, also after a failure, because files written before it still
  // count.
  directories.sync_all();
  return {failed ? FixRoad::Failed : FixRoad::Done, 0};
}

} // namespace quorvel::commands
