// The video BIOS of the emulated PC: mode sets, the text font switch, the
// scroll-window-up service and teletype output (which DOS prints its messages
// through).
#pragma once

#include <cstdint>
#include <string_view>

namespace skw::bios {

// BIOS mode numbers. The programs ask for "mode 0" (colour text) and "mode 2"
// (640 x 200 two-colour graphics), which the adapter runs as BIOS modes 3 and 6.
inline constexpr std::uint8_t kColourText = 3;
inline constexpr std::uint8_t kGraphics640 = 6;
inline constexpr std::uint8_t kMonoText = 7;

// Sets a video mode: clears the display, reloads the default colour
// registers, 80 x 25 in the text modes, cursor hidden.
void SetMode(std::uint8_t mode);
std::uint8_t Mode();

// Switches colour text between 25 rows (8 x 16 font) and 50 rows (8 x 8
// font); clears the display.
void SetTextRows(int rows);
int TextRows();

// Scrolls the window (0-based, inclusive) up by `lines`, filling with blanks
// in `attribute`; 0 lines blanks the whole window.
void ScrollUp(int lines, std::uint8_t attribute, int top, int left, int bottom, int right);

// The hardware cursor: CRTC location (cell index) and visibility.
void SetCursorShown(bool shown);
bool CursorShown();
void SetCursorCell(int cell);
int CursorCell();

// Teletype output at the BIOS cursor (40h:50h): CR, LF, scrolling the whole
// screen at the bottom, attribute of the cell kept.
void Teletype(std::string_view text);

// Loads the default DAC and attribute palette of the colour text modes.
void LoadDefaultPalette();

// Interrupt 10h, AX = 1003h: the attribute's bit 7 blinks the character
// (BL = 1, as every mode set leaves it) or brightens its background (BL = 0),
// by the attribute controller's blink bit. Sixteen backgrounds, no blink.
void SetBlink(bool blink);
bool Blinks();

// The sequencer's character clock: 9-dot characters (720 x 400, as every
// text mode set leaves it) or 8-dot ones (640 x 400), as programs switch it
// through the sequencer's clocking mode register.
void SetCharacterDots(int dots);
int CharacterDots();

}  // namespace skw::bios
