// AskLine on untrusted typing: the item rule (leading blanks skipped, the item
// ends at a comma, anything after the comma refuses the line with "Redo from
// start") and the echo with Backspace across rows. The first byte picks 25
// or 50 rows, the next two the cursor's row and column; every further byte
// is a key, 0xE0 and the byte after it an extended key. Enter, "x", Enter
// close the typing. The returned items must be those a plain model of the
// typing gives; a line that stayed clear of the scroll must show on the
// screen as typed, with blanks where Backspace removed characters.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "fuzz/fuzz_pc.h"
#include "platform/adapter.h"
#include "platform/bios.h"
#include "screen/text_screen.h"

namespace skw::fuzz {
namespace {

constexpr std::size_t kLongestLine = 255;

struct TypedLine {
  std::string text;
  std::size_t longest = 0;  // the most characters it held at once
};

// The typing as a person sees it: Enter ends a line, Backspace takes back a
// character, other controls and extended keys do nothing.
std::vector<TypedLine> Lines(const std::vector<std::string>& keys) {
  std::vector<TypedLine> lines(1);
  for (const std::string& key : keys) {
    if (key.size() != 1) continue;
    const auto code = static_cast<std::uint8_t>(key[0]);
    TypedLine& line = lines.back();
    if (code == 13) {
      lines.emplace_back();
    } else if (code == 8) {
      if (!line.text.empty()) line.text.pop_back();
    } else if (code >= 32 && line.text.size() < kLongestLine) {
      line.text += static_cast<char>(code);
      line.longest = std::max(line.longest, line.text.size());
    }
  }
  lines.pop_back();  // what follows the last Enter is never ended
  return lines;
}

// The item rule: false when the line is refused.
bool Item(const std::string& typed, std::string& item) {
  const std::size_t start = std::min(typed.find_first_not_of(' '), typed.size());
  const std::size_t comma = typed.find(',', start);
  if (comma == std::string::npos) {
    item = typed.substr(start);
    return true;
  }
  if (comma + 1 != typed.size()) return false;
  item = typed.substr(start, comma - start);
  return true;
}

void StoreScript(const std::vector<std::string>& keys) {
  Adapter& a = TheAdapter();
  std::uint32_t length = 0;
  for (const std::string& key : keys) {
    a.script[length++] = static_cast<std::uint8_t>(key.size());
    for (char c : key) a.script[length++] = static_cast<std::uint8_t>(c);
  }
  a.scriptLength = length;
  a.scriptNext.store(0);
  a.scriptExhausted.store(0);
}

void CheckEcho(const TypedLine& line, int row, int column, int rows, std::uint8_t attribute) {
  const int start = (row - 1) * 80 + column - 1;
  const int cells = static_cast<int>(line.longest);
  // The typing and its line end stayed above the scrolling row.
  if (row > rows - 2 || (start + std::max(cells, 1) - 1) / 80 + 1 > rows - 2) return;
  const std::uint8_t* video = TheAdapter().video;
  for (int i = 0; i < cells; ++i) {
    const std::size_t at = static_cast<std::size_t>(start + i) * 2;
    const auto shown = static_cast<std::uint8_t>(i < static_cast<int>(line.text.size()) ? line.text[i] : ' ');
    FUZZ_CHECK(video[at] == shown && video[at + 1] == attribute,
               "typed from row %d, column %d: cell %d shows %02x/%02x, not %02x/%02x", row, column, i,
               video[at], video[at + 1], shown, attribute);
  }
}

}  // namespace
}  // namespace skw::fuzz

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  skw::fuzz::StartFuzzPc();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace skw;
  using namespace skw::fuzz;
  if (size < 3) return 0;
  const int rows = data[0] & 1 ? 50 : 25;
  std::vector<std::string> keys;
  for (std::size_t i = 3; i < size && keys.size() < 8000; ++i) {
    if (data[i] == 0xE0 && i + 1 < size) {
      keys.push_back(std::string(1, '\0') + static_cast<char>(data[++i]));
    } else {
      keys.emplace_back(1, static_cast<char>(data[i]));
    }
  }
  for (const char* last : {"\r", "x", "\r"}) keys.emplace_back(last);
  const std::vector<TypedLine> lines = Lines(keys);

  bios::SetMode(bios::kColourText);
  TextScreen screen;
  screen.SetTextSize(80, rows);
  FillCanary();
  screen.ClearScreen();
  screen.SetCursor(1 + data[1] % rows, 1 + data[2] % 80);
  StoreScript(keys);

  std::size_t next = 0;  // the line the next AskLine types first
  Adapter& a = TheAdapter();
  while (a.scriptNext.load() < a.scriptLength) {
    FUZZ_CHECK(next < lines.size(), "AskLine reads past the last line typed");
    const int row = screen.Row(), column = screen.Column();
    const std::string item = screen.AskLine();
    FUZZ_CHECK(!bios::CursorShown(), "the cursor stays shown after the typing");
    FUZZ_CHECK(screen.Row() >= 1 && screen.Row() <= rows && screen.Column() == 1,
               "cursor at row %d, column %d after the typing", screen.Row(), screen.Column());
    FUZZ_CHECK(CanaryIntact(a.video, static_cast<std::size_t>(rows) * 160, kVideoBytes),
               "a write below row %d", rows);
    std::string expected;
    const std::size_t first = next;
    while (!Item(lines[next++].text, expected)) {
      FUZZ_CHECK(next < lines.size(), "a refused last line");
    }
    FUZZ_CHECK(item == expected, "AskLine gave \"%s\", not \"%s\"", item.c_str(), expected.c_str());
    if (next == first + 1) CheckEcho(lines[first], row, column, rows, screen.Attribute());
  }
  FUZZ_CHECK(next == lines.size(), "%zu of %zu lines read", next, lines.size());
  return 0;
}
