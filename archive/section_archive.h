// The section archives: ARTICLES.1 to ARTICLES.4, which SKW3 reads, and
// ANSI.1 and ANSI.2, which SKWTYPE reads as ANSI.DAT; the packer writes and
// checks both kinds. An archive is code page 437 text in lines ended by
// CR LF; a section runs from its marker line to the next identical line.
#pragma once

#include <string>
#include <string_view>

namespace skw {

// The byte that opens a marker line: "∩" in code page 437.
inline constexpr char kSectionMarkerByte = '\xEF';

// A section's marker line: the marker byte and the name, no blank between
// them or after; names are compared byte for byte.
inline std::string SectionMarker(std::string_view name) {
  std::string marker;
  marker.reserve(name.size() + 1);
  marker += kSectionMarkerByte;
  marker += name;
  return marker;
}

// The tables the readers load a section into, rows counted from 1. An
// article row holds the first kArticleWidth characters of its line. The
// closing marker is stored in the row after the last line, so a section
// fits when it has at most kArticleRows - 1 (articles) or
// kSectionEntries - 1 (screens) lines.
inline constexpr int kArticleWidth = 80;
inline constexpr int kArticleRows = 200;
inline constexpr int kSectionEntries = 1000;
inline constexpr int kArticleMaxLines = kArticleRows - 1;
inline constexpr int kSectionMaxLines = kSectionEntries - 1;

}  // namespace skw
