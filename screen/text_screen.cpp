#include "screen/text_screen.h"

#include <algorithm>
#include <cstdio>

#include "platform/adapter.h"
#include "platform/bios.h"
#include "platform/dos.h"
#include "platform/key_codes.h"
#include "platform/keyboard.h"
#include "platform/pc.h"

namespace skw {
namespace {

// The control codes the screen acts on when they are printed (see Control):
// the bell, tab to carriage return, and the four cursor moves.
bool IsControl(std::uint8_t code) {
  return code == ascii::kBell || (code >= ascii::kTab && code <= ascii::kEnter) ||
         (code >= ascii::kCursorRight && code <= ascii::kCursorDown);
}

}  // namespace

std::uint8_t ColourAttribute(int fg, int bg) {
  return static_cast<std::uint8_t>(((fg & 16) << 3) | ((bg % 8) << 4) | (fg % 16));
}

TextScreen::TextScreen() : rows_(bios::TextRows()) {}

void TextScreen::Sync() {
  // The BIOS keeps the cursor too: DOS prints its messages there.
  SetBiosByte(bda::kCursorRow, static_cast<std::uint8_t>(row_ - 1));
  SetBiosByte(bda::kCursorColumn, static_cast<std::uint8_t>(std::min(column_, 80) - 1));
  MarkChanged(TheAdapter());
}

void TextScreen::SetCursor(int row, int column) {
  if (row < 1 || row > rows_ || column < 1 || column > 80) Fail(DosError::IllegalFunctionCall);
  row_ = row;
  column_ = column;
  Sync();
}

void TextScreen::SetColour(int fg, int bg) {
  if (fg < 0 || fg > 31 || bg < 0 || bg > 15) Fail(DosError::IllegalFunctionCall);
  attribute_ = ColourAttribute(fg, bg);
  MarkActivity(TheAdapter());
}

void TextScreen::Scroll() { bios::ScrollUp(1, attribute_, 0, 0, rows_ - 2, 79); }

void TextScreen::LineEnd() {
  column_ = 1;
  if (row_ == rows_) {
    row_ = rows_ - 1;
    Scroll();
  } else if (row_ == rows_ - 1) {
    Scroll();
  } else {
    ++row_;
  }
}

// One cell left; from column 1 to column 80 of the row above, never above row 1.
void TextScreen::BackOneCell() {
  if (column_ > 80) column_ = 80;
  if (column_ > 1) {
    --column_;
  } else if (row_ > 1) {
    --row_;
    column_ = 80;
  }
}

void TextScreen::Glyph(std::uint8_t code) {
  if (column_ == 81) LineEnd();
  std::uint8_t* cell = TheAdapter().video + ((row_ - 1) * 80 + column_ - 1) * 2;
  cell[0] = code;
  cell[1] = attribute_;
  ++column_;
}

void TextScreen::Control(std::uint8_t code) {
  const int bottom = rows_ - 1;  // the last row the cursor keys reach
  switch (code) {
    case ascii::kBell:
      PlayTone(800, 4.55);  // the DOS beep: 800 Hz for a quarter second
      break;
    case ascii::kTab:
      do Glyph(' ');
      while ((column_ - 1) % 8 != 0);
      break;
    case ascii::kLineFeed:
    case ascii::kEnter: LineEnd(); break;
    case ascii::kCursorHome:
      row_ = 1;
      column_ = 1;
      break;
    case ascii::kFormFeed: ClearScreen(); break;
    case ascii::kCursorRight:
      if (column_ < 80) {
        ++column_;
      } else if (row_ < bottom) {
        ++row_;
        column_ = 1;
      } else {
        column_ = 80;
      }
      break;
    case ascii::kCursorLeft: BackOneCell(); break;
    case ascii::kCursorUp:
      if (row_ > 1) --row_;
      break;
    case ascii::kCursorDown:
      if (row_ < bottom) ++row_;
      break;
  }
}

void TextScreen::Put(std::string_view text) {
  // A string that fits on one row never starts where it cannot finish.
  if (!text.empty() && static_cast<int>(text.size()) > 80 - (column_ - 1) && column_ > 1) LineEnd();
  for (char c : text) {
    const auto code = static_cast<std::uint8_t>(c);
    if (IsControl(code)) Control(code);
    else Glyph(code);
  }
}

void TextScreen::PrintText(std::string_view text) {
  Put(text);
  Sync();
}

void TextScreen::PrintLine(std::string_view text) {
  Put(text);
  LineEnd();
  Sync();
}

void TextScreen::PrintNumber(long long value, bool lineEnd) {
  char text[32];
  std::snprintf(text, sizeof text, "%s%lld ", value < 0 ? "-" : " ", value < 0 ? -value : value);
  lineEnd ? PrintLine(text) : PrintText(text);
}

void TextScreen::ClearScreen() {
  bios::ScrollUp(0, attribute_, 0, 0, rows_ - 2, 79);
  row_ = 1;
  column_ = 1;
  Sync();
}

void TextScreen::SetTextSize(int columns, int rows) {
  if (columns != 80 || (rows != 25 && rows != 50)) Fail(DosError::IllegalFunctionCall);
  // The size the adapter shows, not the one last set here: a child program
  // on the same adapter (the viewer) may have changed it and been ended
  // before it changed it back.
  rows_ = bios::TextRows();
  if (rows == rows_) return;
  bios::SetTextRows(rows);
  rows_ = rows;
  row_ = 1;
  column_ = 1;
  Sync();
}

void TextScreen::SetVideoMode(int mode) {
  if (mode != 0 && mode != 2) Fail(DosError::IllegalFunctionCall);
  bios::SetMode(mode == 0 ? bios::kColourText : bios::kGraphics640);
  rows_ = 25;
  row_ = 1;
  column_ = 1;
  Sync();
}

KeyCode TextScreen::ReadKey() { return skw::ReadKey(); }

KeyCode TextScreen::NextKey() {
  for (;;) {
    KeyCode key = skw::ReadKey();
    if (!key.empty()) return key;
  }
}

void TextScreen::WaitKey() { NextKey(); }

void TextScreen::FlushKeyboard() { skw::FlushKeyboard(); }

std::string TextScreen::TypeLine(const TypedLineRules& rules) {
  std::string typed;
  bios::SetCursorShown(true);
  for (;;) {
    // Only a real move touches the CRTC: a program that waits must do nothing.
    const int cell = (row_ - 1) * 80 + std::min(column_, 80) - 1;
    if (bios::CursorCell() != cell) bios::SetCursorCell(cell);
    const KeyCode key = skw::ReadKey();
    if (key.size() != 1) continue;  // nothing yet, or an extended key
    const auto code = static_cast<std::uint8_t>(key[0]);
    if (code == ascii::kEnter) break;
    if (code == ascii::kBackspace) {
      if (typed.empty()) continue;
      typed.pop_back();
      // Back onto the last typed cell and blank it: column 80 itself while
      // its line end is pending, else one cell back (onto the previous row
      // after a wrap).
      if (column_ == 81) column_ = 80;
      else BackOneCell();
      Glyph(' ');
      --column_;
      Sync();
      continue;
    }
    if (code < 32 || typed.size() >= rules.longest ||
        rules.refused.find(static_cast<char>(code)) != std::string_view::npos)
      continue;
    typed += static_cast<char>(code);
    Glyph(code);
    Sync();
  }
  bios::SetCursorShown(false);
  LineEnd();
  Sync();
  return typed;
}

std::string TextScreen::AskLine(const TypedLineRules& rules) {
  for (;;) {
    const std::string typed = TypeLine(rules);
    const std::size_t start = std::min(typed.find_first_not_of(' '), typed.size());
    const std::size_t comma = typed.find(',', start);
    if (comma == std::string::npos) return typed.substr(start);
    if (comma + 1 == typed.size()) return typed.substr(start, comma - start);
    // The typing's own line end has moved to a fresh row.
    PrintLine("Redo from start");
  }
}

}  // namespace skw
