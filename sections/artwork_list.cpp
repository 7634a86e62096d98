/*
 * Runs a scrolling pick list: twelve text rows seen through a window of eight, with the chosen one
 * opened full screen. The rows are built once per visit into state.ArtworkRows and redraws read
 * them from there, while a local ListView keeps the selection and the window. Row text is printed
 * first and the dim separators over it, because the text brings bars of its own in the row's
 * colour. Two saved screens nest: TEMP.SCN holds the caller's screen for the whole visit,
 * TEMP2.SCN the list while one entry is shown.
 */
#include "sections/artwork_list.h"

#include <algorithm>

#include "pictures/pictures.h"
#include "platform/dos.h"
#include "platform/key_buffer.h"
#include "platform/key_codes.h"
#include "platform/pc.h"
#include "screen/built_in_image.h"
#include "sections/viewer_launch.h"

namespace skw {
namespace {

// Checked at compile time because Place does no checking of its own: an overlong field would
// overwrite its neighbour, or lengthen the row if it ran past the end.
static_assert(std::all_of(kArtworkEntries.begin(), kArtworkEntries.end(), ArtworkEntryFits),
              "an artwork entry does not fit its row");

constexpr std::string_view kBar = "\xB3";
constexpr std::uint16_t kTextSegment = 0xB800;
constexpr std::uint16_t kSavedScreenBytes = 5000;

constexpr int kEntries = static_cast<int>(kArtworkEntries.size());
constexpr int kVisibleRows = 8;
constexpr int kFirstListRow = 12;
constexpr int kRowColumn = 7;
// The separators run one row above and below the eight list rows.
constexpr int kSeparatorTop = 11, kSeparatorBottom = 20;
// Turns a 1-based place in the row into a screen column: 7 + 14 - 1 = 20 here, and 7 + 36 - 1 = 42
// for the second bar.
constexpr int kFirstBarColumn = kRowColumn + kArtworkFirstBarAt - 1;
constexpr int kSecondBarColumn = kRowColumn + kArtworkSecondBarAt - 1;

void Place(std::string& row, int at, std::string_view text) {
  row.replace(static_cast<std::size_t>(at - 1), text.size(), text);
}

void PrintLineMode(TextScreen& screen, int lines) {
  screen.SetColour(7, 0);
  screen.SetCursor(5, 63);
  screen.PrintLine(lines == 50 ? "50" : "25");
}

// A note's row text has no second bar, but one is drawn here all the same, in the gap its sentence
// leaves at character 36.
void PrintSeparators(TextScreen& screen, int row) {
  screen.SetColour(8, 0);
  screen.SetCursor(row, kFirstBarColumn);
  screen.PrintText(kBar);
  screen.SetCursor(row, kSecondBarColumn);
  screen.PrintText(kBar);
}

void PrintAllSeparators(TextScreen& screen) {
  for (int row = kSeparatorTop; row <= kSeparatorBottom; ++row) PrintSeparators(screen, row);
}

// All three are entry numbers from 1; last stays first + 7, and selected stays within first..last.
struct ListView {
  int selected = 1;
  int first = 1;
  int last = kVisibleRows;
};

void Redraw(TextScreen& screen, const ProgramState& state, const ListView& view) {
  for (int entry = view.first; entry <= view.last; ++entry) {
    screen.SetColour(entry == view.selected ? 15 : 7, 0);
    screen.SetCursor(kFirstListRow + entry - view.first, kRowColumn);
    screen.PrintText(state.ArtworkRows[entry]);
  }
  PrintAllSeparators(screen);
}

// The list is saved around the showing, since the viewer owns the whole
// screen while it runs.
void ShowEntry(TextScreen& screen, ProgramState& state, int entry) {
  SaveScreenImage("TEMP2.SCN", kTextSegment, 0, kSavedScreenBytes);
  screen.SetColour(7, 0);
  screen.ClearScreen();
  const ArtworkEntry& work = kArtworkEntries[static_cast<std::size_t>(entry - 1)];
  if (work.IsWork()) {
    LaunchViewer(std::string(work.section), state.ViewerLines, std::string(work.archive));
    // The viewer puts back the 80 x 25 it started in; this only makes sure.
    screen.SetTextSize(80, 25);
  } else {
    // The note has no work behind it: the blank screen is all the reader
    // gets, so let it be seen before the list comes back.
    Present();
  }
  LoadScreenImage("TEMP2.SCN");
  DeleteFiles("TEMP2.SCN");
}

}  // namespace

std::string ArtworkRowText(const ArtworkEntry& entry) {
  std::string row(kArtworkRowWidth, ' ');
  Place(row, kArtworkGroupAt, entry.group);
  Place(row, kArtworkFirstBarAt, kBar);
  Place(row, kArtworkArtistAt, entry.artist);
  Place(row, kArtworkTitleAt, entry.title);
  if (entry.IsWork()) {
    Place(row, kArtworkSecondBarAt, kBar);
    Place(row, kArtworkTagAt, entry.tag);
  }
  return row;
}

void ShowArtworkList(TextScreen& screen, ProgramState& state) {
  SaveScreenImage("TEMP.SCN", kTextSegment, 0, kSavedScreenBytes);
  ShowImage(ImageAddress(pictures::StoredPicture(pictures::Picture::ArtworkScreen)), 0, screen);
  PrintLineMode(screen, 25);

  for (int entry = 1; entry <= kEntries; ++entry) {
    state.ArtworkRows[entry] = ArtworkRowText(kArtworkEntries[static_cast<std::size_t>(entry - 1)]);
  }
  // Set back to 25 on every visit, to agree with the 25 already printed above.
  state.ViewerLines = 25;

  ListView view;
  for (int row = kFirstListRow; row < kFirstListRow + kVisibleRows; ++row) {
    screen.SetColour(7, 0);
    screen.SetCursor(row, kRowColumn);
    screen.PrintText(state.ArtworkRows[row - kFirstListRow + 1]);
  }
  PrintAllSeparators(screen);
  screen.SetColour(15, 0);
  screen.SetCursor(kFirstListRow, kRowColumn);
  screen.PrintLine(state.ArtworkRows[1]);
  PrintSeparators(screen, kFirstListRow);

  for (;;) {
    const KeyCode key = screen.ReadKey();
    // V is told by the whole key, so the extended key NUL V does not count.
    if (key == "V" || key == "v") {
      state.ViewerLines = state.ViewerLines == 25 ? 50 : 25;
      PrintLineMode(screen, state.ViewerLines);
      continue;
    }
    if (key.empty()) continue;
    switch (KeyValue(key)) {
      case ascii::kEscape:
        screen.SetColour(7, 0);
        LoadScreenImage("TEMP.SCN");
        DeleteFiles("TEMP.SCN");
        return;
      case scan::kDown:
        if (view.selected == kEntries) {
          PlayTone(1000, 1);
          break;
        }
        // On the window's last row the window moves along: from 8 in 1..8, Down gives 9 in 2..9.
        // The test must come before the step, or it would compare the new entry with the old edge.
        if (view.selected == view.last) {
          ++view.first;
          ++view.last;
        }
        ++view.selected;
        Redraw(screen, state, view);
        break;
      case scan::kUp:
        if (view.selected == 1) {
          PlayTone(1000, 1);
          break;
        }
        // The mirror case: from 5 in 5..12, Up gives 4 in 4..11. Entry 1 was turned away above, so
        // first never drops below 1.
        if (view.selected == view.first) {
          --view.first;
          --view.last;
        }
        --view.selected;
        Redraw(screen, state, view);
        break;
      case ascii::kEnter: ShowEntry(screen, state, view.selected); break;
      default: break;
    }
  }
}

}  // namespace skw
