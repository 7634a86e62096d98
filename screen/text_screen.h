// The PC colour text screen as both programs print to it: a cursor with a
// pending column 81, the current attribute, and a scroll region of every row
// but the last. Cells live in the adapter's video memory.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/key_buffer.h"

namespace skw {

// The attribute SetColour forms: bit 4 of fg blinks, fg mod 16, bg mod 8.
std::uint8_t ColourAttribute(int fg, int bg);

// What a typed line takes: at most `longest` characters (DOS BASIC's input
// line, unless a field on screen is shorter), none of `refused`. A key past
// the length or of a refused character is not taken, as a control key is not.
struct TypedLineRules {
  std::size_t longest = 255;
  std::string_view refused;
};

class TextScreen {
 public:
  // Takes the text size the adapter has now; attribute 7, cursor at row 1,
  // column 1, hidden.
  TextScreen();

  // Row 1..R-1 or exactly R; column 1..80.
  void SetCursor(int row, int column);
  void SetColour(int fg, int bg);
  void PrintText(std::string_view text);
  void PrintLine(std::string_view text);
  void PrintNumber(long long value, bool lineEnd);
  // Blanks rows 1..R-1 in the current attribute; row R keeps its cells.
  void ClearScreen();
  // Nothing when the size is unchanged; else the adapter switches and clears.
  void SetTextSize(int columns, int rows);
  // 0: colour text; 2: the graphics mode that only clears and resets colours.
  void SetVideoMode(int mode);

  KeyCode ReadKey();
  // ReadKey until a key comes: the poll every key loop of the screens makes.
  KeyCode NextKey();
  void WaitKey();
  void FlushKeyboard();
  // One typed line, echoed at the cursor, read as one item up to a comma.
  std::string AskLine(const TypedLineRules& rules = {});

  int Row() const { return row_; }
  int Column() const { return column_; }
  int Rows() const { return rows_; }
  std::uint8_t Attribute() const { return attribute_; }

 private:
  void Put(std::string_view text);
  void Glyph(std::uint8_t code);
  void Control(std::uint8_t code);
  void LineEnd();
  void BackOneCell();
  void Scroll();
  void Sync();
  std::string TypeLine(const TypedLineRules& rules);

  int rows_ = 25;
  int row_ = 1, column_ = 1;  // column 81: a line end is pending
  std::uint8_t attribute_ = 7;
};

}  // namespace skw
