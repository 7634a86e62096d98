// Files of art drawn whole, in-process: the display their record asks for
// (iCE colours as bright backgrounds, 8-dot letters 640 dots wide, 4:3 of
// that to 960), and pieces taller than video memory kept whole.
#include <gtest/gtest.h>

#include <fstream>

#include "platform/bios.h"
#include "screenshot/picture.h"
#include "screenshot/screens.h"
#include "viewer/art_file.h"

namespace skw::shot {
namespace {

const std::string kFixtures = ART_FIXTURES;

render::Pixel At(const Picture& p, int x, int y) {
  return p.pixels[static_cast<std::size_t>(y) * p.width + x];
}

ArtFile Read(const std::string& path) {
  ArtFile art;
  std::string error;
  EXPECT_TRUE(ReadArtFile(path, art, error)) << error;
  return art;
}

TEST(ArtPicture, IceColoursAndEightDots) {
  WholePiece piece;
  std::string error;
  ASSERT_TRUE(DrawWholeFile(Read(kFixtures + "/ice.ans"), piece, error)) << error;
  EXPECT_FALSE(piece.screen.blinks);
  const Picture p = InRgb(Draw(piece.screen));
  ASSERT_EQ(p.width, 640);
  ASSERT_EQ(p.height, 3 * 16);
  // Cells 9-10 of the first row: ESC[5;44m, bit 7 over blue, bright blue;
  // the second row's the same without bit 7.
  EXPECT_EQ(At(p, 8 * 8 + 4, 8), 0x5555FFu);
  EXPECT_EQ(At(p, 9 * 8 + 7, 8), 0x5555FFu);
  EXPECT_EQ(At(p, 8 * 8 + 4, 16 + 8), 0x0000AAu);
  // The third row's line, bright white, goes on from cell to cell with no
  // ninth dot between.
  int lit = 0;
  for (int x = 0; x < 20 * 8; ++x)
    for (int y = 32; y < 48; ++y) lit += At(p, x, y) == 0xFFFFFFu;
  EXPECT_EQ(lit % (20 * 8), 0);
  EXPECT_GT(lit, 0);
  EXPECT_EQ(ToAspect(p, render::WidthOf(piece.screen)).width, 960);
}

// A record of 9 dots and blink, and a file without one, draw 720 wide.
TEST(ArtPicture, NineDotsWithBlink) {
  for (const std::string& file :
       {kFixtures + "/narrow.ans", std::string(MAGAZINE_SCREENS "/ANSI.1/OPENER.ANS")}) {
    WholePiece piece;
    std::string error;
    ASSERT_TRUE(DrawWholeFile(Read(file), piece, error)) << error;
    EXPECT_TRUE(piece.screen.blinks) << file;
    EXPECT_EQ(Draw(piece.screen).width, 720) << file;
  }
}

// Taller than the 204 rows of video memory: the rows that scrolled off are
// kept, the first line on the first row; taller than a picture holds, an
// error that says how tall.
TEST(ArtPicture, TallPiecesWholeOrAnError) {
  const std::string path = testing::TempDir() + "/tall.ans";
  for (const int lines : {300, 1001}) {
    {
      std::ofstream file(path, std::ios::binary);
      for (int i = 1; i <= lines; ++i) file << "line " << i << "\r\n";
    }
    WholePiece piece;
    std::string error;
    const bool drawn = DrawWholeFile(Read(path), piece, error);
    if (lines > kMostRows) {
      EXPECT_FALSE(drawn);
      EXPECT_EQ(error, "the piece is 1001 rows tall; a picture holds at most 1000");
      continue;
    }
    ASSERT_TRUE(drawn) << error;
    ASSERT_EQ(piece.screen.rows, lines);
    auto text = [&piece](int row, int length) {
      std::string out;
      for (int i = 0; i < length; ++i) out += static_cast<char>(piece.screen.cells[(row - 1) * 160 + i * 2]);
      return out;
    };
    EXPECT_EQ(text(1, 7), "line 1 ");
    EXPECT_EQ(text(205, 9), "line 205 ");
    EXPECT_EQ(text(lines, 8), "line 300");
  }
  std::remove(path.c_str());
}

}  // namespace
}  // namespace skw::shot
