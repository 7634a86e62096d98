/*
 * Turns the editors' files into Section values and Section values back into files. On the way in,
 * ReadFolder lists and sorts the names, loads each file with ReadFile and hands the bytes to
 * ReadArticle or ReadScreen according to the kind. Failures are appended to a problem list that
 * the caller owns, so one bad file does not hide the problems of the next. Article text is
 * converted between UTF-8 and code page 437 in both directions, while screen bytes pass through
 * unconverted and only the screen's name is converted.
 */
#include "tools/skwpack/sources.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <sstream>

#include "platform/cp437.h"
#include "tools/text_lines.h"

namespace skw::pack {
namespace {

constexpr std::string_view kUtf8Bom = "\xEF\xBB\xBF";
constexpr std::size_t kSauceSize = 128;
constexpr std::size_t kSauceCommentCount = 104;  // offset of the comment line count in the record
constexpr std::size_t kCommentLineSize = 64;

// Control characters get the number alone, so that a message never carries a raw control byte; 'A'
// gives "U+0041 'A'".
std::string CodePointName(char32_t cp) {
  char hex[16];
  std::snprintf(hex, sizeof hex, "U+%04X", static_cast<unsigned>(cp));
  std::string name = hex;
  if (cp >= 0x20 && cp != 0x7F) {
    name += " '";
    cp437::AppendUtf8(name, cp);
    name += "'";
  }
  return name;
}

// Code page 437 form of UTF-8 text from `file`; a problem at `line` names the
// column of the first glyph that cannot be converted. `where` prefixes it.
std::optional<std::string> ToCp437(std::string_view utf8, const std::string& file, int line,
                                   std::string_view where, std::vector<Problem>& problems) {
  std::string out;
  for (std::size_t i = 0; i < utf8.size();) {
    // `out` grows by one byte per glyph, so its size counts glyphs and not UTF-8 bytes: in "éX"
    // the X is column 2 although it is the third byte. The loop has no increment of its own and
    // relies on DecodeUtf8 to advance `i`.
    const std::string column = std::string(where) + "column " + std::to_string(out.size() + 1);
    const auto cp = cp437::DecodeUtf8(utf8, i);
    if (!cp) {
      problems.push_back({file, line, column + ": not valid UTF-8"});
      return std::nullopt;
    }
    const auto code = cp437::FromUnicode(*cp);
    if (!code) {
      problems.push_back(
          {file, line, column + ": " + CodePointName(*cp) + " has no code page 437 character"});
      return std::nullopt;
    }
    out += static_cast<char>(*code);
  }
  return out;
}

}  // namespace

std::optional<Section> ReadArticle(std::string_view text, const std::string& file,
                                   std::vector<Problem>& problems) {
  if (text.starts_with(kUtf8Bom)) text.remove_prefix(kUtf8Bom.size());
  const std::vector<std::string_view> lines = SplitLines(text);
  Section s;
  s.file = file;
  s.nameLine = 1;
  s.authorLine = 2;
  s.dateLine = 3;
  s.firstLine = 5;

  struct Field {
    std::string_view key;
    std::string_view shape;
    std::string* value;
  };
  const Field header[] = {{"Section:", "Section: <name>", &s.name},
                          {"Author:", "Author: <author>", &s.author},
                          {"Date:", "Date: <date>", &s.date}};
  for (std::size_t i = 0; i < std::size(header); ++i) {
    const int number = static_cast<int>(i) + 1;
    if (i >= lines.size() || !lines[i].starts_with(header[i].key)) {
      problems.push_back({file, number, "header line must read '" + std::string(header[i].shape) + "'"});
      return std::nullopt;
    }
    std::string_view value = lines[i].substr(header[i].key.size());
    // Only one space belongs to the layout; further spaces stay part of the value.
    if (value.starts_with(' ')) value.remove_prefix(1);
    auto converted = ToCp437(value, file, number, "", problems);
    if (!converted) return std::nullopt;
    *header[i].value = std::move(*converted);
  }
  if (lines.size() < 4 || !lines[3].empty()) {
    problems.push_back({file, 4, "the header must be followed by one blank line"});
    return std::nullopt;
  }
  for (std::size_t i = 4; i < lines.size(); ++i) {
    s.lines.push_back(ToCp437(lines[i], file, static_cast<int>(i) + 1, "", problems).value_or(""));
  }
  return s;
}

std::string_view StripSauce(std::string_view bytes) {
  if (bytes.size() >= kSauceSize && bytes.substr(bytes.size() - kSauceSize).starts_with("SAUCE00")) {
    // The count must be read before the record is cut off. The unsigned cast keeps counts above
    // 127 from turning negative where char is signed.
    const auto comments = static_cast<std::uint8_t>(bytes[bytes.size() - kSauceSize + kSauceCommentCount]);
    bytes.remove_suffix(kSauceSize);
    // Five bytes of "COMNT" plus 64 per line: two comment lines make 133 bytes. If no such block
    // is found there, only the record is removed.
    const std::size_t block = 5 + kCommentLineSize * comments;
    if (comments > 0 && bytes.size() >= block && bytes.substr(bytes.size() - block).starts_with("COMNT")) {
      bytes.remove_suffix(block);
    }
  }
  // This comes last because the end-of-file byte stands before the comments and the record.
  if (bytes.ends_with('\x1A')) bytes.remove_suffix(1);
  return bytes;
}

std::optional<Section> ReadScreen(std::string_view bytes, std::string_view name, const std::string& file,
                                  std::vector<Problem>& problems) {
  auto converted = ToCp437(name, file, 0, "file name, ", problems);
  if (!converted) return std::nullopt;
  Section s;
  s.name = std::move(*converted);
  s.file = file;
  s.firstLine = 1;
  for (std::string_view line : SplitLines(StripSauce(bytes))) s.lines.emplace_back(line);
  return s;
}

std::vector<Section> ReadFolder(const std::filesystem::path& dir, Kind kind, std::vector<Problem>& problems) {
  namespace fs = std::filesystem;
  const std::string_view extension = kind == Kind::kArticles ? ".txt" : ".ANS";
  std::vector<std::string> names;
  std::error_code error;
  if (!fs::exists(dir, error)) return {};
  for (const fs::directory_entry& entry : fs::directory_iterator(dir, error)) {
    std::string name = entry.path().filename().string();
    // Dot files are editors' and file managers' leftovers, not sources.
    std::error_code notAFile;
    // The separate error code keeps a failed type check from being reported below as an unreadable
    // folder; that entry is just skipped.
    if (name.starts_with('.') || !name.ends_with(extension) || !entry.is_regular_file(notAFile)) continue;
    names.push_back(std::move(name));
  }
  if (error) {
    problems.push_back({dir.string(), 0, "cannot read the folder: " + error.message()});
    return {};
  }
  // Directory iteration has no guaranteed order. The sort is by bytes, so "10-" comes before "2-",
  // which is why SourceFileName pads its numbers.
  std::sort(names.begin(), names.end());

  std::vector<Section> sections;
  for (const std::string& name : names) {
    const std::string file = (dir / name).string();
    const auto bytes = ReadFile(dir / name);
    if (!bytes) {
      problems.push_back({file, 0, "cannot read the file"});
      continue;
    }
    auto section = kind == Kind::kArticles
                       ? ReadArticle(*bytes, file, problems)
                       : ReadScreen(*bytes, std::string_view(name).substr(0, name.size() - extension.size()),
                                    file, problems);
    if (section) sections.push_back(std::move(*section));
  }
  return sections;
}

std::string ArticleSource(const Section& section) {
  // ReadArticle drops the one space written after each colon, so a value that itself starts with a
  // space survives the round trip.
  std::string out = "Section: " + cp437::ToUtf8(section.name) + "\nAuthor: " + cp437::ToUtf8(section.author) +
                    "\nDate: " + cp437::ToUtf8(section.date) + "\n\n";
  for (const std::string& line : section.lines) out += cp437::ToUtf8(line) + "\n";
  return out;
}

std::string ScreenSource(const Section& section) {
  std::string out;
  for (const std::string& line : section.lines) out += line + "\r\n";
  return out;
}

std::string SourceFileName(const Section& section, Kind kind, std::size_t index, std::size_t count) {
  if (kind == Kind::kScreens) {
    const std::string name = cp437::ToUtf8(section.name);
    // A slash would leave the folder; a leading dot would hide the file from packing.
    if (name.empty() || name.starts_with('.') || name.find('/') != std::string::npos) return "";
    return name + ".ANS";
  }
  std::string slug;
  // Each run of other characters becomes one hyphen, and none is put at the start: "C++ Tips"
  // gives "c-tips".
  for (const char c : section.name) {
    const auto u = static_cast<std::uint8_t>(c);
    if ((u >= '0' && u <= '9') || (u >= 'a' && u <= 'z')) {
      slug += c;
    } else if (u >= 'A' && u <= 'Z') {
      slug += static_cast<char>(u - 'A' + 'a');
    } else if (!slug.empty() && slug.back() != '-') {
      slug += '-';
    }
  }
  if (slug.ends_with('-')) slug.pop_back();
  if (slug.empty()) slug = "article";
  std::string number = std::to_string(index + 1);
  // At least two digits, more if `count` needs them: index 4 of 120 gives "005". The min below
  // keeps the unsigned subtraction from wrapping when the number is wider.
  const std::size_t width = std::max<std::size_t>(2, std::to_string(count).size());
  number.insert(0, width - std::min(width, number.size()), '0');
  return number + "-" + slug + ".txt";
}

// Binary mode keeps CR LF and 0x1A as they are. An empty file gives an empty string, not nullopt,
// because the failed insertion marks `bytes` and not `in`.
std::optional<std::string> ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream bytes;
  bytes << in.rdbuf();
  if (in.bad()) return std::nullopt;
  return std::move(bytes).str();
}

}  // namespace skw::pack
