#include "linter/render.hpp"

#include "discovery/path_components.hpp"
#include "snippet/escape.hpp"
#include "snippet/snippet.hpp"
#include "text/line_index.hpp"
#include "text/position.hpp"

#include <algorithm>
#include <fmt/format.h>
#include <iterator>
#include <map>
#include <numeric>

namespace quorvel::linter::render {

namespace {

using snippet::escape_for_terminal;

// A file's text with its line index, built once per file and call.
struct Source {
  std::string_view text;
  text::LineIndex index;
};

snippet::Level level_of(Severity severity) {
  switch (severity) {
  case Severity::Error:
    return snippet::Level::Error;
  case Severity::Warning:
    return snippet::Level::Warning;
  case Severity::Info:
    return snippet::Level::Info;
  case Severity::Hint:
    return snippet::Level::Help;
  }
  return snippet::Level::Error;
}

void fallback_line(std::string& out, const Finding& finding) {
  fmt::format_to(std::back_inserter(out), "{}: {} [{}] {}\n", escape_for_terminal(finding.path),
                 severity_name(finding.severity), finding.rule,
                 escape_for_terminal(finding.message));
}

// The lines around lo..hi: from the start of the line before lo's line (the text's start when
// lo is on the first line) to the start of the second line after hi's line (the text's end
// when there is none). Returns the byte range and the 1-based number of its first line.
struct Window {
  std::size_t start = 0;
  std::size_t end = 0;
  std::size_t first_line = 1;
};

Window window_of(const Source& source, std::size_t lo, std::size_t hi) {
  const std::size_t size = source.text.size();
  lo = std::min(lo, size);
  hi = std::min(hi, size);
  const std::size_t lo_line = source.index.line_of(lo);
  const std::size_t first = lo_line > 0 ? lo_line - 1 : 0;
  Window window;
  window.start = *source.index.line_start(first);
  window.end = source.index.line_start(source.index.line_of(hi) + 2).value_or(size);
  window.first_line = first + 1;
  return window;
}

snippet::Annotation annotation_in(const Window& window, std::size_t start, std::size_t end,
                                  std::string_view label, bool primary) {
  const auto relative = [&](std::size_t offset) {
    return std::clamp(offset, window.start, window.end) - window.start;
  };
  return {relative(start), relative(end), label, primary};
}

// The 1-based character column (code points, as the snippet counts them) of offsets of one
// text. A count goes on from the last offset asked when the next lies further on the same line:
// the findings of a long non-ASCII line come in order, and counting each from the line's start
// would take time growing with the square of the line's length.
class CharColumns {
public:
  std::size_t column_of(const Source& source, std::size_t offset) {
    const std::string_view text = source.text;
    const std::size_t line = source.index.line_of(std::min(offset, text.size()));
    const std::size_t start = *source.index.line_start(line);
    offset = std::min(offset, content_end(source, line));
    if (!source.index.is_non_ascii(line)) return offset - start + 1;
    if (text.data() != text_ || line != line_ || offset < offset_) {
      text_ = text.data();
      line_ = line;
      offset_ = start;
      count_ = 0;
    }
    for (; offset_ < offset; ++offset_) {
      if ((static_cast<unsigned char>(text[offset_]) & 0xC0) != 0x80) ++count_;
    }
    return count_ + 1;
  }

private:
  // Where the content of a line ends: before its line break (LF, CR or CR LF).
  static std::size_t content_end(const Source& source, std::size_t line) {
    const std::optional<std::size_t> next = source.index.line_start(line + 1);
    if (!next) return source.text.size();
    std::size_t end = *next - 1;
    if (end > 0 && source.text[end] == '\n' && source.text[end - 1] == '\r') --end;
    return end;
  }

  const char* text_ = nullptr;
  std::size_t line_ = 0;
  std::size_t offset_ = 0;
  std::size_t count_ = 0;
};

class GroupRenderer {
public:
  GroupRenderer(const SourceLookup& lookup, bool colour, std::string& out)
      : lookup_(lookup), colour_(colour), out_(out) {}

  void pretty(const Finding& finding, const Source& source) {
    std::vector<const RelatedInfo*> same_file;
    std::vector<const RelatedInfo*> other_files;
    for (const RelatedInfo& related : finding.related) {
      (discovery::paths_equal(related.path, finding.path) ? same_file : other_files)
          .push_back(&related);
    }
    std::size_t lo = finding.start;
    std::size_t hi = finding.end;
    for (const RelatedInfo* related : same_file) {
      lo = std::min(lo, related->start);
      hi = std::max(hi, related->end);
    }
    const Window window = window_of(source, lo, hi);
    snippet::Message message;
    message.level = level_of(finding.severity);
    message.title = finding.rule;
    snippet::Snippet main;
    main.source = source.text.substr(window.start, window.end - window.start);
    main.first_line = window.first_line;
    main.origin = finding.path;
    main.index = &source.index;
    main.index_base = window.start;
    main.origin_column = columns_.column_of(source, finding.start);
    main.annotations.push_back(
        annotation_in(window, finding.start, finding.end, finding.message, true));
    for (const RelatedInfo* related : same_file) {
      main.annotations.push_back(
          annotation_in(window, related->start, related->end, related->message, false));
    }
    message.snippets.push_back(std::move(main));
    for (const RelatedInfo* related : other_files) {
      const Source* other = other_source(related->path);
      if (!other) continue;
      const Window other_window = window_of(*other, related->start, related->end);
      snippet::Snippet extra;
      extra.source = other->text.substr(other_window.start, other_window.end - other_window.start);
      extra.first_line = other_window.first_line;
      extra.origin = related->path;
      extra.index = &other->index;
      extra.index_base = other_window.start;
      extra.origin_column = columns_.column_of(*other, related->start);
      extra.annotations.push_back(
          annotation_in(other_window, related->start, related->end, related->message, false));
      message.snippets.push_back(std::move(extra));
    }
    snippet::render_to(out_, message, colour_);
    out_ += '\n';
  }

private:
  // Another file's source, looked up once per group.
  const Source* other_source(const std::string& path) {
    auto it = others_.find(path);
    if (it == others_.end()) {
      std::optional<Source> source;
      if (const auto text = lookup_(path)) source = Source{*text, text::LineIndex(*text)};
      it = others_.emplace(path, std::move(source)).first;
    }
    return it->second ? &*it->second : nullptr;
  }

  const SourceLookup& lookup_;
  bool colour_;
  std::string& out_;
  std::map<std::string, std::optional<Source>> others_;
  CharColumns columns_;
};

void concise_line(std::string& out, const Finding& finding, text::ColumnWalk& columns) {
  const text::LineCol at = columns.line_col(finding.start);
  fmt::format_to(std::back_inserter(out), "{}:{}:{}: {} [{}] {}\n",
                 escape_for_terminal(finding.path), at.line, at.column,
                 severity_name(finding.severity), finding.rule,
                 escape_for_terminal(finding.message));
}

// The positions of the findings grouped by path, groups in path order, input order within.
std::vector<std::size_t> grouped_order(const std::vector<Finding>& findings) {
  std::vector<std::size_t> order(findings.size());
  std::iota(order.begin(), order.end(), 0);
  const auto path_before = [&](std::size_t a, std::size_t b) {
    return discovery::compare_paths(findings[a].path, findings[b].path) < 0;
  };
  // The lint command hands them over sorted already.
  if (!std::is_sorted(order.begin(), order.end(), path_before)) {
    std::stable_sort(order.begin(), order.end(), path_before);
  }
  return order;
}

std::string render_human(const std::vector<Finding>& findings, bool pretty, bool colour,
                         const SourceLookup& lookup) {
  std::string out;
  const std::vector<std::size_t> order = grouped_order(findings);
  std::size_t i = 0;
  while (i < order.size()) {
    const Finding& head = findings[order[i]];
    std::size_t group_end = i + 1;
    while (group_end < order.size() &&
           discovery::paths_equal(findings[order[group_end]].path, head.path)) {
      ++group_end;
    }
    std::optional<Source> source;
    if (const auto text = lookup ? lookup(head.path) : std::nullopt) {
      source = Source{*text, text::LineIndex(*text)};
    }
    GroupRenderer group(lookup, colour, out);
    std::optional<text::PositionMapper> mapper;
    std::optional<text::ColumnWalk> columns;
    if (source) {
      mapper.emplace(source->index, source->text, text::PositionEncoding::Utf8);
      columns.emplace(*mapper);
    }
    for (; i < group_end; ++i) {
      const Finding& finding = findings[order[i]];
      if (!source) {
        fallback_line(out, finding);
      } else if (pretty) {
        group.pretty(finding, *source);
      } else {
        concise_line(out, finding, *columns);
      }
    }
  }
  return out;
}

} // namespace

std::string render(const std::vector<Finding>& findings, OutputFormat format, bool colour,
                   const SourceLookup& lookup) {
  switch (format) {
  case OutputFormat::Pretty:
    return render_human(findings, true, colour, lookup);
  case OutputFormat::Concise:
    return render_human(findings, false, false, lookup);
  case OutputFormat::Json:
    return to_json(findings);
  }
  return {};
}

} // namespace quorvel::linter::render
