// skwview: files of ANSI art that a person names, shown through the
// magazine's viewer one after another: each drawn by the viewer's own loop
// and interpreter in 25 or 50 rows, the display set as its SAUCE record says
// (iCE colours, 8 or 9 dots), and under it at the end its title, author and
// group beside the viewer's prompt. Enter goes on to the next file, Escape
// leaves.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "viewer/ansi_state.h"
#include "viewer/art_file.h"

namespace skw {

class TextScreen;

// A run of the credit line in one colour.
struct CreditRun {
  std::string text;  // code page 437, shown as glyphs whatever the codes
  std::uint8_t attribute;
};

// "title · by author · group", of the parts the record has; nothing when it
// has none. At most 80 characters.
std::vector<CreditRun> CreditOf(const sauce::Record& record);

enum class AfterPiece { Next, Leave };

// The viewer's display loop over the piece's lines, with its pause before
// each; a key pressed meanwhile is taken and the rest is drawn at once.
void DrawArtLines(AnsiState& ansi, const std::vector<std::string>& lines);

// Keys until Enter (on to the next piece) or Escape (leave); every other
// key is read and ignored.
AfterPiece WaitForEnterOrEscape();

// One piece from a blank screen of `rows` rows to the key that ends its
// showing. A key pressed while it builds up draws the rest at once.
AfterPiece ShowArtFile(const ArtFile& art, int rows, TextScreen& screen);

// Every piece in turn, after the PC is started; returns the exit code.
int RunFileViewer(const std::vector<ArtFile>& pieces, int rows);

}  // namespace skw
