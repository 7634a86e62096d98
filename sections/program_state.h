// The magazine's program-wide state: created once at start-up, alive for the
// whole run, shared by the main program's screens and the sections.
#pragma once

#include <array>
#include <memory>
#include <string>

#include "archive/section_archive.h"

namespace skw {

inline constexpr int kArtworkRows = 1000;

struct ProgramState {
  int MenuStyle = 0;   // 1..5; 0 until the first choice
  int MenuChoice = 0;  // 1..8 (1..7 in layout 4)
  std::string StartTime;
  int ReaderColor = 7;
  int ViewerLines = 25;
  // Rows 1..200 of exactly 80 characters; index 0 is unused. Never cleared:
  // rows past the last fetched article keep what an earlier fetch left.
  std::array<std::string, kArticleRows + 1> ArticleLines;
  std::array<std::string, kArtworkRows + 1> ArtworkRows;  // entries 1..1000

  ProgramState() { ArticleLines.fill(std::string(kArticleWidth, ' ')); }
};

}  // namespace skw
