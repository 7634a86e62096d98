#include "console/browser_console.h"

#include <emscripten.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <string>
#include <vector>

#include "console/frame_pacer.h"
#include "platform/adapter.h"
#include "platform/cp437.h"
#include "platform/key_buffer.h"
#include "platform/key_codes.h"
#include "platform/pc_timing.h"
#include "render/text_renderer.h"

// The page's side, in the loader (web/page/console.js): the canvas, the
// clock, the timers, the speaker and the text copy.
// clang-format off
EM_JS(double, skw_page_now, (), { return performance.now(); });
EM_JS(double, skw_page_time_of_day, (), {
  const d = new Date();
  return ((d.getHours() * 60 + d.getMinutes()) * 60 + d.getSeconds()) * 1000 + d.getMilliseconds();
});
EM_JS(void, skw_page_draw, (const void* rgba, int width), { Module.skwPage.draw(rgba, width); });
EM_JS(void, skw_page_text, (const char* utf8), { Module.skwPage.text(UTF8ToString(utf8)); });
EM_JS(void, skw_page_tone, (double hertz, double ms), { Module.skwPage.tone(hertz, ms); });
EM_JS(void, skw_page_ended, (int status), { Module.skwPage.ended(status); });
EM_JS(void, skw_page_at_rest, (int atRest), { Module.skwPage.atRest(atRest); });
// Returns after `ms` (never when negative), or at a key when onKey is set,
// the browser running meanwhile. The program may end (exit) on the way on,
// which is no error of the page's.
EM_JS(void, skw_page_sleep, (double ms, int onKey), {
  Asyncify.handleSleep((wakeUp) => Module.skwPage.sleep(ms, onKey).then(() => {
    try {
      wakeUp();
    } catch (e) {
      if (!(e instanceof ExitStatus)) throw e;
    }
  }));
});
// clang-format on

namespace skw {
namespace {

// A sleep with no end of its own: until a key.
constexpr double kUntilKey = INFINITY;

// What the page shows, shared by the program and a child inside the module.
struct Page {
  std::vector<render::Pixel> pixels = std::vector<render::Pixel>(render::kWidth * render::kHeight);
  std::vector<std::uint32_t> rgba = std::vector<std::uint32_t>(render::kWidth * render::kHeight);
  FramePacer pacer{skw_page_now()};
  bool drawn = false;
  std::uint32_t shownChange = 0;
  render::Phase shownPhase;
  bool blinks = false, cursorShown = false;
  std::string text;

  bool Changed() const {
    return !drawn || TheAdapter().changeCount.load(std::memory_order_acquire) != shownChange;
  }
  bool PhaseTurned(double now) const {
    const render::Phase phase = render::PhaseAt(now);
    return (blinks && phase.blinkOn != shownPhase.blinkOn) ||
           (cursorShown && phase.cursorOn != shownPhase.cursorOn);
  }
  // The milliseconds to the next turn of a clock that shows, or -1.
  double UntilTurn(double now) const {
    return blinks || cursorShown ? render::UntilNextPhase(now, cursorShown) : -1;
  }
  void Draw(double now);
  void ShowIfDue();
  void PresentNow();
  void Sleep(double ms, bool onKey);
  void UpdateText();
};

Page& ThePage() {
  static Page page;
  return page;
}

void Page::Draw(double now) {
  Adapter& a = TheAdapter();
  const std::uint32_t change = a.changeCount.load(std::memory_order_acquire);
  const render::TextScreen s = render::ScreenOf(a);
  blinks = render::HasBlink(s);
  cursorShown = s.cursorShown;
  shownPhase = render::PhaseAt(now);
  // 720 dots a line, or 640 in 8-dot characters; black below the rows.
  const int width = render::WidthOf(s);
  const auto dots = static_cast<std::ptrdiff_t>(width) * render::kHeight;
  render::Render(s, shownPhase, pixels.data(), width);
  std::fill(pixels.begin() + static_cast<std::ptrdiff_t>(width) * render::HeightOf(s), pixels.begin() + dots,
            render::Pixel{0});
  // 0x00RRGGBB as the canvas's bytes R, G, B, A.
  for (std::ptrdiff_t i = 0; i < dots; ++i) {
    const render::Pixel p = pixels[static_cast<std::size_t>(i)];
    rgba[static_cast<std::size_t>(i)] = 0xFF000000u | (p & 0xFF) << 16 | (p & 0xFF00) | (p >> 16 & 0xFF);
  }
  skw_page_draw(rgba.data(), width);
  drawn = true;
  shownChange = change;
  a.shownChange.store(change);
  pacer.Sent(now);
}

// A change is drawn when the frame pacer lets a frame go; a turn of the
// blink clocks always is.
void Page::ShowIfDue() {
  const double now = skw_page_now();
  if ((Changed() && pacer.DelayBefore(now) <= 0) || PhaseTurned(now)) Draw(now);
}

// The screen as it is now, drawn once a frame may go.
void Page::PresentNow() {
  if (!Changed()) return;
  const double delay = pacer.DelayBefore(skw_page_now());
  if (delay > 0) skw_page_sleep(delay, 0);
  Draw(skw_page_now());
}

// Hands control to the browser for `ms` (kUntilKey: until a key, with onKey;
// none when it is not positive), or until a key with onKey, waking only to
// turn the blink while blinking cells or the cursor show.
void Page::Sleep(double ms, bool onKey) {
  const double end = skw_page_now() + ms;
  for (;;) {
    if (onKey && KeyWaiting()) return;
    double now = skw_page_now();
    if (now >= end) return;
    double wait = end - now;
    if (Changed()) wait = std::min(wait, std::max(0.0, pacer.DelayBefore(now)));
    if (const double turn = UntilTurn(now); turn >= 0) wait = std::min(wait, turn);
    skw_page_sleep(std::isinf(wait) ? -1 : wait, onKey);
    ShowIfDue();
  }
}

// The screen's rows as text, code page 437 as Unicode, each without its
// trailing blanks; codes 0 and 255 show as blanks, as on the screen.
void Page::UpdateText() {
  const render::TextScreen s = render::ScreenOf(TheAdapter());
  std::string now;
  if (!s.blank) {
    for (int row = 0; row < s.rows; ++row) {
      std::string line;
      for (int column = 0; column < render::kColumns; ++column) {
        const std::uint8_t code = s.cells[(row * render::kColumns + column) * 2];
        line += code == 0 || code == 255
                    ? std::string(" ")
                    : cp437::ToUtf8(std::string_view(reinterpret_cast<const char*>(&code), 1));
      }
      line.erase(line.find_last_not_of(' ') + 1);
      now += line;
      now += '\n';
    }
  }
  if (now == text) return;
  text = std::move(now);
  skw_page_text(text.c_str());
}

class PageConsole final : public Console {
 public:
  explicit PageConsole(bool owner) : owner_(owner) {}

  bool AwaitKey() override {
    Page& page = ThePage();
    page.PresentNow();
    // The screen at rest is what a screen reader reads.
    page.UpdateText();
    skw_page_at_rest(1);
    page.Sleep(kUntilKey, true);
    skw_page_at_rest(0);
    return true;
  }
  void Wait(double ms, bool endOnKey) override {
    Page& page = ThePage();
    page.ShowIfDue();
    page.Sleep(ms, endOnKey);
  }
  void Present() override { ThePage().PresentNow(); }
  void Pace(double ms) override {
    const double start = skw_page_now();
    Page& page = ThePage();
    page.PresentNow();
    page.Sleep(start + ms - skw_page_now(), false);
  }
  void Tone(double hertz, double ticks) override {
    const double ms = std::max(0.0, ticks) * kMsPerTick;
    skw_page_tone(std::max(0.0, hertz), ms);
    Page& page = ThePage();
    page.PresentNow();
    page.Sleep(ms, false);
  }
  std::int64_t Now() override { return static_cast<std::int64_t>(skw_page_time_of_day()); }
  void Finish(int status) override {
    Page& page = ThePage();
    page.PresentNow();
    if (!owner_) return;
    // The last screen stays, as the farewell stays on a DOS screen.
    page.UpdateText();
    skw_page_ended(status);
  }

 private:
  bool owner_;
};

}  // namespace

ConsoleMaker BrowserConsole() {
  return {[]() -> std::unique_ptr<Console> { return std::make_unique<PageConsole>(true); },
          []() -> std::unique_ptr<Console> { return std::make_unique<PageConsole>(false); }};
}

}  // namespace skw

// The page's keys: a key by its name in the key table (platform/key_codes.h),
// or typed text as code page 437 characters. A key the table or the code page
// does not know types nothing.
extern "C" EMSCRIPTEN_KEEPALIVE void skw_key_named(const char* name) {
  for (const skw::NamedKey& key : skw::kNamedKeys) {
    if (key.name != name) continue;
    skw::PushKey(key.extended ? skw::ExtendedKey(key.code) : skw::CharacterKey(key.code));
    return;
  }
}

extern "C" EMSCRIPTEN_KEEPALIVE void skw_key_text(const char* utf8) {
  if (const auto codes = skw::cp437::FromUtf8(utf8))
    for (char code : *codes) skw::PushKey(skw::KeyCode(1, code));
}
