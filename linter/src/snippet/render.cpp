#include "snippet/escape.hpp"
#include "snippet/snippet.hpp"
#include "text/line_index.hpp"
#include "unicode/utf8.hpp"

#include <algorithm>
#include <fmt/color.h>
#include <fmt/format.h>
#include <iterator>
#include <optional>

namespace quorvel::snippet {

namespace {

constexpr std::size_t kTabWidth = 4;

// What a piece of output is, for its colour.
enum class Paint : std::uint8_t { Plain, Gutter, Primary, Context, Title };

struct Palette {
  bool styled = false;
  Level level = Level::Error;

  fmt::text_style style(Paint paint) const {
    switch (paint) {
    case Paint::Plain:
      return {};
    case Paint::Gutter:
    case Paint::Context:
      return fmt::fg(fmt::terminal_color::bright_blue) | fmt::emphasis::bold;
    case Paint::Title:
      return fmt::emphasis::bold;
    case Paint::Primary:
      return level_style();
    }
    return {};
  }

  fmt::text_style level_style() const {
    switch (level) {
    case Level::Error:
      return fmt::fg(fmt::terminal_color::bright_red) | fmt::emphasis::bold;
    case Level::Warning:
      return fmt::fg(fmt::terminal_color::bright_yellow) | fmt::emphasis::bold;
    case Level::Info:
      return fmt::fg(fmt::terminal_color::bright_blue) | fmt::emphasis::bold;
    case Level::Help:
      return fmt::fg(fmt::terminal_color::bright_cyan) | fmt::emphasis::bold;
    }
    return {};
  }

  void put(std::string& out, Paint paint, std::string_view text) const {
    if (!styled || paint == Paint::Plain || text.empty()) {
      out.append(text);
    } else {
      fmt::format_to(std::back_inserter(out), style(paint), "{}", text);
    }
  }
};

std::string_view level_name(Level level) {
  switch (level) {
  case Level::Error:
    return "error";
  case Level::Warning:
    return "warning";
  case Level::Info:
    return "info";
  case Level::Help:
    return "help";
  }
  return "error";
}

// One line of the source: its content and where the next line starts.
struct Line {
  std::size_t start = 0;
  std::size_t content_end = 0;
};

std::vector<Line> split_lines(std::string_view source) {
  std::vector<Line> lines;
  std::size_t start = 0;
  for (std::size_t i = 0; i < source.size(); ++i) {
    if (source[i] != '\n' && source[i] != '\r') continue;
    lines.push_back({start, i});
    if (source[i] == '\r' && i + 1 < source.size() && source[i + 1] == '\n') ++i;
    start = i + 1;
  }
  // The last line; after a final line break it is empty.
  lines.push_back({start, source.size()});
  return lines;
}

// The lines of a snippet's source, from the index of the text it was cut from when it has one.
std::vector<Line> snippet_lines(const Snippet& snippet) {
  if (!snippet.index) return split_lines(snippet.source);
  const std::string_view source = snippet.source;
  const std::vector<std::size_t>& starts = snippet.index->line_starts();
  const std::size_t base = snippet.index_base;
  std::vector<Line> lines;
  std::size_t n = snippet.index->line_of(base);
  for (; n + 1 < starts.size() && starts[n + 1] <= base + source.size(); ++n) {
    const std::size_t start = starts[n] - base;
    const std::size_t next = starts[n + 1] - base;
    // The break before the next line is LF, CR or CR LF.
    std::size_t content_end = next - 1;
    if (content_end > start && source[content_end] == '\n' && source[content_end - 1] == '\r')
      --content_end;
    lines.push_back({start, content_end});
  }
  // The last line; after a final line break it is empty.
  lines.push_back({starts[n] - base, source.size()});
  return lines;
}

std::size_t line_of(const std::vector<Line>& lines, std::size_t offset) {
  auto after = std::upper_bound(lines.begin(), lines.end(), offset,
                                [](std::size_t o, const Line& l) { return o < l.start; });
  return static_cast<std::size_t>(std::distance(lines.begin(), after)) - 1;
}

// A line as shown: escaped, tabs expanded, with the display column of each character start.
struct DisplayLine {
  std::string text;
  std::vector<std::pair<std::size_t, std::size_t>> columns; // (byte in line, display column)
  std::size_t width = 0;

  // The display column of a byte offset in the line; past the content, the content's width.
  std::size_t column_of(std::size_t byte) const {
    auto after = std::upper_bound(
        columns.begin(), columns.end(), byte,
        [](std::size_t b, const std::pair<std::size_t, std::size_t>& c) { return b < c.first; });
    if (after == columns.begin()) return 0;
    if (after == columns.end() && byte >= content_size) return width;
    return std::prev(after)->second;
  }
  std::size_t content_size = 0;
};

// The part of a line that is shown: all of it, or for a long line the bytes around its marks.
struct Part {
  std::size_t from = 0;
  std::size_t to = 0;
};

// A line longer than kLongLine bytes is cut to its marks and kCutContext bytes on each side, with
// kCut where text is left out: every finding on a minified line would otherwise print the whole
// line, so the output would grow with the square of the line's length.
constexpr std::size_t kLongLine = 1024;
constexpr std::size_t kCutContext = 100;
constexpr std::string_view kCut = "...";

bool is_continuation_byte(char c) {
  return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

// The part of `content` to show when `marks` (bytes of the line, each at most its size) are
// the smallest and largest offset marked on it; a line without marks shows its start.
Part part_to_show(std::string_view content,
                  std::optional<std::pair<std::size_t, std::size_t>> marks) {
  if (content.size() <= kLongLine) return {0, content.size()};
  const auto [lo, hi] = marks.value_or(std::pair<std::size_t, std::size_t>{0, 0});
  Part part{lo > kCutContext ? lo - kCutContext : 0, std::min(content.size(), hi + kCutContext)};
  while (part.from > 0 && is_continuation_byte(content[part.from]))
    --part.from;
  while (part.to < content.size() && is_continuation_byte(content[part.to]))
    ++part.to;
  return part;
}

// The line as shown: the bytes of `kept`, with kCut before and after them where text is left
// out. Columns are given for the bytes of the part, by their offset in the whole line.
DisplayLine display_line(std::string_view content, Part kept) {
  DisplayLine line;
  line.content_size = kept.to;
  line.text.reserve(kept.to - kept.from + 2 * kCut.size());
  line.columns.reserve(kept.to - kept.from);
  if (kept.from > 0) {
    line.text += kCut;
    line.width += kCut.size();
  }
  std::size_t pos = kept.from;
  while (pos < kept.to) {
    const auto byte = static_cast<unsigned char>(content[pos]);
    line.columns.emplace_back(pos, line.width);
    if (byte >= 0x20 && byte < 0x7F) {
      line.text += static_cast<char>(byte);
      ++line.width;
      ++pos;
      continue;
    }
    if (byte == '\t') {
      line.text.append(kTabWidth, ' ');
      line.width += kTabWidth;
      ++pos;
      continue;
    }
    std::size_t length = unicode::sequence_length(byte);
    if (length > kept.to - pos || !unicode::is_valid_utf8(content.substr(pos, length))) {
      length = 1;
    }
    const std::string shown = escape_for_terminal(content.substr(pos, length));
    line.text += shown;
    line.width += display_width(shown, kTabWidth);
    pos += length;
  }
  // The mark after the text does not count in the width: a mark past the shown bytes stands
  // at its start.
  if (kept.to < content.size()) line.text += kCut;
  return line;
}

// The number of characters before `byte` in the line (for the origin's column).
std::size_t char_column(std::string_view content, std::size_t byte) {
  std::size_t count = 0;
  for (std::size_t i = 0; i < byte && i < content.size(); ++i) {
    if ((static_cast<unsigned char>(content[i]) & 0xC0) != 0x80) ++count;
  }
  return count + 1;
}

// An annotation placed on the lines of its snippet.
struct Placed {
  const Annotation* annotation;
  std::size_t start = 0; // clamped offsets
  std::size_t end = 0;
  std::size_t first_line = 0;
  std::size_t last_line = 0;
  std::size_t lane = 0; // multi-line annotations only
  bool multi_line() const { return first_line != last_line; }
  Paint paint() const { return annotation->primary ? Paint::Primary : Paint::Context; }
  char mark() const { return annotation->primary ? '^' : '-'; }
};

// A row of marks under a line: one character and colour per column.
class Canvas {
public:
  void put(std::size_t column, char c, Paint paint) {
    if (chars_.size() <= column) {
      chars_.resize(column + 1, ' ');
      paints_.resize(column + 1, Paint::Plain);
    }
    chars_[column] = c;
    paints_[column] = paint;
  }

  // Writes the row without trailing blanks, in runs of one colour.
  void emit(std::string& out, const Palette& palette) const {
    std::size_t size = chars_.size();
    while (size > 0 && chars_[size - 1] == ' ')
      --size;
    std::size_t run = 0;
    for (std::size_t i = 1; i <= size; ++i) {
      if (i == size || paints_[i] != paints_[run]) {
        palette.put(out, paints_[run], std::string_view(chars_).substr(run, i - run));
        run = i;
      }
    }
  }

  bool empty() const {
    return std::all_of(chars_.begin(), chars_.end(), [](char c) { return c == ' '; });
  }

private:
  std::string chars_;
  std::vector<Paint> paints_;
};

class SnippetWriter {
public:
  SnippetWriter(const Snippet& snippet, std::size_t gutter, const Palette& palette,
                std::string& out)
      : snippet_(snippet), gutter_(gutter), palette_(palette), out_(out),
        lines_(snippet_lines(snippet)) {
    place_annotations();
  }

  void write_origin(bool first) {
    palette_.put(out_, Paint::Gutter, fmt::format("{:{}}{}", "", gutter_, first ? "--> " : "::: "));
    std::size_t line = 0;
    std::size_t column = 1;
    if (const Placed* anchor = origin_anchor()) {
      line = anchor->first_line;
      const Line& l = lines_[line];
      column = snippet_.origin_column != 0 ? snippet_.origin_column
                                           : char_column(content(line), anchor->start - l.start);
    }
    out_ += escape_for_terminal(
        fmt::format("{}:{}:{}", snippet_.origin, snippet_.first_line + line, column));
    out_ += '\n';
  }

  void write_body() {
    const std::vector<bool> visible = visible_lines();
    bool folded = false;
    for (std::size_t n = 0; n < lines_.size(); ++n) {
      if (!visible[n]) {
        if (!folded && n + 1 < lines_.size() && is_real_line(n)) {
          palette_.put(out_, Paint::Gutter, "...");
          out_ += '\n';
        }
        folded = true;
        continue;
      }
      folded = false;
      write_line(n);
    }
  }

  std::size_t last_line_number() const { return snippet_.first_line + lines_.size() - 1; }

private:
  std::string_view content(std::size_t n) const {
    const Line& l = lines_[n];
    return snippet_.source.substr(l.start, l.content_end - l.start);
  }

  // Whether a line holds text or a line break: every line but an empty one at the very end.
  bool is_real_line(std::size_t n) const {
    return n + 1 < lines_.size() || lines_[n].start < snippet_.source.size();
  }

  void place_annotations() {
    const std::size_t size = snippet_.source.size();
    for (const Annotation& annotation : snippet_.annotations) {
      Placed placed;
      placed.annotation = &annotation;
      placed.start = std::min(annotation.start, size);
      placed.end = std::clamp(annotation.end, placed.start, size);
      placed.first_line = line_of(lines_, placed.start);
      placed.last_line =
          placed.end > placed.start ? line_of(lines_, placed.end - 1) : placed.first_line;
      placed_.push_back(placed);
    }
    // Lanes for the annotations that span lines: the lowest lane free since its last user
    // ended on an earlier line.
    std::vector<Placed*> spans;
    for (Placed& placed : placed_) {
      if (placed.multi_line()) spans.push_back(&placed);
    }
    std::stable_sort(spans.begin(), spans.end(), [](const Placed* a, const Placed* b) {
      return std::pair(a->first_line, a->last_line) < std::pair(b->first_line, b->last_line);
    });
    std::vector<std::size_t> lane_free_after; // last line of each lane's latest span
    for (Placed* span : spans) {
      std::size_t lane = 0;
      while (lane < lane_free_after.size() && lane_free_after[lane] >= span->first_line)
        ++lane;
      if (lane == lane_free_after.size()) lane_free_after.push_back(0);
      lane_free_after[lane] = span->last_line;
      span->lane = lane;
    }
    lanes_ = lane_free_after.size();
  }

  const Placed* origin_anchor() const {
    for (const Placed& placed : placed_) {
      if (placed.annotation->primary) return &placed;
    }
    return placed_.empty() ? nullptr : &placed_.front();
  }

  std::vector<bool> visible_lines() const {
    std::vector<bool> interesting(lines_.size(), false);
    for (const Placed& placed : placed_) {
      interesting[placed.first_line] = true;
      interesting[placed.last_line] = true;
    }
    std::vector<bool> visible(lines_.size(), false);
    const bool fold = snippet_.fold && !placed_.empty();
    for (std::size_t n = 0; n < lines_.size(); ++n) {
      if (!is_real_line(n)) {
        visible[n] = interesting[n];
      } else if (!fold) {
        visible[n] = true;
      } else {
        visible[n] = interesting[n] || (n > 0 && interesting[n - 1]) ||
                     (n + 1 < lines_.size() && interesting[n + 1]);
      }
    }
    // A lone hidden line is shown: "..." would not be shorter.
    for (std::size_t n = 0; n < lines_.size(); ++n) {
      if (!visible[n] && is_real_line(n) && (n == 0 || visible[n - 1]) &&
          (n + 1 >= lines_.size() || visible[n + 1] || !is_real_line(n + 1))) {
        visible[n] = true;
      }
    }
    return visible;
  }

  std::size_t text_start() const { return lanes_ == 0 ? 0 : lanes_ + 1; }

  void write_gutter(std::optional<std::size_t> number) {
    const std::string label = number ? fmt::format("{}", *number) : std::string();
    palette_.put(out_, Paint::Gutter, fmt::format("{:>{}} |", label, gutter_));
  }

  // The smallest and largest byte of line n that a mark under it points at, if any.
  std::optional<std::pair<std::size_t, std::size_t>> marked_bytes(std::size_t n) const {
    std::optional<std::pair<std::size_t, std::size_t>> marks;
    const std::size_t start = lines_[n].start;
    const std::size_t size = lines_[n].content_end - start;
    const auto cover = [&](std::size_t offset) {
      const std::size_t byte = std::min(offset - start, size);
      marks = marks ? std::pair(std::min(marks->first, byte), std::max(marks->second, byte))
                    : std::pair(byte, byte);
    };
    for (const Placed& placed : placed_) {
      if (!placed.multi_line() && placed.first_line == n) {
        cover(placed.start);
        cover(placed.end);
      }
      if (placed.multi_line() && placed.first_line == n) cover(placed.start);
      if (placed.multi_line() && placed.last_line == n) cover(placed.end - 1);
    }
    return marks;
  }

  void write_line(std::size_t n) {
    const std::string_view text_of_line = content(n);
    const DisplayLine line =
        display_line(text_of_line, part_to_show(text_of_line, marked_bytes(n)));

    // The source row, with the lanes of the spans that run through it.
    Canvas lanes;
    for (const Placed& placed : placed_) {
      if (placed.multi_line() && placed.first_line < n && n <= placed.last_line) {
        lanes.put(placed.lane, '|', placed.paint());
      }
    }
    write_gutter(snippet_.first_line + n);
    if (!lanes.empty() || !line.text.empty()) out_ += ' ';
    if (!lanes.empty()) {
      // Pad the lanes to their full width so the text starts at the same column on every row.
      std::string before;
      lanes.emit(before, Palette{});
      lanes.emit(out_, palette_);
      if (!line.text.empty()) out_.append(text_start() - before.size(), ' ');
    } else if (lanes_ > 0 && !line.text.empty()) {
      out_.append(text_start(), ' ');
    }
    out_ += line.text;
    out_ += '\n';

    // Marks under the line: single-line annotations, then the ends and the starts of spans.
    std::vector<const Placed*> singles;
    std::vector<const Placed*> ends;
    std::vector<const Placed*> starts;
    for (const Placed& placed : placed_) {
      if (!placed.multi_line() && placed.first_line == n) singles.push_back(&placed);
      if (placed.multi_line() && placed.last_line == n) ends.push_back(&placed);
      if (placed.multi_line() && placed.first_line == n) starts.push_back(&placed);
    }
    std::stable_sort(singles.begin(), singles.end(), [](const Placed* a, const Placed* b) {
      return std::pair(a->start, a->end) < std::pair(b->start, b->end);
    });
    const auto by_lane = [](const Placed* a, const Placed* b) { return a->lane < b->lane; };
    std::stable_sort(ends.begin(), ends.end(), by_lane);
    std::stable_sort(starts.begin(), starts.end(), by_lane);

    std::vector<const Placed*> ended;
    std::vector<const Placed*> started;
    const auto open_lanes = [&](Canvas& canvas) {
      for (const Placed& placed : placed_) {
        if (!placed.multi_line()) continue;
        const bool through = placed.first_line < n && n < placed.last_line;
        const bool ending =
            placed.last_line == n && std::find(ended.begin(), ended.end(), &placed) == ended.end();
        const bool begun = placed.first_line == n &&
                           std::find(started.begin(), started.end(), &placed) != started.end();
        if (through || ending || begun) canvas.put(placed.lane, '|', placed.paint());
      }
    };
    const std::size_t line_start = lines_[n].start;
    const std::size_t text = text_start();

    for (const Placed* single : singles) {
      Canvas canvas;
      open_lanes(canvas);
      const std::size_t from = line.column_of(single->start - line_start);
      const std::size_t to = line.column_of(single->end - line_start);
      const std::size_t count = std::max<std::size_t>(to > from ? to - from : 0, 1);
      for (std::size_t i = 0; i < count; ++i)
        canvas.put(text + from + i, single->mark(), single->paint());
      write_marks(canvas, *single);
    }
    for (const Placed* span : ends) {
      Canvas canvas;
      open_lanes(canvas);
      const std::size_t last_byte = span->end - 1 - line_start;
      const std::size_t column =
          last_byte < line.content_size ? line.column_of(last_byte) : line.width;
      canvas.put(span->lane, '|', span->paint());
      for (std::size_t c = span->lane + 1; c < text + column; ++c)
        canvas.put(c, '_', span->paint());
      canvas.put(text + column, span->mark(), span->paint());
      ended.push_back(span);
      write_marks(canvas, *span);
    }
    for (const Placed* span : starts) {
      Canvas canvas;
      open_lanes(canvas);
      const std::size_t column = line.column_of(span->start - line_start);
      canvas.put(span->lane, ' ', Paint::Plain);
      for (std::size_t c = span->lane + 1; c < text + column; ++c)
        canvas.put(c, '_', span->paint());
      canvas.put(text + column, span->mark(), span->paint());
      started.push_back(span);
      write_gutter(std::nullopt);
      out_ += ' ';
      canvas.emit(out_, palette_);
      out_ += '\n';
    }
  }

  // A row of marks followed by the annotation's label.
  void write_marks(const Canvas& canvas, const Placed& placed) {
    write_gutter(std::nullopt);
    out_ += ' ';
    canvas.emit(out_, palette_);
    if (!placed.annotation->label.empty()) {
      out_ += ' ';
      palette_.put(out_, placed.paint(), escape_for_terminal(placed.annotation->label));
    }
    out_ += '\n';
  }

  const Snippet& snippet_;
  std::size_t gutter_;
  const Palette& palette_;
  std::string& out_;
  std::vector<Line> lines_;
  std::vector<Placed> placed_;
  std::size_t lanes_ = 0;
};

std::size_t digits(std::size_t n) {
  std::size_t count = 1;
  while (n >= 10) {
    n /= 10;
    ++count;
  }
  return count;
}

} // namespace

void render_to(std::string& out, const Message& message, bool styled) {
  const Palette palette{styled, message.level};
  palette.put(out, Paint::Primary, level_name(message.level));
  palette.put(out, Paint::Title, fmt::format(": {}", escape_for_terminal(message.title)));
  out += '\n';

  std::size_t largest = 1;
  for (const Snippet& snippet : message.snippets) {
    std::size_t lines = 1;
    if (snippet.index) {
      lines = snippet.index->line_of(snippet.index_base + snippet.source.size()) -
              snippet.index->line_of(snippet.index_base) + 1;
    } else {
      for (std::size_t i = 0; i < snippet.source.size(); ++i) {
        if (snippet.source[i] == '\n' ||
            (snippet.source[i] == '\r' &&
             (i + 1 >= snippet.source.size() || snippet.source[i + 1] != '\n'))) {
          ++lines;
        }
      }
    }
    largest = std::max(largest, snippet.first_line + lines - 1);
  }
  const std::size_t gutter = digits(largest);

  bool first = true;
  for (const Snippet& snippet : message.snippets) {
    SnippetWriter writer(snippet, gutter, palette, out);
    writer.write_origin(first);
    first = false;
    palette.put(out, Paint::Gutter, fmt::format("{:{}} |", "", gutter));
    out += '\n';
    writer.write_body();
    palette.put(out, Paint::Gutter, fmt::format("{:{}} |", "", gutter));
    out += '\n';
  }
}

} // namespace quorvel::snippet
