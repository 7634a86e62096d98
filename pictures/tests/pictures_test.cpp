// The compiled pictures: their sizes, and that each carries the texts its screen
// relies on and leaves free the cells its screen prints into.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "pictures/pictures.h"
#include "platform/cp437.h"
#include "render/screen_view.h"
#include "tools/skwpic/picfile.h"

namespace {

using skw::pictures::Picture;
using skw::pictures::StoredPicture;

// A picture with the size skwpic holds it to.
struct Named {
  Picture picture;
  const char* name;
  // Expected cells across and down, taken from skwpic's table and not from the stored header, so
  // that the header can be checked against them.
  int width;
  int height;
};

// Joins kPictures with skwpic's KnownPictures by name, once, on the first call; a picture is
// listed only if its name stands in both. The list never changes afterwards, so callers can hold
// references into it.
const std::vector<Named>& All() {
  static const std::vector<Named> all = [] {
    std::vector<Named> named;
    for (const auto& [picture, name] : skw::pictures::kPictures) {
      for (const auto& known : skw::picfile::KnownPictures())
        if (known.name == name) named.push_back({picture, name, known.width, known.height});
    }
    return named;
  }();
  return all;
}

const char* NameOf(Picture picture) {
  for (const Named& n : All()) {
    if (n.picture == picture) return n.name;
  }
  return "?";
}

// Reads a 16-bit word stored low byte first; index counts words, not bytes. The bytes A0h 0Fh at
// index 2, offsets 4 and 5, give 4000.
int Word(const std::uint8_t* p, int index) { return p[index * 2] | (p[index * 2 + 1] << 8); }

// A cell of a picture, rows and columns from 1 as on the screen.
struct Cell {
  std::uint8_t ch;
  std::uint8_t attr;
};

// Skips the three header words (6 bytes), then counts two bytes a cell, row after row. In a
// picture 80 wide, row 2, column 3 lies at 6 + (80 + 2) * 2 = 170. Nothing checks the place, so
// callers must keep row and column inside the picture.
Cell At(Picture picture, int row, int column) {
  const std::uint8_t* p = StoredPicture(picture);
  const int width = Word(p, 0);
  const int offset = 6 + ((row - 1) * width + (column - 1)) * 2;
  return {p[offset], p[offset + 1]};
}

// The result has one byte a cell, so its size() is a width on the screen: "↑↓" is six bytes in
// UTF-8 and two here. A text that does not convert becomes the marker, which then shows up in the
// failed comparison.
std::string Cp437(const char* utf8) { return skw::cp437::FromUtf8(utf8).value_or("<not cp437>"); }

// Takes the stored character codes and ignores colours. Rows follow each other without a gap, so a
// length past the right edge runs on into the next row.
std::string TextAt(Picture picture, int row, int column, std::size_t length) {
  std::string text;
  for (std::size_t i = 0; i < length; ++i) text += static_cast<char>(At(picture, row, column + i).ch);
  return text;
}

// Only the high half of the attribute counts, as a blank shows no foreground: 07h and 0Fh pass,
// 17h (blue background) and 87h (bit 7 set) fail. The code is compared after ShownCode, not as
// stored.
bool Blank(Cell cell) { return skw::render::ShownCode(cell.ch) == ' ' && (cell.attr & 0xF0) == 0; }

TEST(Pictures, HaveTheirSizeAndLength) {
  for (const Named& n : All()) {
    const std::uint8_t* p = StoredPicture(n.picture);
    ASSERT_NE(p, nullptr) << n.name;
    EXPECT_EQ(Word(p, 0), n.width) << n.name;
    EXPECT_EQ(Word(p, 1), n.height) << n.name;
    // The third word counts the bytes of the cells without the header: 80 by 25 gives 80 * 25 * 2
    // = 4000.
    EXPECT_EQ(Word(p, 2), n.width * n.height * 2) << n.name;
  }
}

// Parses each .pic file anew and packs it with skwpic's own StoredForm, so a compiled table left
// behind after an edit of its source fails here.
TEST(Pictures, CompiledDataIsTheSourceFiles) {
  for (const Named& n : All()) {
    std::ifstream in(std::string(SKW_PICTURES_DIR) + "/" + n.name + ".pic", std::ios::binary);
    ASSERT_TRUE(in) << n.name;
    std::ostringstream text;
    text << in.rdbuf();
    const auto parsed = skw::picfile::Parse(text.str());
    ASSERT_TRUE(parsed.picture) << n.name << ": " << parsed.error;
    EXPECT_EQ(parsed.picture->name, n.name);
    const auto stored = skw::picfile::StoredForm(*parsed.picture);
    const std::uint8_t* compiled = StoredPicture(n.picture);
    // StoredPicture gives a bare pointer with no length, so the freshly packed form sets how many
    // bytes are compared, header included.
    EXPECT_TRUE(std::equal(stored.begin(), stored.end(), compiled)) << n.name;
  }
}

// Bit 7 of an attribute blinks in the default text mode and is the background's intensity once
// blinking is off, so a picture that keeps it clear looks the same in both.
TEST(Pictures, NothingBlinks) {
  for (const Named& n : All()) {
    for (int r = 1; r <= n.height; ++r) {
      for (int c = 1; c <= n.width; ++c) {
        EXPECT_EQ(At(n.picture, r, c).attr & 0x80, 0) << n.name << " row " << r << " column " << c;
      }
    }
  }
}

// Text the picture shows at a fixed place; fg and bg < 0 mean any colour.
struct Fixed {
  Picture picture;
  int row;
  int column;
  const char* text;  // UTF-8 glyphs of code page 437
  // Held against the attribute's low four bits, and bg against the high four, so a bg of 0 also
  // demands that bit 7 is clear: 07h is fg 7 on bg 0.
  int fg;
  int bg;
};

constexpr int kAny = -1;

const std::vector<Fixed>& FixedTexts() {
  using P = Picture;
  static const std::vector<Fixed> table = {
      // The chooser's entries between their brackets, in its normal colours.
      {P::StyleChooserScreen, 16, 21, "<              Cyan Tower              >", 7, 0},
      {P::StyleChooserScreen, 17, 21, "<             Steel Ledger             >", 7, 0},
      {P::StyleChooserScreen, 18, 21, "<             Slate Corner             >", 7, 0},
      {P::StyleChooserScreen, 19, 21, "<            Magenta Strip             >", 7, 0},
      {P::StyleChooserScreen, 20, 21, "<             Shadow Deck              >", 7, 0},
      // The reader's frame.
      {P::PagerScreen, 4, 18, "Title: ", kAny, kAny},
      {P::PagerScreen, 5, 18, "Author: ", kAny, kAny},
      {P::PagerScreen, 6, 18, "Date Submitted: ", kAny, kAny},
      {P::PagerScreen, 6, 49, "0% ", kAny, kAny},
      {P::PagerScreen, 6, 72, " 100%", kAny, kAny},
      // The artwork list.
      {P::ArtworkScreen, 9, 8, "Group", kAny, kAny},
      {P::ArtworkScreen, 9, 22, "Artist", kAny, kAny},
      {P::ArtworkScreen, 9, 44, "Title", kAny, kAny},
      {P::ArtworkScreen, 9, 59, "Category", kAny, kAny},
      {P::ArtworkScreen, 5, 52, "Line Mode: ", kAny, kAny},
      // The farewell lead-in, continued by the program's own line.
      {P::FarewellBanner, 8, 1, "You Entered The Magazine at ", 7, 0},
  };
  return table;
}

TEST(Pictures, CarryTheirTextsAtTheirPlaces) {
  for (const Fixed& f : FixedTexts()) {
    const std::string text = Cp437(f.text);
    EXPECT_EQ(TextAt(f.picture, f.row, f.column, text.size()), text)
        << NameOf(f.picture) << " row " << f.row << " column " << f.column;
    // Visits each cell the text covers, blanks included, so a chooser entry needs its colours
    // across the full width between its brackets.
    for (std::size_t i = 0; i < text.size(); ++i) {
      const Cell cell = At(f.picture, f.row, f.column + static_cast<int>(i));
      if (f.fg != kAny) {
        EXPECT_EQ(cell.attr & 0x0F, f.fg)
            << NameOf(f.picture) << " row " << f.row << " column " << f.column + i;
      }
      if (f.bg != kAny) {
        EXPECT_EQ(cell.attr >> 4, f.bg)
            << NameOf(f.picture) << " row " << f.row << " column " << f.column + i;
      }
    }
  }
}

// Labels of the four forms: each ends one blank before its answer.
struct Question {
  int row;
  int answer;  // column where typing starts
  int freeTo;  // last column that must stay free for the answer
  const char* label;
};

// clang-format off
const std::vector<Question> kPersonal = {
    {11, 16, 42, "Handle:"},          {12, 16, 42, "Real Name:"},  {13, 16, 42, "Age:"},
    {14, 16, 42, "Phone #:"},         {15, 16, 42, "BBS Years:"},  {16, 16, 42, "Modem Speed:"},
    {17, 16, 42, "Modem Type:"},
};
// clang-format on
const std::vector<Question> kBoard = {
    {11, 58, 80, "Sysop? (Y/N):"}, {12, 58, 80, "Board Name:"}, {13, 58, 80, "Board #:"},
    {14, 58, 80, "Software:"},     {15, 58, 80, "Disk Space:"}, {16, 58, 80, "Affil. #1:"},
    {17, 58, 80, "Affil. #2:"},    {18, 58, 80, "Affil. #3:"},
};
// Not used by the distribution site form, which repeats these labels because its Networks question
// shares row 19: there the group answer must end at column 46, before the Networks label at column
// 48.
const std::vector<Question> kGroups = {
    {19, 22, 80, "Group Affiliations:"},
    {20, 22, 80, "Past Affiliations:"},
};

std::vector<Question> Join(std::initializer_list<std::vector<Question>> parts) {
  std::vector<Question> all;
  for (const auto& part : parts) all.insert(all.end(), part.begin(), part.end());
  return all;
}

struct Form {
  Picture picture;
  const char* title;
  std::vector<Question> questions;
};

const std::vector<Form>& Forms() {
  // clang-format off
  static const std::vector<Form> forms = {
      {Picture::ArtistFormScreen, "Artist Application",
       Join({kPersonal, kBoard, kGroups, {{22, 51, 80, "One ANSI or VGA a month? (Y/N):"}}})},
      {Picture::WriterFormScreen, "Writer Application",
       Join({kPersonal, kBoard, kGroups,
             {{22, 53, 80, "Write three articles a month? (Y/N):"},
              {23, 53, 80, "Courier them to our HQ board? (Y/N):"}}})},
      {Picture::DistSiteFormScreen, "Distribution Site Application",
       Join({kPersonal,
             {{11, 58, 80, "Board Name:"}, {12, 58, 80, "Board #:"}, {13, 58, 80, "Nodes:"},
              {14, 58, 80, "Software:"}, {15, 58, 80, "Disk Space:"}, {16, 58, 80, "Affil. #1:"},
              {17, 58, 80, "Affil. #2:"}, {18, 58, 80, "Affil. #3:"}, {19, 58, 80, "Networks:"},
              {19, 22, 46, "Group Affiliations:"}, {20, 22, 80, "Past Affiliations:"},
              {22, 58, 80, "Pay the three-month fee? (Y/N):"},
              {23, 58, 80, "If not, what can you offer?"},
              {24, 58, 80, "If not, can you courier it yourself?"}}})},
      {Picture::CourierFormScreen, "Courier Application",
       Join({kPersonal, kBoard, kGroups,
             {{22, 33, 52, "Pay for LD calls?"}, {23, 33, 52, "Call twice a week?"},
              {22, 67, 80, "User Ref. #1:"}, {23, 67, 80, "User Ref. #2:"},
              {24, 67, 80, "User Ref. #3:"}}})},
  };
  // clang-format on
  return forms;
}

TEST(Pictures, FormsLabelEveryAnswerAndLeaveItFree) {
  for (const Form& form : Forms()) {
    const char* name = NameOf(form.picture);
    bool titled = false;
    // The title may start in any column, but it has to lie whole within one row.
    for (int r = 1; r <= 10 && !titled; ++r) {
      titled = TextAt(form.picture, r, 1, 80).find(form.title) != std::string::npos;
    }
    EXPECT_TRUE(titled) << name << " names the form in its top rows: " << form.title;
    for (const Question& q : form.questions) {
      const std::string label = Cp437(q.label);
      // Works back from the answer: "Handle:" has 7 characters and answer column 16, so it starts
      // at 16 - 1 - 7 = 8, fills columns 8 to 14 and leaves column 15 blank. The comparison takes
      // in that blank by reading one cell more.
      const int start = q.answer - 1 - static_cast<int>(label.size());
      EXPECT_EQ(TextAt(form.picture, q.row, start, label.size() + 1), label + " ")
          << name << " row " << q.row << " column " << q.answer;
      // Both ends count: the field after "Handle:" is columns 16 to 42. A filled cell here would
      // show beside a shorter answer.
      for (int c = q.answer; c <= q.freeTo; ++c) {
        EXPECT_TRUE(Blank(At(form.picture, q.row, c))) << name << " row " << q.row << " column " << c;
      }
    }
  }
}

// Places where a screen prints over its picture: blank cells on black.
struct Area {
  Picture picture;
  int top, left, bottom, right;
};

TEST(Pictures, LeaveFreeWhereTheirScreensPrint) {
  using P = Picture;
  // The areas begin where texts of FixedTexts() end, so moving one means changing the other.
  // "Title: " covers columns 18 to 24 of row 4 and the title is free from 25; the meter's 52 to 71
  // lies between "0% " (49 to 51) and " 100%" (from 72).
  const std::vector<Area> areas = {
      {P::PagerScreen, 9, 1, 22, 80},     // article text
      {P::PagerScreen, 4, 25, 4, 48},     // title
      {P::PagerScreen, 5, 26, 5, 48},     // author
      {P::PagerScreen, 6, 34, 6, 47},     // date
      {P::PagerScreen, 6, 52, 6, 71},     // position meter
      {P::ArtworkScreen, 11, 7, 20, 74},  // the list
      {P::ArtworkScreen, 5, 63, 5, 64},   // 25 or 50
      {P::FarewellBanner, 8, 29, 8, 79},  // the times
  };
  for (const Area& a : areas) {
    for (int r = a.top; r <= a.bottom; ++r) {
      for (int c = a.left; c <= a.right; ++c) {
        EXPECT_TRUE(Blank(At(a.picture, r, c))) << NameOf(a.picture) << " row " << r << " column " << c;
      }
    }
  }
}

// Texts whose place is the artist's choice: they must be on the screen somewhere.
struct Somewhere {
  Picture picture;
  const char* text;
};

TEST(Pictures, ShowTheirKeyHelp) {
  using P = Picture;
  const std::vector<Somewhere> texts = {
      {P::HelpScreen, "MENUS"},
      {P::HelpScreen, "F1 -- Help"},
      {P::HelpScreen, "F2 -- Change Interface"},
      {P::HelpScreen, "F3 -- Change .MOD"},
      {P::HelpScreen, "↑↓ -- Scroll Up/Down"},
      {P::HelpScreen, "◄┘ -- Choose Selection"},
      {P::HelpScreen, "ESC - Move Back"},
      {P::HelpScreen, "READER"},
      {P::HelpScreen, "PUp - Scroll Up 1 Screen"},
      {P::HelpScreen, "PDn - Scroll Down 1 Screen"},
      {P::HelpScreen, "ESC - Exit Reader"},
      {P::HelpScreen, "F1 -- Search For Keyword/Phrase"},
      {P::HelpScreen, "Press any key to continue"},
      {P::PagerScreen, "ESC -- Exit Reader"},
      {P::PagerScreen, "F1 -- Search For Text"},
      {P::PagerScreen, "PgUp"},
      {P::PagerScreen, "PgDn"},
      {P::ArtworkScreen, "Enter"},
      {P::ArtworkScreen, "ESC"},
      {P::ArtworkScreen, "V"},
      {P::StyleChooserScreen, "Select"},
      {P::StyleChooserScreen, "Enter"},
      {P::StyleChooserScreen, "ESC"},
  };
  for (const Somewhere& s : texts) {
    const std::string text = Cp437(s.text);
    bool found = false;
    // Searches row by row, 80 cells at a time, so a text broken over two rows is not found. The
    // pictures in the table must be 80 wide and have at least 25 rows, or the reads would run past
    // their cells.
    for (int r = 1; r <= 25 && !found; ++r)
      found = TextAt(s.picture, r, 1, 80).find(text) != std::string::npos;
    EXPECT_TRUE(found) << NameOf(s.picture) << " shows " << s.text;
  }
  // The reader's arrows appear twice: once for the menus, once for the reader.
  const std::string arrows = Cp437("↑↓ -- Scroll Up/Down");
  int count = 0;
  for (int r = 1; r <= 25; ++r) {
    const std::string row = TextAt(Picture::HelpScreen, r, 1, 80);
    // Counts places, not rows, since both may stand side by side in one row. Going on from pos + 1
    // passes the match just found: with matches at 4 and 44 the second search starts at 5.
    for (auto pos = row.find(arrows); pos != std::string::npos; pos = row.find(arrows, pos + 1)) ++count;
  }
  EXPECT_EQ(count, 2);
}

// ShowTheirKeyHelp accepts these texts on any row; this holds both to row 24, below the article
// area, which ends at row 22.
TEST(Pictures, PagerKeyLineIsOnRow24) {
  const std::string row = TextAt(Picture::PagerScreen, 24, 1, 80);
  EXPECT_NE(row.find("ESC -- Exit Reader"), std::string::npos);
  EXPECT_NE(row.find("F1 -- Search For Text"), std::string::npos);
}

}  // namespace
