// The application forms through the real program: SKW3 on the headless
// console, a form opened from the Applications submenu, every answer typed,
// and the file it leaves in the reader's directory read byte for byte.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/sections_launch_fixture.h"

namespace skw::test {
namespace {

// The main menu's seventh entry, then the form's entry of the submenu.
std::string ToForm(int entry) {
  return kToMainMenu + Times("<Down>", 6) + "<Enter>" + Times("<Down>", entry - 1) + "<Enter>";
}

std::string Quoted(const std::vector<std::string>& answers) {
  std::string bytes;
  for (const auto& answer : answers) bytes += "\"" + answer + "\"\r\n";
  return bytes;
}

struct Form {
  const char* name;
  int entry;  // in the Applications submenu
  int fields;
  bool sysop;  // field 8 the sysop question, 9 to 15 the board
  const char* suffix;
};

const Form kArtist{"artist", 1, 18, true, "-ART.APP"};
const Form kWriter{"writer", 2, 19, true, "-WRI.APP"};
const Form kDistSite{"distribution site", 3, 21, false, "-DIST.APP"};
const Form kCourier{"courier", 4, 22, true, "-COUR.APP"};

class FormsEndToEnd : public MagazineTest {
 protected:
  // Types every asked field of `form`: "answer n", the sysop answer at the
  // sysop question, nothing at unasked board fields. Returns the keys and
  // fills the lines the file must hold.
  static std::string Answers(const Form& form, const std::string& sysop, bool boardAsked,
                             std::vector<std::string>& lines) {
    std::string keys;
    for (int field = 1; field <= form.fields; ++field) {
      const bool board = form.sysop && field >= 9 && field <= 15;
      if (board && !boardAsked) {
        lines.emplace_back();
        continue;
      }
      const std::string answer = form.sysop && field == 8 ? sysop : "answer " + std::to_string(field);
      keys += answer + "<Enter>";
      lines.push_back(answer);
    }
    return keys;
  }
};

TEST_F(FormsEndToEnd, WritesEachFormByteForByte) {
  const struct {
    const Form& form;
    std::string sysop;
    bool boardAsked;
    // clang-format off
  } cases[] = {
      {kArtist, "y", true},    {kArtist, "Yes", false}, {kArtist, "N", false},
      {kWriter, "Y", true},    {kWriter, "Yes", false}, {kWriter, "N", false},
      {kCourier, "y", true},   {kCourier, "Yes", false}, {kCourier, "N", false},
      {kDistSite, "", false},
  };
  // clang-format on
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.form.name) + ", sysop " + c.sysop);
    std::vector<std::string> lines;
    const std::string answers = Answers(c.form, c.sysop, c.boardAsked, lines);
    const auto result = Run(ToForm(c.form.entry) + answers + "AB<Enter>");
    const std::string file = std::string("AB") + c.form.suffix;
    ASSERT_EQ(ReaderFiles(), std::vector<std::string>{file}) << result.screen.Dump();
    EXPECT_EQ(ReadFile(reader_.File(file)), Quoted(lines));
    EXPECT_EQ(lines.size(), static_cast<std::size_t>(c.form.fields));
    // Back in the submenu, its labels on the screen again.
    EXPECT_EQ(result.screen.Text(11, 30, 21), "   Apply as Artist   ") << result.screen.Dump();
    std::filesystem::remove(reader_.File(file));
  }
}

TEST_F(FormsEndToEnd, AsksAgainAfterAnAnswerWithAComma) {
  std::vector<std::string> lines;
  std::string keys = Answers(kArtist, "N", false, lines);
  // The first answer refused, then typed again without the comma.
  keys = "Rustgleam, Ozel<Enter>Rustgleam<Enter>" + keys.substr(keys.find("<Enter>") + 7);
  lines[0] = "Rustgleam";
  Run(ToForm(kArtist.entry) + keys + "RG<Enter>");
  EXPECT_EQ(ReaderFiles(), std::vector<std::string>{"RG-ART.APP"});
  EXPECT_EQ(ReadFile(reader_.File("RG-ART.APP")), Quoted(lines));
}

TEST_F(FormsEndToEnd, WritesNothingForAnEmptyAbbreviation) {
  for (const Form* form : {&kArtist, &kWriter, &kDistSite, &kCourier}) {
    SCOPED_TRACE(form->name);
    std::vector<std::string> lines;
    const auto result = Run(ToForm(form->entry) + Answers(*form, "y", true, lines) + "<Enter>");
    EXPECT_TRUE(ReaderFiles().empty());
    EXPECT_EQ(result.screen.Text(11, 30, 21), "   Apply as Artist   ") << result.screen.Dump();
  }
}

TEST_F(FormsEndToEnd, ShowsTheAbbreviationPromptInItsBox) {
  std::vector<std::string> lines;
  // The keys run out at the prompt, two letters typed.
  const auto result = Run(ToForm(kWriter.entry) + Answers(kWriter, "N", false, lines) + "AB");
  const ScreenFile& s = result.screen;
  EXPECT_EQ(s.Text(13, 23, 33), "TWO Letter Handle Abbreviation:  ") << s.Dump();
  EXPECT_EQ(s.Attr(13, 23), 0x7F);
  EXPECT_EQ(s.Text(13, 56, 2), "AB");
  EXPECT_EQ(s.Attr(13, 56), 0x70);
  EXPECT_TRUE(ReaderFiles().empty());
}

}  // namespace
}  // namespace skw::test
