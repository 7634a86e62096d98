#include "console/browser_console.h"

#include <emscripten.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <string>
#include <vector>

#include "console/frame_pacer.h"
#include "console/present_state.h"
#include "platform/adapter.h"
#include "platform/cp437.h"
#include "platform/key_buffer.h"
#include "platform/key_codes.h"
#include "platform/pc_timing.h"
#include "render/screen_view.h"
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

// The console's side, shared by the program and a child inside the module:
// what the page shows, looked at whenever the program hands over, as an
// event loop looks on each turn.
struct Page {
  // The canvas is blank until its first frame, whatever the adapter holds.
  Page() { AskForPresent(TheAdapter()); }

  std::vector<render::Pixel> pixels = std::vector<render::Pixel>(render::kWidth * render::kHeight);
  std::vector<std::uint32_t> rgba = std::vector<std::uint32_t>(render::kWidth * render::kHeight);
  PresentState present;
  FramePacer pacer{skw_page_now()};
  std::string text;

  void Show(double now);
  void Sound();
  void ShowIfDue();
  void ShowDue();
  void Sleep(double ms, bool onKey);
  void UpdateText();
};

Page& ThePage() {
  static Page page;
  return page;
}

void Page::Show(double now) {
  Adapter& a = TheAdapter();
  const PresentState::Showing showing = PresentState::Start(a, now);
  const render::TextScreen s = render::ScreenOf(a);
  // 720 dots a line, or 640 in 8-dot characters; black below the rows.
  const int width = render::WidthOf(s);
  const auto dots = static_cast<std::ptrdiff_t>(width) * render::kHeight;
  render::Render(s, showing.phase, pixels.data(), width);
  std::fill(pixels.begin() + static_cast<std::ptrdiff_t>(width) * render::HeightOf(s), pixels.begin() + dots,
            render::Pixel{0});
  // 0x00RRGGBB as the canvas's bytes R, G, B, A.
  for (std::ptrdiff_t i = 0; i < dots; ++i) {
    const render::Pixel p = pixels[static_cast<std::size_t>(i)];
    rgba[static_cast<std::size_t>(i)] = 0xFF000000u | (p & 0xFF) << 16 | (p & 0xFF00) | (p >> 16 & 0xFF);
  }
  skw_page_draw(rgba.data(), width);
  pacer.Sent(now);
  present.Done(a, showing, render::HasBlink(s), s.cursorShown);
}

// A tone asked for sounds at the next look.
void Page::Sound() {
  if (const auto tone = present.NewTone(TheAdapter())) skw_page_tone(tone->hertz, tone->ms);
}

// A look between waits: what is asked for is shown when the frame pacer lets
// a frame go; a turn of the blink clocks always is.
void Page::ShowIfDue() {
  Sound();
  const double now = skw_page_now();
  if (present.Due(TheAdapter(), now) && (present.PhaseTurned(now) || pacer.DelayBefore(now) <= 0)) Show(now);
}

// What is asked for, shown as soon as a frame may go.
void Page::ShowDue() {
  Sound();
  if (!present.Asked(TheAdapter())) return;
  const double delay = pacer.DelayBefore(skw_page_now());
  if (delay > 0) skw_page_sleep(delay, 0);
  Show(skw_page_now());
}

// Hands control to the browser for `ms` (kUntilKey: until a key, with onKey;
// none when it is not positive), or until a key with onKey, waking only to
// show what is asked for once a frame may go, and to turn the blink while
// blinking cells or the cursor show.
void Page::Sleep(double ms, bool onKey) {
  const double end = skw_page_now() + ms;
  for (;;) {
    if (onKey && KeyWaiting()) return;
    const double now = skw_page_now();
    if (now >= end) return;
    double wait = std::min(end - now, present.UntilTurn(now));
    if (present.Asked(TheAdapter())) wait = std::min(wait, pacer.DelayBefore(now));
    skw_page_sleep(std::isinf(wait) ? -1 : wait, onKey);
    ShowIfDue();
  }
}

// The screen's rows as text, each code as the view shows it, each row
// without its trailing blanks.
void Page::UpdateText() {
  const render::TextScreen s = render::ScreenOf(TheAdapter());
  std::string now;
  if (!s.blank) {
    for (int row = 0; row < s.rows; ++row) {
      std::string line;
      for (int column = 0; column < render::kColumns; ++column) {
        cp437::AppendUtf8(line, render::ShownGlyph(s.cells[(row * render::kColumns + column) * 2]));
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
    Show();
    // The screen at rest is what a screen reader reads.
    Page& page = ThePage();
    page.UpdateText();
    skw_page_at_rest(1);
    page.Sleep(kUntilKey, true);
    skw_page_at_rest(0);
    return true;
  }
  void Wait(double ms, bool endOnKey) override {
    AskIfChanged(TheAdapter());
    Page& page = ThePage();
    page.ShowIfDue();
    page.Sleep(ms, endOnKey);
  }
  void Present() override { Show(); }
  void Pace(double ms) override {
    const double start = skw_page_now();
    Show();
    ThePage().Sleep(start + ms - skw_page_now(), false);
  }
  void Tone(double hertz, double ticks) override {
    const double ms = std::max(0.0, ticks) * kMsPerTick;
    AskForTone(TheAdapter(), hertz, ms);
    Show();
    ThePage().Sleep(ms, false);
  }
  std::int64_t Now() override { return static_cast<std::int64_t>(skw_page_time_of_day()); }
  void Finish(int status) override {
    Show();
    if (!owner_) return;
    // The last screen stays, as the farewell stays on a DOS screen.
    ThePage().UpdateText();
    skw_page_ended(status);
  }

 private:
  // Asks for what changed and waits until it is shown: the page shows it
  // before the program goes on.
  static void Show() {
    AskIfChanged(TheAdapter());
    ThePage().ShowDue();
  }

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
