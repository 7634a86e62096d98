/*
 * Sections are turned into archive bytes by WriteArchive and back into sections by ReadArchive,
 * while Validate judges them against the limits of the readers. ReadArchive first cuts the bytes
 * into lines, then walks them with at most one section open, and lastly lifts the header line out
 * of each article section through TakeHeader. Problems are collected as values rather than thrown,
 * so one run can report many. WriteArchive checks nothing itself, so a caller has to validate
 * first. Line numbers are carried in each Section and must stay in step with its lines, since the
 * messages are built from them.
 */
#include "tools/skwpack/archive.h"

#include <cstdint>
#include <map>

#include "platform/cp437.h"

namespace skw::pack {
namespace {

constexpr char kEndOfFile = '\x1A';
constexpr std::string_view kCrLf = "\r\n";

std::string Shown(std::string_view cp437Text) { return "'" + cp437::ToUtf8(cp437Text) + "'"; }

// A name line of 0 has no place inside the file to point at, so the file name stands alone.
std::string Where(const Section& s) {
  return s.nameLine > 0 ? s.file + ":" + std::to_string(s.nameLine) : s.file;
}

// Strips spaces only, so tabs and other control bytes stay for the byte checks. The result is a
// view into the argument and lives no longer than it does.
std::string_view TrimBlanks(std::string_view s) {
  while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
  while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
  return s;
}

// Line ends and the DOS end-of-file byte: inside a line they would cut it
// short for a reader of the archive.
bool BreaksLine(std::uint8_t c) { return c == 10 || c == 13 || c == 26; }

// Codes the pager's printing acts on instead of drawing their glyph (bell,
// tab, line ends, home, clear, cursor moves), as DOS text output does.
bool IsScreenControl(std::uint8_t c) { return c == 7 || (c >= 9 && c <= 13) || (c >= 28 && c <= 31); }

// The first byte of `text` an article may not hold, with a message, if any.
std::optional<std::string> ArticleByteProblem(std::string_view text) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto c = static_cast<std::uint8_t>(text[i]);
    // Columns count from 1. Code page 437 uses one byte for each character, so the byte index plus
    // 1 is also the character column.
    const std::string column = "column " + std::to_string(i + 1);
    // Code 26 is not among the codes of IsScreenControl, so without this test it would pass.
    if (c == 26) return "byte 0x1A (DOS end of file) at " + column;
    if (IsScreenControl(c)) {
      return Shown(text.substr(i, 1)) + " at " + column + " is code " + std::to_string(c) +
             ", which the pager acts on as a screen control instead of drawing it";
    }
  }
  return std::nullopt;
}

std::optional<std::string> NameByteProblem(std::string_view name, Kind kind) {
  // Article names follow the same rule as article text. Screen names are refused only for codes
  // 10, 13 and 26, which would cut the marker line.
  if (kind == Kind::kArticles) return ArticleByteProblem(name);
  for (std::size_t i = 0; i < name.size(); ++i) {
    const auto c = static_cast<std::uint8_t>(name[i]);
    if (BreaksLine(c)) {
      return "code " + std::to_string(c) + " at column " + std::to_string(i + 1) +
             " would break the marker line";
    }
  }
  return std::nullopt;
}

void ValidateHeaderItem(const Section& s, const std::string& item, int line, std::string_view what,
                        std::vector<Problem>& out) {
  if (line == 0) return;  // no header was read, which is already reported
  // TakeHeader can deliver an empty item: the header `" "," "` is well formed, but nothing is left
  // once the blanks are dropped.
  if (item.empty()) {
    out.push_back({s.file, line, "empty " + std::string(what)});
  } else if (item.find_first_of("\",") != std::string::npos) {
    out.push_back({s.file, line,
                   std::string(what) + " " + Shown(item) +
                       " holds a double quote or a comma, which would end the header item early"});
  } else if (auto bad = ArticleByteProblem(item)) {
    out.push_back({s.file, line, std::string(what) + ": " + *bad});
  }
}

void ValidateLine(const Section& s, std::string_view line, int number, Kind kind, std::vector<Problem>& out) {
  auto at = [&](std::string message) { out.push_back({s.file, number, std::move(message)}); };
  // ReadArchive keeps a foreign marker found inside an open section as an ordinary line, so this
  // is where such a line gets reported.
  if (!line.empty() && line.front() == kSectionMarkerByte) {
    at("line starts with byte 0xEF (\xE2\x88\xA9) and would read as a section marker");
  }
  // Screen lines may hold control codes and be longer than an article line, so they leave before
  // those checks.
  if (kind == Kind::kScreens) {
    if (auto pos = line.find(kEndOfFile); pos != std::string_view::npos) {
      at("byte 0x1A (DOS end of file) at column " + std::to_string(pos + 1) + " inside the section");
    }
    return;
  }
  if (auto bad = ArticleByteProblem(line)) at(*bad);
  // A line of exactly kArticleWidth characters still passes.
  if (line.size() > kArticleWidth) {
    at("line is " + std::to_string(line.size()) + " characters long; an article line holds at most " +
       std::to_string(kArticleWidth));
  }
}

// Fills a section's author and date from its first line, the header, and
// drops that line from the text.
void TakeHeader(Section& s, std::vector<Problem>& problems) {
  const int line = s.firstLine;
  if (s.lines.empty()) {
    // The header line numbers stay 0 here, which keeps ValidateHeaderItem from reporting the same
    // section again.
    problems.push_back({s.file, line, "section " + Shown(s.name) + " has no header line"});
    return;
  }
  // The first line is taken out even when it turns out malformed, so it is not judged as article
  // text too. Moving firstLine along with the erase keeps it the line number of lines[0].
  const std::string header = std::move(s.lines.front());
  s.lines.erase(s.lines.begin());
  ++s.firstLine;

  // The only form the packer writes: " <author>"," <date>" with the blank the
  // reader drops at the start of each item.
  const std::size_t split = header.find("\",\"");
  const bool framed = header.size() >= 2 && header.front() == '"' && header.back() == '"';
  // The bounds keep both lengths below from wrapping under zero. In `" A"," B"` the size is 9 and
  // split is 3, so the author is 2 characters from index 1 and the date 9 - 3 - 4 = 2 characters
  // from index 6.
  if (framed && split != std::string::npos && split >= 1 && split + 4 <= header.size()) {
    const std::string author = header.substr(1, split - 1);
    const std::string date = header.substr(split + 3, header.size() - split - 4);
    // A further quote means a further item or a stray one: `" A"," B"," C"` leaves quotes in the
    // date part and is malformed. A comma inside an item passes here and is left to
    // ValidateHeaderItem.
    if (author.find('"') == std::string::npos && date.find('"') == std::string::npos &&
        author.starts_with(' ') && date.starts_with(' ')) {
      s.author = author.substr(1);
      s.date = date.substr(1);
      // Nonzero line numbers mark the header as read and switch on the item checks in Validate.
      s.authorLine = s.dateLine = line;
      return;
    }
  }
  problems.push_back({s.file, line,
                      "malformed header line; it must read \" <author>\",\" <date>\": each item in "
                      "double quotes, starting with the blank the reader drops"});
}

}  // namespace

std::string Describe(const Problem& problem) {
  std::string out = problem.file;
  if (problem.line > 0) out += ":" + std::to_string(problem.line);
  return out + ": " + problem.message;
}

std::vector<Problem> Validate(std::span<const Section> sections, Kind kind) {
  std::vector<Problem> out;
  // The pointers refer into the caller's span, which stays unchanged during the loop.
  std::map<std::string, const Section*> seen;
  const std::size_t limit = kind == Kind::kArticles ? kArticleMaxLines : kSectionMaxLines;
  for (const Section& s : sections) {
    auto atName = [&](std::string message) { out.push_back({s.file, s.nameLine, std::move(message)}); };
    // The empty case has to come first, because front() and back() are undefined on an empty
    // string.
    if (s.name.empty()) {
      atName("empty section name");
    } else if (s.name.front() == ' ' || s.name.back() == ' ') {
      atName("section name " + Shown(s.name) +
             " begins or ends with a blank; readers look for the marker without blanks");
    }
    if (auto bad = NameByteProblem(s.name, kind)) atName("section name: " + *bad);
    // Only a to z are searched for, so accented small letters of code page 437 are not reported.
    if (kind == Kind::kScreens && s.name.find_first_of("abcdefghijklmnopqrstuvwxyz") != std::string::npos) {
      atName("screen name " + Shown(s.name) +
             " has small letters; the viewer is handed its name in capitals and would not find it");
    }
    // try_emplace leaves an existing entry alone, so a third section of the same name also points
    // to the first one.
    if (auto [first, fresh] = seen.try_emplace(s.name, &s); !fresh) {
      atName("section " + Shown(s.name) + " is already defined at " + Where(*first->second));
    }
    if (kind == Kind::kArticles) {
      ValidateHeaderItem(s, s.author, s.authorLine, "author", out);
      ValidateHeaderItem(s, s.date, s.dateLine, "date", out);
    }
    for (std::size_t i = 0; i < s.lines.size(); ++i) {
      ValidateLine(s, s.lines[i], s.firstLine + static_cast<int>(i), kind, out);
    }
    if (s.lines.size() > limit) {
      out.push_back({s.file, s.firstLine + static_cast<int>(limit),
                     "section " + Shown(s.name) + " has " + std::to_string(s.lines.size()) +
                         " lines; at most " + std::to_string(limit) + " fit the reader's table"});
    }
  }
  return out;
}

std::string WriteArchive(std::span<const Section> sections, Kind kind, std::string_view comment) {
  std::string out;
  // The comment must hold no line end and must not begin with the marker byte, or ReadArchive
  // would see more than one skipped line.
  out.append(comment).append(kCrLf);
  for (const Section& s : sections) {
    const std::string marker = SectionMarker(s.name);
    out.append(marker).append(kCrLf);
    // The blank put before each item is the one TakeHeader requires and removes again.
    if (kind == Kind::kArticles) out.append("\" " + s.author + "\",\" " + s.date + "\"").append(kCrLf);
    for (const std::string& line : s.lines) out.append(line).append(kCrLf);
    out.append(marker).append(kCrLf);
  }
  return out;
}

ReadResult ReadArchive(std::string_view bytes, const std::string& file, std::optional<Kind> kind) {
  ReadResult result;
  auto problem = [&](int line, std::string message) {
    result.problems.push_back({file, line, std::move(message)});
  };

  // A DOS end-of-file byte after the last line ends the file where it ends anyway.
  if (bytes.ends_with("\n\x1A")) bytes.remove_suffix(1);
  // These are views into `bytes`, without their line ends. A final LF adds no empty line:
  // "a\r\nb\r\n" gives two.
  std::vector<std::string_view> lines;
  bool toldLoneLf = false;
  for (std::size_t start = 0; start < bytes.size();) {
    const int number = static_cast<int>(lines.size()) + 1;
    const std::size_t lf = bytes.find('\n', start);
    if (lf == std::string_view::npos) {
      problem(number, "last line has no CR LF");
      // The unfinished line is kept, so a last marker without CR LF can still close its section.
      lines.push_back(bytes.substr(start));
      break;
    }
    std::size_t end = lf;
    // Comparing with start keeps the look back inside this line, and off the bytes before the
    // buffer when the first byte is LF. One CR is dropped; a second stays in the line.
    if (end > start && bytes[end - 1] == '\r') {
      --end;
    } else if (!toldLoneLf) {
      problem(number, "line ends with LF alone (first of its kind); archive lines end with CR LF");
      toldLoneLf = true;
    }
    lines.push_back(bytes.substr(start, end - start));
    start = lf + 1;
  }

  // An empty `open` means outside any section. While it is filled, `marker` holds the exact line
  // that closes it.
  std::optional<Section> open;
  std::string marker;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const std::string_view line = lines[i];
    const int number = static_cast<int>(i) + 1;
    if (!open) {
      if (line.empty() || line.front() != kSectionMarkerByte) {
        if (line.find(kEndOfFile) != std::string_view::npos) {
          problem(number, "byte 0x1A (DOS end of file) outside sections; readers would stop here");
        }
        continue;
      }
      const std::string_view name = TrimBlanks(line.substr(1));
      // The marker byte plus the trimmed name must make up the whole line. Byte, blank and "A" are
      // 3 bytes against 1 + 1, so it is reported, yet the section is still read under the trimmed
      // name.
      if (name.size() + 1 != line.size()) {
        problem(number, "marker line of " + Shown(name) +
                            " has leading or trailing blanks; readers would not find the section");
      }
      open.emplace();
      open->name = name;
      open->file = file;
      open->nameLine = number;
      open->firstLine = number + 1;
      marker = SectionMarker(open->name);
      continue;
    }
    if (line == marker) {
      result.sections.push_back(std::move(*open));
      // Moving from the optional does not empty it; without the reset, the following lines would
      // go into the moved-from section.
      open.reset();
      continue;
    }
    // An exact marker was handled above, so only blanks can make the difference here. Closing the
    // section anyway keeps it from swallowing the sections after it.
    if (!line.empty() && line.front() == kSectionMarkerByte && TrimBlanks(line.substr(1)) == open->name) {
      problem(number, "closing marker of " + Shown(open->name) +
                          " has leading or trailing blanks; it would not close the section");
      result.sections.push_back(std::move(*open));
      open.reset();
      continue;
    }
    // Copies the text, so the sections do not depend on `bytes` after the return.
    open->lines.emplace_back(line);
  }
  // An unclosed section is reported at its opening marker and left out of the result.
  if (open) {
    problem(open->nameLine,
            "section " + Shown(open->name) + " has no closing marker line before the end of the archive");
  }

  // Has to be worked out before TakeHeader removes the header lines. No sections, or a first
  // section without lines, gives screens.
  const bool headerFirst = !result.sections.empty() && !result.sections.front().lines.empty() &&
                           result.sections.front().lines.front().starts_with('"');
  result.kind = kind.value_or(headerFirst ? Kind::kArticles : Kind::kScreens);
  if (result.kind == Kind::kArticles) {
    for (Section& s : result.sections) TakeHeader(s, result.problems);
  }
  return result;
}

ReadResult CheckArchive(std::string_view bytes, const std::string& file, std::optional<Kind> kind) {
  ReadResult result = ReadArchive(bytes, file, kind);
  // Uses the kind ReadArchive settled on, since the argument may be empty.
  std::vector<Problem> more = Validate(result.sections, result.kind);
  result.problems.insert(result.problems.end(), more.begin(), more.end());
  return result;
}

}  // namespace skw::pack
