// SAUCE records as art editors write them, and broken ones: what is art,
// what the record says, and the one-line errors.
#include "viewer/sauce.h"

#include <gtest/gtest.h>

#include <string>

namespace skw::sauce {
namespace {

// A record of the given fields, padded as editors pad them.
struct Fields {
  // The defaults make a record that reads without error, so a case names only the fields it
  // changes.
  std::string title = "Night Ferry", author = "Orv", group = "Halvek", date = "19950214";
  // RecordOf stores width and lines in two bytes each and the other numbers in one, so comments
  // can reach 255 at most. It only sets the count: a test that wants comment lines has to put them
  // before the record itself.
  int dataType = 1, fileType = 1, width = 80, lines = 24, comments = 0, flags = 0;
  std::string font = "IBM VGA";
};

// Text longer than the field is cut as well as short text filled, so no value can shift the fields
// after it.
std::string Padded(std::string text, std::size_t bytes, char pad = ' ') {
  text.resize(bytes, pad);
  return text;
}

// The pieces must add up to 128 bytes: 7 + 35 + 20 + 20 + 8 + 4 make 94, the two type bytes 96,
// the four words 104, comments and flags 106, and the font's 22 the rest.
std::string RecordOf(const Fields& f) {
  std::string r = "SAUCE00" + Padded(f.title, 35) + Padded(f.author, 20) + Padded(f.group, 20) +
                  Padded(f.date, 8) + std::string(4, '\0');
  r += static_cast<char>(f.dataType);
  r += static_cast<char>(f.fileType);
  // Each word goes low byte first: a width of 60000, 0xEA60, is written as 0x60, then 0xEA.
  for (const int word : {f.width, f.lines, 0, 0}) {
    r += static_cast<char>(word & 0xFF);
    r += static_cast<char>(word >> 8 & 0xFF);
  }
  r += static_cast<char>(f.comments);
  r += static_cast<char>(f.flags);
  // The font is filled with NULs, where the text fields before it are filled with blanks.
  r += Padded(f.font, 22, '\0');
  return r;
}

// It holds no Ctrl-Z, so the first one in a test's file is the one the test added.
const std::string kArt = "\x1B[1;34m\xDB\xDB\xB2\xB1\xB0\x1B[0m ferry\r\n";

TEST(Sauce, AFileWithoutARecordIsAllArtUpToItsCtrlZ) {
  for (const std::string& file : {kArt, kArt + "\x1A" + "trailing bytes", std::string("SAUCE")}) {
    const Reading reading = Read(file);
    EXPECT_FALSE(reading.record);
    EXPECT_TRUE(reading.error.empty());
    // Without a Ctrl-Z, find gives npos and substr keeps the whole file, as for the bare five
    // letters of the last case.
    EXPECT_EQ(reading.art, file.substr(0, file.find('\x1A')));
  }
}

TEST(Sauce, ReadsTheFieldsAndLeavesTheArtBeforeTheRecord) {
  Fields f;
  // The bits add up to 1 + 4 + 8 = 13: bit 0, then two-bit values from bits 1 and 3.
  f.flags = 1 | 2 << 1 | 1 << 3;  // iCE colours, 9 dots, stretched
  f.comments = 2;
  // Two lines of 64 bytes after the five-letter mark, 133 bytes in all; the blanks that fill them
  // are expected to be gone from the lines read.
  const std::string comments = "COMNT" + Padded("drawn on the night boat", 64) + Padded("for the pack", 64);
  const std::string file = kArt + "\x1A" + comments + RecordOf(f);
  const Reading reading = Read(file);
  ASSERT_TRUE(reading.record) << reading.error;
  const Record& r = *reading.record;
  EXPECT_EQ(reading.art, kArt);
  EXPECT_EQ(r.title, "Night Ferry");
  EXPECT_EQ(r.author, "Orv");
  EXPECT_EQ(r.group, "Halvek");
  EXPECT_EQ(r.date, "19950214");
  EXPECT_EQ(r.width, 80);
  EXPECT_EQ(r.lines, 24);
  EXPECT_TRUE(r.iceColours);
  EXPECT_EQ(r.spacing, LetterSpacing::NineDots);
  EXPECT_EQ(r.aspect, Aspect::Stretched);
  EXPECT_EQ(r.font, "IBM VGA");
  EXPECT_EQ(r.comments, (std::vector<std::string>{"drawn on the night boat", "for the pack"}));
}

TEST(Sauce, FlagsAndKinds) {
  const struct {
    int dataType, fileType, flags;
    bool ice;
    LetterSpacing spacing;
    Aspect aspect;
  } cases[] = {
      {0, 0, 0, false, LetterSpacing::Unset, Aspect::Unset},           // no kind: taken as text
      {1, 0, 1 << 1, false, LetterSpacing::EightDots, Aspect::Unset},  // plain text, 8 dots
      {1, 2, 2 << 3, false, LetterSpacing::Unset, Aspect::Square},     // animated ANSI, square dots
      {1, 1, 0xFF, true, LetterSpacing::Unset, Aspect::Unset},         // the reserved values
  };
  for (const auto& c : cases) {
    Fields f;
    f.dataType = c.dataType;
    f.fileType = c.fileType;
    f.flags = c.flags;
    // No Ctrl-Z stands between art and record here, and the record must be found all the same.
    const std::string file = kArt + RecordOf(f);
    const Reading reading = Read(file);
    SCOPED_TRACE(std::to_string(c.dataType) + "/" + std::to_string(c.fileType) + " flags " +
                 std::to_string(c.flags));
    ASSERT_TRUE(reading.record) << reading.error;
    EXPECT_EQ(reading.record->iceColours, c.ice);
    EXPECT_EQ(reading.record->spacing, c.spacing);
    EXPECT_EQ(reading.record->aspect, c.aspect);
  }
}

TEST(Sauce, BrokenRecordsAreOneLineErrors) {
  const struct {
    const char* what;
    Fields fields;
    // For 255 comments the mark alone is there: the lines would need 255 * 64 = 16320 bytes more.
    std::string before;  // what stands between the art and the record
    const char* error;
  } cases[] = {
      {"a picture",
       {.dataType = 2, .fileType = 0},
       "",
       "its SAUCE record says it holds data of type 2/0, not ANSI text"},
      {"binary text",
       {.dataType = 5, .fileType = 40},
       "",
       "its SAUCE record says it holds data of type 5/40, not ANSI text"},
      {"a width no text has", {.width = 60000}, "", "its SAUCE record gives a width of 60000 characters"},
      {"comments that are not there",
       {.comments = 3},
       "",
       "its SAUCE record names 3 comment lines that are not there"},
      {"comments longer than the file",
       {.comments = 255},
       "COMNT",
       "its SAUCE record names 255 comment lines that are not there"},
  };
  for (const auto& c : cases) {
    const std::string file = kArt + c.before + RecordOf(c.fields);
    const Reading reading = Read(file);
    EXPECT_FALSE(reading.record) << c.what;
    EXPECT_EQ(reading.error, c.error) << c.what;
  }
}

// A record cut off (a file copied short): an error, not art with the
// record's first bytes at its end; a whole record right after the Ctrl-Z is
// fine.
TEST(Sauce, ARecordCutShortIsAnError) {
  const std::string record = RecordOf({});
  // The cuts fall right after the signature, inside the author field (bytes 42 to 61), and one
  // byte before the end.
  for (const std::size_t kept : {std::size_t{7}, std::size_t{60}, std::size_t{127}}) {
    const Reading reading = Read(kArt + "\x1A" + record.substr(0, kept));
    EXPECT_FALSE(reading.record) << kept;
    EXPECT_EQ(reading.error, "its SAUCE record is cut short: " + std::to_string(kept) + " of its 128 bytes");
  }
  EXPECT_TRUE(Read(kArt + "\x1A" + record).record);
}

}  // namespace
}  // namespace skw::sauce
