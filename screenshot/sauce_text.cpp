/*
 * Formats an art file's SAUCE record as labelled lines. SauceText returns a single line when there
 * is no record, else appends the fields in a fixed order to one string. Free text passes through
 * Glyphs, while the date and kind have formatters of their own.
 */
#include "screenshot/sauce_text.h"

#include "platform/cp437.h"
#include "render/screen_view.h"

namespace skw::shot {
namespace {

struct Kind {
  std::uint8_t dataType, fileType;
  const char* name;
};
constexpr Kind kKinds[] = {{1, 0, "ASCII text"}, {1, 1, "ANSI"}, {1, 2, "ANSI animation"}};

std::string Glyphs(const std::string& text) {
  std::string out;
  // The cast keeps codes from 80h up positive where char is signed.
  for (const char c : text) cp437::AppendUtf8(out, render::ShownGlyph(static_cast<std::uint8_t>(c)));
  return out;
}

std::string KindOf(const sauce::Record& r) {
  // The fallback name, kept when no pair in kKinds matches: 1/1 gives "ANSI (1/1)", 1/8 "character
  // data (1/8)".
  std::string name = r.dataType == 0 ? "not given" : "character data";
  for (const Kind& kind : kKinds)
    if (kind.dataType == r.dataType && kind.fileType == r.fileType) name = kind.name;
  return name + " (" + std::to_string(r.dataType) + "/" + std::to_string(r.fileType) + ")";
}

// CCYYMMDD as a date where it is eight digits, else as written.
std::string DateOf(const std::string& date) {
  // Only digits and length are checked, not the calendar: 19950704 becomes 1995-07-04, and
  // 19951399 becomes 1995-13-99.
  if (date.size() != 8 || date.find_first_not_of("0123456789") != std::string::npos) return Glyphs(date);
  return date.substr(0, 4) + "-" + date.substr(4, 2) + "-" + date.substr(6, 2);
}

}  // namespace

std::string SauceText(const std::string& path, const ArtFile& art) {
  if (!art.record)
    return path + ": no SAUCE record; shown as a VGA in text mode (9 dots, blinking, at 4:3)\n";
  const sauce::Record& r = *art.record;
  // Both tables are indexed by enum value, so their order must follow the enumerators', whose
  // values must lie in 0 to 2.
  const char* spacing[] = {"not given (9 dots)", "8 dots", "9 dots"};
  const char* aspect[] = {"not given (4:3)", "stretched to 4:3", "square dots"};
  std::string text;
  // Labels come padded to 13 characters, which lines the values up.
  auto line = [&text](const char* label, const std::string& value) {
    text += std::string(label) + value + "\n";
  };
  line("Title:       ", Glyphs(r.title));
  line("Author:      ", Glyphs(r.author));
  line("Group:       ", Glyphs(r.group));
  line("Date:        ", DateOf(r.date));
  line("Kind:        ", KindOf(r));
  line("Width:       ", r.width > 0 ? std::to_string(r.width) + " columns" : "not given (80 columns)");
  line("Lines:       ", r.lines > 0 ? std::to_string(r.lines) : "not given");
  line("iCE colours: ", r.iceColours ? "yes (bit 7 brightens the background)" : "no (bit 7 blinks)");
  line("Letters:     ", spacing[static_cast<int>(r.spacing)]);
  line("Aspect:      ", aspect[static_cast<int>(r.aspect)]);
  line("Font:        ", r.font.empty() ? "not given" : Glyphs(r.font));
  for (const std::string& comment : r.comments) line("Comment:     ", Glyphs(comment));
  return text;
}

}  // namespace skw::shot
