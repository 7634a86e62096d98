// The editable text form of a built-in picture (.pic) and what it turns into:
// the stored cells compiled into SKW3, and ANSI for art editors and viewers.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace skw::picfile {

struct PicFile {
  std::string name;
  int width = 0;
  int height = 0;
  // One entry per cell, row-major.
  std::vector<std::uint8_t> chars;  // code page 437
  std::vector<std::uint8_t> fg;     // 0-15
  std::vector<std::uint8_t> bg;     // 0-7, 8-15 is that background blinking
};

struct ParseResult {
  std::optional<PicFile> picture;
  std::string error;  // "line N: ..." when picture is empty
};

ParseResult Parse(std::string_view text);

// The .pic text of a picture; Parse(Format(p)) gives p back.
std::string Format(const PicFile& picture);

// Blink bit from a background of 8-15, background in bits 4-6, foreground in 0-3.
std::uint8_t Attribute(const PicFile& picture, int cell);

// The stored form: width, height and length as 16-bit little-endian words,
// then character and attribute byte of every cell, row-major.
std::vector<std::uint8_t> StoredForm(const PicFile& picture);

// ANSI art: SGR 0/1/5/30-37/40-47 only where the colours change, CR LF between
// rows, every glyph as its code page 437 byte.
std::string ToAnsi(const PicFile& picture);

// C++ source that defines one stored-form array per picture and StoredPicture()
// in namespace skw::pictures, for the header ToHeader writes of the same list.
std::string ToCpp(std::span<const PicFile> pictures);
// The header that names the pictures: the enum pictures::Picture, one
// enumerator a picture in the order given, and kPictures, each with its name.
std::string ToHeader(std::span<const PicFile> pictures);

struct KnownPicture {
  std::string_view name;
  int width;
  int height;
};

// The fourteen pictures SKW3 carries, with their sizes.
std::span<const KnownPicture> KnownPictures();

// Empty when the picture may go into SKW3: a picture of the fourteen must have
// its size. Other names are allowed (scratch pictures for to-ans).
std::string SizeProblem(const PicFile& picture);

// Cells whose glyph an ANSI viewer would take as a control (bell, backspace,
// tab, line feed, carriage return, end of file, escape).
std::vector<std::string> AnsiWarnings(const PicFile& picture);

}  // namespace skw::picfile
