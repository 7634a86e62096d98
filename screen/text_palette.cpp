#include "screen/text_palette.h"

#include <algorithm>
#include <cstdint>
#include <string_view>
#include <utility>

#include "platform/adapter.h"
#include "platform/pc.h"
#include "platform/pc_timing.h"
#include "platform/ports.h"

namespace skw {
namespace {

constexpr std::string_view kTag{"\x04TPL", 4};
constexpr int kDacBytes = 256 * 3;
constexpr int kBlackLevel = 63;
// 768 writes blacken every entry; the ten more land on entries 0 to 3 again.
constexpr int kBlackoutWrites = 778;

std::string gSavedTextPalette;

bool ColourTextMode() { return BiosByte(bda::kVideoMode) <= 3; }

bool Initialised(TextScreen& screen) {
  if (!gSavedTextPalette.empty()) return true;
  screen.PrintLine("");
  screen.PrintLine("You must call 'InitTPALDriver' to use this function!");
  screen.PrintLine("");
  return false;
}

void ResetDacIndices() {
  OutPort(kDacReadIndexPort, 0);
  OutPort(kDacWriteIndexPort, 0);
}

// The whole reference palette lowered by `level`; 0 gives it back unchanged,
// 63 all black.
void Pass(int level) {
  ResetDacIndices();
  for (std::size_t i = kTag.size(); i < gSavedTextPalette.size(); ++i) {
    const int component = static_cast<std::uint8_t>(gSavedTextPalette[i]);
    OutPort(kDacDataPort, static_cast<std::uint8_t>(std::max(component - level, 0)));
  }
}

void Blackout() {
  ResetDacIndices();
  for (int i = 0; i < kBlackoutWrites; ++i) OutPort(kDacDataPort, 0);
}

}  // namespace

const std::string& SavedTextPalette() { return gSavedTextPalette; }

void InitTPALDriver() {
  if (!ColourTextMode()) return;
  std::string saved(kTag);
  OutPort(kDacReadIndexPort, 0);
  for (int i = 0; i < kDacBytes; ++i) saved += static_cast<char>(InPort(kDacDataPort));
  gSavedTextPalette = std::move(saved);
}

void TPALFadeOut(TextScreen& screen, int speed, const FadePassWatcher& watcher) {
  if (!ColourTextMode() || !Initialised(screen)) return;
  const int step = std::clamp(speed, 1, 10);
  ResetDacIndices();
  // The passes carry no delay of their own; one per frame keeps the fade
  // visible on a machine that writes them in no time.
  for (int level = 1; level < kBlackLevel; level += step) {
    Pass(level);
    if (watcher) watcher();
    PaceStep(kPacedFrameMs);
  }
  Blackout();
}

void TPALBlackout(TextScreen& screen) {
  if (!ColourTextMode() || !Initialised(screen)) return;
  Blackout();
}

}  // namespace skw
