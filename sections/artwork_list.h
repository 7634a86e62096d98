// The Artwork section: the ten works and, twice, the note on its VGA
// winners, twelve rows in a scrolling list of eight; a work is shown full
// screen by the viewer in 25 or 50 rows.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "screen/text_screen.h"
#include "sections/program_state.h"

namespace skw {

// One entry of the list. A work has a tag, a section of a screen archive and
// the archive ("1" or "2"). The note in place of the VGA winners has neither:
// its text starts in the group field and its sentence runs on from the artist
// field through the title field, across the separator between them.
struct ArtworkEntry {
  std::string_view group;
  std::string_view artist;
  std::string_view title;
  std::string_view tag;
  std::string_view section;
  std::string_view archive;

  constexpr bool IsWork() const { return !section.empty(); }
};

inline constexpr std::string_view kVgaWinnersGroup = "VGA Winners";
inline constexpr std::string_view kVgaWinnersFirst = "aren't ANSI and ship";
inline constexpr std::string_view kVgaWinnersRest = "apart: SKW3VGA.ZIP, dist sites";

inline constexpr std::array<ArtworkEntry, 12> kArtworkEntries = {{
    {"Ozel", "Rustgleam", "Iron Orchard", "<Review Winner>", "AW-01", "2"},
    {"Yrn", "Vel Cobalt", "Tidewater", "<Review Winner>", "AW-02", "2"},
    {"Pelio", "Quillfire", "Saltmarsh", "<Review Winner>", "AW-03", "1"},
    {"Skarnweave", "Gloomrider7", "The Opener", "<Review Winner>", "OPENER", "1"},
    {kVgaWinnersGroup, kVgaWinnersFirst, kVgaWinnersRest, "", "", ""},
    {kVgaWinnersGroup, kVgaWinnersFirst, kVgaWinnersRest, "", "", ""},
    {"Halvek", "Orv", "Night Ferry", "<Miscellaneous>", "AW-07", "2"},
    {"Zum", "Ashmonger", "Static Saints", "<Miscellaneous>", "AW-08", "2"},
    {"KRY", "Mothlamp", "Cold Forge", "<Miscellaneous>", "AW-09", "1"},
    {"Brevin", "Tarnish", "Brevin Logo", "<Miscellaneous>", "AW-10", "1"},
    {"Tessik", "Kestrel Nine", "Last Broadcast", "<Miscellaneous>", "AW-11", "2"},
    {"Vorne", "Glasswick", "Reformation", "<Miscellaneous>", "AW-12", "2"},
}};

// Row text columns, 1-based within the 68 characters (printed from screen
// column 7, so character n lands on column n + 6).
inline constexpr int kArtworkRowWidth = 68;
inline constexpr int kArtworkGroupAt = 2, kArtworkGroupWidth = 12;
inline constexpr int kArtworkFirstBarAt = 14;
inline constexpr int kArtworkArtistAt = 16, kArtworkArtistWidth = 20;
inline constexpr int kArtworkSecondBarAt = 36;
inline constexpr int kArtworkTitleAt = 38, kArtworkTitleWidth = 14;
inline constexpr int kArtworkTagAt = 53, kArtworkTagWidth = 15;
// A note's sentence may run on from the title field to the end of the tag field.
inline constexpr int kArtworkNoteRestWidth = kArtworkTagAt + kArtworkTagWidth - kArtworkTitleAt;

// Every field fits its place, so no row is cut or runs past character 67.
constexpr bool ArtworkEntryFits(const ArtworkEntry& e) {
  if (e.group.size() > kArtworkGroupWidth || e.artist.size() > kArtworkArtistWidth) return false;
  if (!e.IsWork()) return e.tag.empty() && e.title.size() <= kArtworkNoteRestWidth;
  return e.title.size() <= kArtworkTitleWidth && e.tag.size() == kArtworkTagWidth &&
         (e.archive == "1" || e.archive == "2");
}

// The 68-character list row of an entry, in code page 437 ("\xB3" bars).
std::string ArtworkRowText(const ArtworkEntry& entry);

// The Artwork entry of the main menu: returns on Escape with the menu's
// screen back and TEMP.SCN deleted. Leaves ViewerLines as the reader last
// toggled it.
void ShowArtworkList(TextScreen& screen, ProgramState& state);

}  // namespace skw
