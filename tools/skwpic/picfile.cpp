/*
 * Turns a picture between its text form and the forms built from it: stored bytes, ANSI and C++
 * source. Parse walks a single Reader through name, size and the chars, fg and bg grids, in that
 * fixed order, since the size tells the grid reader how many rows and cells to take. The writers
 * go the other way and address a cell as row * width + column. They do not compare the grids with
 * the size, so a PicFile built elsewhere must hold width * height entries in all three.
 */
#include "tools/skwpic/picfile.h"

#include <array>
#include <cstdio>

#include "platform/cp437.h"
#include "tools/text_lines.h"

namespace skw::picfile {
namespace {

// The to-cpp command writes the pictures in this order, so moving a row here also changes the
// values of the generated Picture enumerators.
constexpr std::array<KnownPicture, 14> kKnown = {{
    {"FarewellBanner", 79, 8},
    {"PagerScreen", 80, 25},
    {"ArtistFormScreen", 80, 25},
    {"CourierFormScreen", 80, 25},
    {"DistSiteFormScreen", 80, 25},
    {"WriterFormScreen", 80, 25},
    {"MenuScreen2", 80, 25},
    {"MenuScreen1", 80, 25},
    {"HelpScreen", 80, 25},
    {"MenuScreen3", 80, 25},
    {"MenuScreen5", 80, 25},
    {"ArtworkScreen", 80, 25},
    {"MenuScreen4", 80, 25},
    {"StyleChooserScreen", 80, 25},
}};

// The stored form keeps sizes in 16-bit words and SKW3 draws into 80 columns.
constexpr int kMaxWidth = 80;
// With kMaxWidth this caps the cell data at 80 * 50 * 2 = 8000 bytes, which fits the 16-bit length
// word of the stored form. The error text in Parse spells out both limits and has to change with
// them.
constexpr int kMaxHeight = 50;

// PC colour n is ANSI colour kAnsiColour[n & 7]: the PC counts blue, green, red
// from bit 0, ANSI counts red, green, blue.
constexpr std::array<int, 8> kAnsiColour = {0, 4, 2, 6, 1, 5, 3, 7};

std::string LineError(int line, const std::string& what) {
  return "line " + std::to_string(line) + ": " + what;
}

// Takes both letter cases, though Format writes capitals; -1 marks a character that is no digit.
int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// The lines are views, so the text handed to Parse must outlive the Reader.
struct Reader {
  std::vector<std::string_view> lines;
  std::size_t next = 0;  // index of the next unread line

  int LineNumber() const { return static_cast<int>(next) + 1; }

  // The next line that is neither empty nor a comment; comments live only
  // outside the grids, where a '#' cannot be a glyph.
  std::optional<std::string_view> NextHeaderLine() {
    while (next < lines.size()) {
      std::string_view line = lines[next++];
      if (line.empty() || line.front() == '#') continue;
      return line;
    }
    // Here next equals lines.size(), so an error about a missing keyword names the line just past
    // the end of the text.
    return std::nullopt;
  }
};

// On success rest is a view into the line, empty when the keyword stands alone; on failure it
// keeps its old value and error is filled.
bool ParseKeyword(Reader& reader, std::string_view keyword, std::string_view& rest, std::string& error) {
  const auto line = reader.NextHeaderLine();
  if (!line) {
    error = LineError(reader.LineNumber(), "missing \"" + std::string(keyword) + "\"");
    return false;
  }
  const std::size_t n = keyword.size();
  // The character after the keyword must be a space or the end of the line, so "size 80 25"
  // matches but "sizes 80 25" does not.
  if (line->substr(0, n) != keyword || (line->size() > n && (*line)[n] != ' ')) {
    error = LineError(reader.LineNumber() - 1,
                      "expected \"" + std::string(keyword) + "\", found \"" + std::string(*line) + "\"");
    return false;
  }
  // Drops exactly one space. A second one stays in rest, where ValidName refuses it but the size
  // scan skips it.
  rest = line->size() > n ? line->substr(n + 1) : std::string_view{};
  return true;
}

// Needs pic.width and pic.height already set. The rows are taken straight from reader.lines rather
// than through NextHeaderLine, because a row of glyphs may well begin with '#'.
bool ParseGrid(Reader& reader, PicFile& pic, std::string_view keyword, std::vector<std::uint8_t>& out,
               std::string& error) {
  std::string_view rest;
  if (!ParseKeyword(reader, keyword, rest, error)) return false;
  if (!rest.empty()) {
    error = LineError(reader.LineNumber() - 1, "nothing may follow \"" + std::string(keyword) + "\"");
    return false;
  }
  out.clear();
  out.reserve(static_cast<std::size_t>(pic.width) * pic.height);
  for (int row = 1; row <= pic.height; ++row) {
    if (reader.next >= reader.lines.size()) {
      error = LineError(reader.LineNumber(), std::string(keyword) + " grid ends after " +
                                                 std::to_string(row - 1) + " of " +
                                                 std::to_string(pic.height) + " rows");
      return false;
    }
    // Taken before next moves on, so the messages below need no - 1.
    const int lineNo = reader.LineNumber();
    const std::string_view line = reader.lines[reader.next++];
    int column = 0;
    std::size_t pos = 0;
    while (pos < line.size()) {
      ++column;
      // Stops at the first surplus cell and leaves pos short of the line's end, which the check
      // after the loop reports as a row that is too long.
      if (column > pic.width) break;
      if (keyword == "chars") {
        // Moves pos past one whole glyph, so the width is counted in glyphs and not in bytes; a
        // box-drawing character of three bytes is one column.
        const auto cp = cp437::DecodeUtf8(line, pos);
        if (!cp) {
          error = LineError(lineNo, "column " + std::to_string(column) + ": broken UTF-8");
          return false;
        }
        const auto code = cp437::FromUnicode(*cp);
        if (!code) {
          char hex[16];
          std::snprintf(hex, sizeof hex, "U+%04X", static_cast<unsigned>(*cp));
          error = LineError(
              lineNo, "column " + std::to_string(column) + ": " + hex + " is not a code page 437 glyph");
          return false;
        }
        out.push_back(*code);
      } else {
        // A colour cell is a single byte. pos has already moved on when the digit is judged, hence
        // the pos - 1 in the message.
        const int digit = HexDigit(line[pos++]);
        if (digit < 0) {
          error = LineError(lineNo, "column " + std::to_string(column) + ": \"" +
                                        std::string(1, line[pos - 1]) + "\" is not a hex digit");
          return false;
        }
        out.push_back(static_cast<std::uint8_t>(digit));
      }
    }
    // Catches both ways to miss the width. With width 80, a row of 79 cells leaves column at 79
    // and one of 81 leaves it at 81.
    if (column != pic.width || pos < line.size()) {
      // The loop above gave up at the first surplus cell, so the true length is counted anew for
      // the message. For chars the count ends at the first broken UTF-8 sequence; the colour grids
      // report their byte length instead.
      std::size_t glyphs = 0;
      for (std::size_t p = 0; p < line.size();) {
        if (!cp437::DecodeUtf8(line, p)) break;
        ++glyphs;
      }
      error =
          LineError(lineNo, std::string(keyword) + " row " + std::to_string(row) + " has " +
                                std::to_string(keyword == "chars" ? glyphs : line.size()) + " cells, not " +
                                std::to_string(pic.width) + " (trailing blanks are part of the row)");
      return false;
    }
  }
  return true;
}

// The name becomes part of C++ identifiers in ToCpp and ToHeader, so it must be plain ASCII and
// may not begin with a digit. Underscores pass too.
bool ValidName(std::string_view name) {
  if (name.empty()) return false;
  for (std::size_t i = 0; i < name.size(); ++i) {
    const char c = name[i];
    const bool letter = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_';
    const bool digit = c >= '0' && c <= '9';
    if (!letter && !(digit && i > 0)) return false;
  }
  return true;
}

// Two digits even for small values, 7 as 0x07, which keeps the columns of the generated arrays
// aligned.
void AppendHexByte(std::string& out, std::uint8_t b) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  out += "0x";
  out += kDigits[b >> 4];
  out += kDigits[b & 15];
}

}  // namespace

// Stops at the first error and returns with picture empty. The picture is moved into the result at
// the very end, so a caller never sees a half-read one.
ParseResult Parse(std::string_view text) {
  ParseResult result;
  Reader reader{SplitLines(text)};
  PicFile pic;
  std::string_view rest;

  if (!ParseKeyword(reader, "name", rest, result.error)) return result;
  if (!ValidName(rest)) {
    result.error = LineError(reader.LineNumber() - 1, "name must be one word of letters and digits");
    return result;
  }
  pic.name = std::string(rest);

  if (!ParseKeyword(reader, "size", rest, result.error)) return result;
  {
    int w = 0, h = 0;
    char extra = 0;
    // A copy, because sscanf needs a terminating zero and rest is a view into a longer text.
    const std::string sizeText(rest);
    // The %c is there to fail: "80 25" converts two values and passes, "80 25 x" converts three
    // and "80" one, and both are refused. Blanks after the height do no harm.
    if (std::sscanf(sizeText.c_str(), "%d %d %c", &w, &h, &extra) != 2 || w < 1 || h < 1 || w > kMaxWidth ||
        h > kMaxHeight) {
      result.error = LineError(reader.LineNumber() - 1, "size must be width and height, at most 80 and 50");
      return result;
    }
    // Must be in place before the grids are read, as ParseGrid takes its row count and row length
    // from pic.
    pic.width = w;
    pic.height = h;
  }

  if (!ParseGrid(reader, pic, "chars", pic.chars, result.error)) return result;
  if (!ParseGrid(reader, pic, "fg", pic.fg, result.error)) return result;
  if (!ParseGrid(reader, pic, "bg", pic.bg, result.error)) return result;
  // Blank lines and comments may still follow the last grid; anything else suggests a grid with
  // more rows than the size says.
  if (reader.NextHeaderLine()) {
    result.error = LineError(reader.LineNumber() - 1, "text after the bg grid");
    return result;
  }
  result.picture = std::move(pic);
  return result;
}

// Writes the sections in the order Parse demands, and rows at full width with their trailing
// blanks, since Parse refuses a short row.
std::string Format(const PicFile& pic) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  std::string out = "name " + pic.name + "\nsize " + std::to_string(pic.width) + " " +
                    std::to_string(pic.height) + "\nchars\n";
  for (int r = 0; r < pic.height; ++r) {
    for (int c = 0; c < pic.width; ++c) {
      cp437::AppendUtf8(out, cp437::ToUnicode(pic.chars[r * pic.width + c]));
    }
    out += '\n';
  }
  // Both colour grids share one loop; comparing the address tells which heading to write.
  for (const auto* grid : {&pic.fg, &pic.bg}) {
    out += grid == &pic.fg ? "fg\n" : "bg\n";
    for (int r = 0; r < pic.height; ++r) {
      for (int c = 0; c < pic.width; ++c) out += kDigits[(*grid)[r * pic.width + c] & 15];
      out += '\n';
    }
  }
  return out;
}

// Foreground 14 on background 9 gives 0x80 for the blink, 0x10 for background 1 and 0x0E, together
// 0x9E.
std::uint8_t Attribute(const PicFile& pic, int cell) {
  const int bg = pic.bg[cell];
  const int blink = bg >= 8 ? 0x80 : 0;
  return static_cast<std::uint8_t>(blink | ((bg & 7) << 4) | (pic.fg[cell] & 15));
}

// The length word counts the cell bytes without the six header bytes. An 80 x 25 picture has 2000
// cells and length 4000, so it starts 50 00 19 00 A0 0F in hex.
std::vector<std::uint8_t> StoredForm(const PicFile& pic) {
  const int cells = pic.width * pic.height;
  const int length = cells * 2;
  std::vector<std::uint8_t> out;
  out.reserve(6 + static_cast<std::size_t>(length));
  for (int word : {pic.width, pic.height, length}) {
    out.push_back(static_cast<std::uint8_t>(word & 0xFF));
    out.push_back(static_cast<std::uint8_t>(word >> 8));
  }
  for (int i = 0; i < cells; ++i) {
    out.push_back(pic.chars[i]);
    out.push_back(Attribute(pic, i));
  }
  return out;
}

// Follows the state the viewer is in from cell to cell and across row ends, and writes codes where
// the next cell differs from it.
std::string ToAnsi(const PicFile& pic) {
  // What the viewer's SGR state is after ESC[0m: grey on black, no bold, no blink.
  bool bold = false, blink = false;
  int fg = 7, bg = 0;
  std::string out = "\x1b[0m";
  for (int r = 0; r < pic.height; ++r) {
    // A full 80-column row wraps by itself, as on the screen; a line end
    // after it would leave an empty row.
    if (r > 0 && pic.width < 80) out += "\r\n";
    for (int c = 0; c < pic.width; ++c) {
      const int cell = r * pic.width + c;
      const bool wantBold = pic.fg[cell] >= 8;
      const bool wantBlink = pic.bg[cell] >= 8;
      const int wantFg = kAnsiColour[pic.fg[cell] & 7];
      const int wantBg = kAnsiColour[pic.bg[cell] & 7];
      std::string codes;
      // Bold and blink can only be switched off by a full reset.
      if ((bold && !wantBold) || (blink && !wantBlink)) {
        // The reset also puts the viewer back to grey on black, so the tracked colours must follow
        // or a needed colour code would be left out. Going from foreground 14 to 7 on background 1
        // gives ESC[0;44m: the grey comes with the reset, the blue has to be set again.
        codes = "0";
        bold = blink = false;
        fg = 7;
        bg = 0;
      }
      auto add = [&codes](int code) {
        if (!codes.empty()) codes += ';';
        codes += std::to_string(code);
      };
      if (wantBold && !bold) add(1);
      if (wantBlink && !blink) add(5);
      if (wantFg != fg) add(30 + wantFg);
      if (wantBg != bg) add(40 + wantBg);
      // An empty list must not be written, because ESC[m counts as a reset.
      if (!codes.empty()) out += "\x1b[" + codes + "m";
      bold = wantBold;
      blink = wantBlink;
      fg = wantFg;
      bg = wantBg;
      // The byte goes out as it is, even where it is a control code; AnsiWarnings lists those
      // cells.
      out += static_cast<char>(pic.chars[cell]);
    }
  }
  out += "\x1b[0m";
  return out;
}

// Names must be valid and distinct, as they become array names and case labels. The generated
// lookup returns nullptr for a value outside the enum's list.
std::string ToCpp(std::span<const PicFile> pictures) {
  std::string out =
      "// Made by skwpic to-cpp from the .pic files in pictures/: edit those, not this.\n"
      "#include \"pictures/pictures.h\"\n\n"
      "namespace skw::pictures {\nnamespace {\n";
  for (const PicFile& pic : pictures) {
    const auto stored = StoredForm(pic);
    out += "\n// " + pic.name + ", " + std::to_string(pic.width) + " x " + std::to_string(pic.height) +
           "\nconstexpr std::uint8_t k" + pic.name + "[] = {";
    for (std::size_t i = 0; i < stored.size(); ++i) {
      // The three header words on a line of their own, then one picture row a line.
      if (i == 0 || i == 6 || (i > 6 && (i - 6) % (2 * pic.width) == 0)) out += "\n   ";
      out += ' ';
      AppendHexByte(out, stored[i]);
      out += ',';
    }
    out += "\n};\n";
  }
  out += "\n}  // namespace\n\nconst std::uint8_t* StoredPicture(Picture picture) {\n  switch (picture) {\n";
  for (const PicFile& pic : pictures) {
    out += "    case Picture::" + pic.name + ":\n      return k" + pic.name + ";\n";
  }
  out += "  }\n  return nullptr;\n}\n\n}  // namespace skw::pictures\n";
  return out;
}

// The enum and the table are written from the same list in the same order, so entry i of kPictures
// holds the enumerator with value i.
std::string ToHeader(std::span<const PicFile> pictures) {
  std::string out =
      "// Made by skwpic to-cpp from the .pic files in pictures/: edit those, not this.\n"
      "#pragma once\n\nnamespace skw::pictures {\n\nenum class Picture {\n";
  for (const PicFile& pic : pictures) out += "  " + pic.name + ",\n";
  out +=
      "};\n\nstruct PictureName {\n  Picture picture;\n  const char* name;\n};\n\n"
      "inline constexpr PictureName kPictures[] = {\n";
  for (const PicFile& pic : pictures) out += "    {Picture::" + pic.name + ", \"" + pic.name + "\"},\n";
  out += "};\n\n}  // namespace skw::pictures\n";
  return out;
}

std::span<const KnownPicture> KnownPictures() { return kKnown; }

// A FarewellBanner drawn at 80 x 8 yields "FarewellBanner must be 79 x 8, not 80 x 8".
std::string SizeProblem(const PicFile& pic) {
  for (const KnownPicture& known : kKnown) {
    if (known.name == pic.name && (known.width != pic.width || known.height != pic.height)) {
      return pic.name + " must be " + std::to_string(known.width) + " x " + std::to_string(known.height) +
             ", not " + std::to_string(pic.width) + " x " + std::to_string(pic.height);
    }
  }
  return {};
}

std::vector<std::string> AnsiWarnings(const PicFile& pic) {
  std::vector<std::string> warnings;
  for (int i = 0; i < pic.width * pic.height; ++i) {
    switch (pic.chars[i]) {
      case 7:
      case 8:
      case 9:
      case 10:
      case 13:
      case 26:
      case 27:
        // Rows and columns are counted from 1: at width 80, cell 165 is row 3, column 6.
        warnings.push_back("row " + std::to_string(i / pic.width + 1) + ", column " +
                           std::to_string(i % pic.width + 1) + ": character " + std::to_string(pic.chars[i]) +
                           " acts as a control in ANSI viewers");
        break;
      default: break;
    }
  }
  return warnings;
}

}  // namespace skw::picfile
