#include "viewer/file_viewer.h"

#include "platform/bios.h"
#include "platform/dos.h"
#include "platform/key_buffer.h"
#include "platform/keyboard.h"
#include "platform/pc.h"
#include "screen/direct_video.h"
#include "screen/text_screen.h"
#include "viewer/ansi_display.h"
#include "viewer/skwtype.h"

namespace skw {
namespace {

constexpr std::uint8_t kTitleColour = 0x0F, kNameColour = 0x07, kMarkColour = 0x08;
constexpr char kMiddleDot = '\xFA';

void WriteCredit(const std::vector<CreditRun>& runs, int row) {
  std::size_t width = 0;
  for (const CreditRun& run : runs) width += run.text.size();
  int column = static_cast<int>(1 + (kArtColumns - width) / 2);
  for (const CreditRun& run : runs) {
    WriteTextAt(run.text, row, column, run.attribute, 0, 0);
    column += static_cast<int>(run.text.size());
  }
}

// Whether a row of the window shows nothing: blanks on black.
bool ShowsNothing(const AnsiState& ansi, int row) {
  const std::uint8_t* cells = ansi.video + ansi.pageOffset + (row - 1) * ansi.bytesPerRow;
  for (int column = 0; column < ansi.right; ++column) {
    const std::uint8_t code = cells[column * 2];
    if ((code != ' ' && code != 0 && code != 255) || (cells[column * 2 + 1] & 0xF0) != 0) return false;
  }
  return true;
}

}  // namespace

void DrawArtLines(AnsiState& ansi, const std::vector<std::string>& lines) {
  bool hurry = false;
  DrawAnsiLines(ansi, lines, [&hurry] {
    if (hurry) return;
    if (!ReadKey().empty()) hurry = true;
    else Delay(kLinePauseMs);
  });
}

AfterPiece WaitForEnterOrEscape() {
  for (;;) {
    const KeyCode key = ReadKey();
    if (key == CharacterKey(ascii::kEnter)) return AfterPiece::Next;
    if (key == CharacterKey(ascii::kEscape)) return AfterPiece::Leave;
  }
}

std::vector<CreditRun> CreditOf(const sauce::Record& record) {
  std::vector<CreditRun> runs;
  auto add = [&runs](std::string text, std::uint8_t attribute) {
    if (!runs.empty()) runs.push_back({std::string(" ") + kMiddleDot + " ", kMarkColour});
    runs.push_back({std::move(text), attribute});
  };
  if (!record.title.empty()) add(record.title, kTitleColour);
  if (!record.author.empty()) add("by " + record.author, kNameColour);
  if (!record.group.empty()) add(record.group, kNameColour);
  // The fields' 35 + 20 + 20 characters fit but for the marks; the end goes.
  std::size_t room = kArtColumns;
  for (CreditRun& run : runs) {
    if (run.text.size() > room) run.text.resize(room);
    room -= run.text.size();
  }
  return runs;
}

AfterPiece ShowArtFile(const ArtFile& art, int rows, TextScreen& screen) {
  screen.SetVideoMode(0);
  AnsiState ansi;
  InitAnsiDisplay(ansi, screen);
  ClearAnsiWindow(ansi);
  ansi.bottom = static_cast<std::int16_t>(rows);
  screen.SetTextSize(80, rows);
  // The display as the record asks, after the mode set that resets it.
  bios::SetBlink(!art.look.iceColours);
  bios::SetCharacterDots(art.look.dots);

  DrawArtLines(ansi, art.lines);

  const std::vector<CreditRun> credit = art.record ? CreditOf(*art.record) : std::vector<CreditRun>{};
  // The credit takes the row above the prompt once the viewer's scroll has
  // moved the piece up; where the piece reaches the last row, one more.
  if (!credit.empty() && !ShowsNothing(ansi, rows)) ScrollAnsiWindow(ansi);
  ShowPrompt(ansi, screen, rows);
  if (!credit.empty()) WriteCredit(credit, rows - 1);
  return WaitForEnterOrEscape();
}

int RunFileViewer(const std::vector<ArtFile>& pieces, int rows) {
  TextScreen screen;
  for (const ArtFile& art : pieces)
    if (ShowArtFile(art, rows, screen) == AfterPiece::Leave) break;
  return 0;
}

}  // namespace skw
