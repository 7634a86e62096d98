// The file viewer's steps in-process: the credit line of a record, the
// drawing that a key hurries, and the keys that end a showing.
#include <gtest/gtest.h>

#include <string>

#include "platform/adapter.h"
#include "platform/bios.h"
#include "platform/key_buffer.h"
#include "screen/text_screen.h"
#include "viewer/ansi_display.h"
#include "viewer/file_viewer.h"
#include "viewer/skwtype.h"

namespace skw {
namespace {

std::string Joined(const std::vector<CreditRun>& runs) {
  std::string text;
  for (const CreditRun& run : runs) text += run.text;
  return text;
}

TEST(Credit, ThePartsTheRecordHasAtMost80Wide) {
  const std::string full35(35, 'T'), full20(20, 'A');
  const struct {
    std::string title, author, group, credit;
  } cases[] = {
      {"Night Ferry", "Orv", "Halvek", "Night Ferry \xFA by Orv \xFA Halvek"},
      {"Night Ferry", "", "", "Night Ferry"},
      {"", "Orv", "", "by Orv"},
      {"", "", "Halvek", "Halvek"},
      {"", "", "", ""},
      {full35, full20, full20, (full35 + " \xFA by " + full20 + " \xFA " + full20).substr(0, 80)},
  };
  for (const auto& c : cases) {
    sauce::Record record;
    record.title = c.title;
    record.author = c.author;
    record.group = c.group;
    const auto runs = CreditOf(record);
    EXPECT_EQ(Joined(runs), c.credit);
    if (!c.title.empty()) {
      EXPECT_EQ(runs.front().attribute, 0x0F);
    }
  }
}

class FileViewerStepsTest : public testing::Test {
 protected:
  void SetUp() override {
    bios::SetMode(bios::kColourText);
    DropKeys();
    InitAnsiDisplay(ansi, screen);
    ClearAnsiWindow(ansi);
  }
  static std::int64_t Clock() { return TheAdapter().clockMs.load(); }

  TextScreen screen;
  AnsiState ansi;
};

// The pause before each line, as the viewer's; a key typed meanwhile is
// taken, and the lines after it come without a pause.
TEST_F(FileViewerStepsTest, AKeyDrawsTheRestAtOnce) {
  const std::vector<std::string> lines(100, "line");
  const std::int64_t before = Clock();
  DrawArtLines(ansi, lines);
  EXPECT_EQ(Clock() - before, static_cast<std::int64_t>(100 * kLinePauseMs));
  PushKey("x");
  PushKey("y");
  const std::int64_t hurried = Clock();
  DrawArtLines(ansi, lines);
  EXPECT_EQ(Clock(), hurried);
  KeyCode left;
  ASSERT_TRUE(PopKey(left));
  EXPECT_EQ(left, "y") << "only the first key is taken";
}

TEST_F(FileViewerStepsTest, EnterGoesOnAndEscapeLeaves) {
  for (const KeyCode& key : {KeyCode("x"), KeyCode("\0\r", 2), KeyCode("\r")}) PushKey(key);
  EXPECT_EQ(WaitForEnterOrEscape(), AfterPiece::Next);
  for (const KeyCode& key : {KeyCode(" "), KeyCode("\x1b")}) PushKey(key);
  EXPECT_EQ(WaitForEnterOrEscape(), AfterPiece::Leave);
  EXPECT_FALSE(KeyWaiting());
}

}  // namespace
}  // namespace skw
