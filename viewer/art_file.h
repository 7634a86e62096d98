// A file of ANSI art that a person names (not a section of the magazine's
// archives), read for the viewer and the picture tool: its lines as the
// viewer's loop takes them, and how its SAUCE record says to show it. The
// file is outside input: a regular file only, bounded in bytes, text, with a
// whole record or none.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "viewer/sauce.h"

namespace skw {

// Far more than any piece of art: past this many bytes a file is refused.
inline constexpr std::size_t kLongestArtFile = 2 * 1024 * 1024;
// The columns of the PC's text mode: a wider piece is refused, not wrapped.
inline constexpr int kArtColumns = 80;

// How the display is set for the piece: without a record, a VGA in text
// mode (attribute bit 7 blinks, 9-dot characters, no aspect of its own).
struct ArtLook {
  bool iceColours = false;  // attribute bit 7 brightens the background
  int dots = 9;             // 9 or 8 dots a character
  sauce::Aspect aspect = sauce::Aspect::Unset;
  int columns = kArtColumns;  // the piece's width, 1 to 80
};

struct ArtFile {
  std::vector<std::string> lines;  // the art up to its Ctrl-Z or record, split at its line ends
  std::optional<sauce::Record> record;
  ArtLook look;
};

// The file's bytes into `art`; false with `why` (one line, without the
// file's name) when they are no piece the viewer shows: empty, binary (NUL
// bytes), a broken record, or wider than 80 columns.
bool ParseArtFile(std::string_view bytes, ArtFile& art, std::string& why);

// Reads and parses the file at `path`; false with `error` ("PATH: why").
bool ReadArtFile(const std::string& path, ArtFile& art, std::string& error);

// The art's lines as the viewer reads a text file: a line ends at CR LF, a
// lone CR or a lone LF; a last line without an end is a line too.
std::vector<std::string> ArtLines(std::string_view art);

}  // namespace skw
