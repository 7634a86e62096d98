// skwshot: pictures of the magazine's screens and of files of ANSI art,
// drawn as the window console draws them.
//
//   skwshot [--aspect | --html] [--cells C,R,W,H] SCREEN OUT
//   skwshot [--aspect | --html] [--cells C,R,W,H] [--whole] --section ARCHIVE NAME A|B OUT
//   skwshot [--aspect | --square | --html] [--cells C,R,W,H] FILE.ANS OUT
//   skwshot --sauce FILE.ANS
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "console/console_choice.h"
#include "platform/adapter.h"
#include "platform/pc.h"
#include "screenshot/picture.h"
#include "screenshot/sauce_text.h"
#include "screenshot/screens.h"
#include "viewer/art_file.h"

namespace {

constexpr const char* kUsage =
    "usage: skwshot [--aspect] [--cells C,R,W,H] [--html] SCREEN OUT\n"
    "       skwshot [--aspect] [--cells C,R,W,H] [--html] [--whole] --section ARCHIVE NAME A|B OUT\n"
    "       skwshot [--aspect | --square] [--cells C,R,W,H] [--html] FILE.ANS OUT\n"
    "       skwshot --sauce FILE.ANS\n"
    "  SCREEN   a screen file as SKW_SCREEN writes it (named *.scn, or beginning as one)\n"
    "  FILE.ANS any other file: ANSI art, the whole piece as the viewer draws it, on the\n"
    "           display its SAUCE record asks for (iCE colours, 8 or 9 dots, its width,\n"
    "           4:3 or square dots); without one, a VGA in text mode at 4:3\n"
    "  --section  a section of an ANSI archive as the viewer shows it at its prompt\n"
    "             (A: 80 x 25, B: 80 x 50)\n"
    "  --whole  the whole piece unscrolled, as tall as its rows\n"
    "  --aspect the 4:3 picture of a VGA monitor (960 x 720) instead of 720 x 400\n"
    "  --square square dots (720 or 640 wide), whatever the record says\n"
    "  --html   a self-contained HTML page of the screen's text instead of a PNG\n"
    "           (the whole screen: not with --aspect or --cells)\n"
    "  --cells  only the W x H cells from column C, row R (counted from 1), in a PNG\n"
    "  --sauce  prints the fields of the file's SAUCE record\n";

// "C,R,W,H": four whole numbers, the block at least one cell and inside the
// 80 columns and the most rows a piece can have; whether it fits the screen
// drawn is checked once that is known.
bool ParseCells(const std::string& text, skw::shot::CellBlock& block) {
  using skw::shot::kMostRows;
  char end = 0;
  return std::sscanf(text.c_str(), "%d,%d,%d,%d%c", &block.column, &block.row, &block.width, &block.height,
                     &end) == 4 &&
         block.column >= 1 && block.column <= skw::render::kColumns && block.width >= 1 &&
         block.width <= skw::render::kColumns + 1 - block.column && block.row >= 1 &&
         block.row <= kMostRows && block.height >= 1 && block.height <= kMostRows + 1 - block.row;
}

int Fail(const std::string& message) {
  std::fprintf(stderr, "skwshot: %s\n", message.c_str());
  return 1;
}

// The interpreter runs on the emulated PC: a headless console that types no
// key and writes no screen file.
void StartQuietPc(char* program) {
  skw::PcSetup setup;
  setup.programName = "skwshot";
  char* argv[] = {program, nullptr};
  skw::StartPc(1, argv, setup, skw::QuietConsole());
}

// The picture to write: the screen at scale 1, cut to the block when one is
// given, then at 4:3 when asked.
skw::shot::Picture Picture(const skw::render::TextScreen& screen, bool aspect,
                           const skw::shot::CellBlock* block) {
  skw::shot::Picture picture = skw::shot::Draw(screen);
  if (block) picture = skw::shot::Crop(picture, screen.cellWidth, screen.lineHeight, *block);
  if (aspect) picture = skw::shot::ToAspect(picture, skw::render::WidthOf(screen));
  return picture;
}

int PrintSauce(const std::string& path) {
  skw::ArtFile art;
  std::string error;
  if (!skw::ReadArtFile(path, art, error)) return Fail(error);
  std::fputs(skw::shot::SauceText(path, art).c_str(), stdout);
  return std::fflush(stdout) == 0 ? 0 : Fail(std::string("cannot write: ") + std::strerror(errno));
}

}  // namespace

int main(int argc, char** argv) {
  bool aspect = false, square = false, html = false, whole = false, section = false, cells = false,
       sauce = false;
  skw::shot::CellBlock block;
  std::vector<std::string> args;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--aspect") aspect = true;
    else if (arg == "--square") square = true;
    else if (arg == "--sauce") sauce = true;
    else if (arg == "--html") html = true;
    else if (arg == "--whole") whole = true;
    else if (arg == "--section") section = true;
    else if (arg == "--cells") {
      cells = true;
      if (i + 1 == argc) return Fail("--cells wants C,R,W,H");
      if (!ParseCells(argv[++i], block))
        return Fail(std::string("--cells wants C,R,W,H inside the screen, not ") + argv[i]);
    } else if (arg == "--help") return std::fputs(kUsage, stdout), 0;
    else if (arg.starts_with("--")) return Fail("unknown option " + arg + "\n" + kUsage);
    else args.push_back(arg);
  }
  if (sauce) {
    if (argc != 3 || args.size() != 1) return std::fputs(kUsage, stderr), 1;
    return PrintSauce(args[0]);
  }
  const bool screenFile = !section && !args.empty() && skw::shot::IsScreenFile(args[0]);
  if ((aspect && html) || (square && (aspect || html || section || screenFile)) || (cells && html) ||
      (whole && screenFile) || args.size() != (section ? 4u : 2u) ||
      (section && args[2] != "A" && args[2] != "B"))
    return std::fputs(kUsage, stderr), 1;

  std::string error;
  skw::render::TextScreen screen;
  skw::shot::WholePiece piece;
  if (!section && !screenFile) {
    // A file of art: the whole piece, cut to its width, at the aspect its
    // record asks for unless an option says otherwise.
    skw::ArtFile art;
    if (!skw::ReadArtFile(args[0], art, error)) return Fail(error);
    StartQuietPc(argv[0]);
    if (!skw::shot::DrawWholeFile(art, piece, error)) return Fail(args[0] + ": " + error);
    screen = piece.screen;
    if (!cells && art.look.columns < skw::render::kColumns) {
      cells = true;
      block = {1, 1, art.look.columns, screen.rows};
    }
    aspect = aspect || (!square && art.look.aspect != skw::sauce::Aspect::Square);
  } else if (whole) {
    StartQuietPc(argv[0]);
    if (!skw::shot::DrawWholeSection(args[0], args[1], piece, error)) return Fail(error);
    screen = piece.screen;
  } else {
    if (skw::CreateAdapter() < 0) return Fail("cannot make the display's memory");
    const bool loaded = section ? skw::shot::ShowSectionAtPrompt(args[0], args[1], args[2][0], error)
                                : skw::shot::LoadScreenFile(args[0], error);
    if (!loaded) return Fail(error);
    screen = skw::render::ScreenOf(skw::TheAdapter());
  }

  if (cells &&
      (block.column + block.width - 1 > skw::render::kColumns || block.row + block.height - 1 > screen.rows))
    return Fail("--cells: the block lies outside the screen of 80 x " + std::to_string(screen.rows));

  const std::string& out = args.back();
  const bool written =
      html ? skw::shot::WriteWhole(skw::shot::HtmlPage(screen, "Skarnweave"), out, error)
           : skw::shot::WritePng(Picture(screen, aspect, cells ? &block : nullptr), out, error);
  return written ? 0 : Fail(error);
}
