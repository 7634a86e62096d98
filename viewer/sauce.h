// The SAUCE record that art editors append to an ANSI file: 128 bytes at its
// very end ("SAUCE00", title, author, group, date, the kind of data and how
// to show it), after an optional comment block ("COMNT" and 64-byte lines)
// and usually a Ctrl-Z that ends the art for DOS's TYPE. Plain code over the
// file's bytes: every field is bounded by the record, nothing is trusted.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace skw::sauce {

inline constexpr std::size_t kRecordBytes = 128;
inline constexpr std::size_t kCommentLineBytes = 64;
inline constexpr std::uint8_t kEndOfText = 0x1A;  // Ctrl-Z

// How the letters are spaced (bits 1-2 of the flags): the VGA's 9 dots, or 8.
enum class LetterSpacing { Unset, EightDots, NineDots };
// What the pixels were drawn for (bits 3-4): a 4:3 monitor, or square dots.
enum class Aspect { Unset, Stretched, Square };

struct Record {
  // Code page 437 text, trailing blanks and NULs removed.
  std::string title, author, group;
  std::string date;  // CCYYMMDD as written, may be empty
  std::uint8_t dataType = 0, fileType = 0;
  int width = 0;  // characters a line; 0 when not given
  int lines = 0;  // 0 when not given
  // The attribute's bit 7 is a bright background instead of a blink.
  bool iceColours = false;
  LetterSpacing spacing = LetterSpacing::Unset;
  Aspect aspect = Aspect::Unset;
  std::string font;  // e.g. "IBM VGA"; empty when not given
  std::vector<std::string> comments;
};

struct Reading {
  // The bytes of the art itself: everything before the comment block and the
  // record, and before the first Ctrl-Z.
  std::string_view art;
  std::optional<Record> record;  // none when the file carries no SAUCE
  std::string error;             // not empty: the record is broken (one line)
};

// Splits `file` into its art and its record. A file without "SAUCE" in its
// last 128 bytes has no record; a record whose kind is not text, or whose
// width or comment count cannot be, is an error, and so is one cut short
// (a Ctrl-Z and "SAUCE00" fewer than 128 bytes before the end).
Reading Read(std::string_view file);

// Whether the record's data is text the ANSI interpreter shows (a file
// without a kind, plain text, ANSI, animated ANSI).
bool IsCharacterArt(const Record& record);

}  // namespace skw::sauce
