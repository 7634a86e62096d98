#include "console/window_console.h"

#include <dlfcn.h>
#include <signal.h>
#include <time.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <future>
#include <vector>

#include "console/console_thread.h"
#include "console/present_state.h"
#include "console/real_clock.h"
#include "console/screen_file.h"
#include "console/sdl_library.h"
#include "console/window_keys.h"
#include "platform/adapter.h"
#include "platform/futex.h"
#include "platform/key_buffer.h"
#include "render/text_renderer.h"

namespace skw {
namespace {

const SdlLibrary* sdl = nullptr;

constexpr int kAspectWidth = 960, kAspectHeight = 720;  // 720 x 400 at 4:3
constexpr int kSampleRate = 48000;
constexpr Sint16 kToneLevel = 8000;
// How long the sound device stays open after a tone, so that a tune's
// notes follow each other without the device being opened for each.
constexpr double kSoundLingerMs = 500;

bool SquarePixels(std::string& reason) {
  const char* setting = std::getenv("SKW_WINDOW");
  if (!setting || !*setting) return false;
  if (std::strcmp(setting, "720x400") == 0) return true;
  reason = std::string("SKW_WINDOW must be 720x400 (square pixels) or unset (4:3), not ") + setting;
  return false;
}

// ALSA reports on stderr, by itself, a machine without a sound card; here
// that is silence, not an error, so its reports go nowhere.
void QuietAlsaReports(const char*, int, const char*, int, const char*, ...) {}
void QuietSoundLibrary() {
  using Handler = void (*)(const char*, int, const char*, int, const char*, ...);
  void* alsa = dlopen("libasound.so.2", RTLD_NOW | RTLD_LOCAL);
  if (!alsa) return;
  if (auto set = reinterpret_cast<int (*)(Handler)>(dlsym(alsa, "snd_lib_error_set_handler")))
    set(QuietAlsaReports);
}

}  // namespace

struct WindowConsole::Window {
  bool square = false;
  SDL_Window* window = nullptr;
  SDL_Renderer* renderer = nullptr;
  SDL_Texture* screen = nullptr;  // the VGA's 720 x 400 dots (640 x 400 in 8-dot characters)
  int screenWidth = render::kWidth;
  SDL_Texture* scaled = nullptr;  // those dots scaled by whole numbers, for the 4:3 filter
  int scaledWidth = 0, scaledHeight = 0;
  std::vector<render::Pixel> pixels = std::vector<render::Pixel>(render::kWidth * render::kHeight);
  Uint32 wakeEvent = 0;
  std::atomic<bool> running{true};
  std::atomic<bool> wakePending{false};

  PresentState present;
  bool redraw = true;  // the window's own reasons: shown, resized, full screen

  bool audioTried = false;
  SDL_AudioDeviceID audio = 0;
  double audioCloseAt = 0;

  bool Open(std::string& reason);
  void Close();
  void Run();
  void Bridge();
  void Wake();
  void Handle(const SDL_Event& event);
  void Show();
  void Draw();
  void PlayTone(double hertz, double ms);
  double Timeout() const;
};

void WindowConsole::Window::Wake() {
  if (wakePending.exchange(true)) return;
  SDL_Event event{};
  event.type = wakeEvent;
  // A push that failed (a full queue) must not leave the flag up, or no wake
  // would ever be sent again.
  if (sdl->SDL_PushEvent(&event) != 1) wakePending.store(false);
}

// Setup and teardown, mirror images.
bool WindowConsole::Window::Open(std::string& reason) {
  // The program's own handlers end it on a signal; SDL must not take them.
  sdl->SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  // Only a desktop's display: never a window drawn off screen or on the
  // console's frame buffer instead.
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  if (!std::getenv("SDL_VIDEODRIVER"))
    sdl->SDL_SetHint(SDL_HINT_VIDEODRIVER, wayland && *wayland ? "wayland,x11" : "x11");
  if (sdl->SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    const char* display = std::getenv("DISPLAY");
    reason = std::string("cannot open its window on the display ") + (display ? display : "") + " (" +
             sdl->SDL_GetError() + ")";
    return false;
  }
  wakeEvent = sdl->SDL_RegisterEvents(1);
  const int width = square ? render::kWidth : kAspectWidth, height = square ? render::kHeight : kAspectHeight;
  window = sdl->SDL_CreateWindow("Skarnweave", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                                 SDL_WINDOW_RESIZABLE);
  if (window)
    renderer = sdl->SDL_CreateRenderer(window, -1, SDL_RENDERER_TARGETTEXTURE | SDL_RENDERER_PRESENTVSYNC);
  if (window && !renderer) renderer = sdl->SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
  if (renderer)
    screen = sdl->SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STREAMING,
                                    render::kWidth, render::kHeight);
  if (!screen) {
    reason = std::string("cannot open a window: ") + sdl->SDL_GetError();
    Close();
    return false;
  }
  sdl->SDL_SetTextureScaleMode(screen, SDL_ScaleModeNearest);
  sdl->SDL_SetWindowMinimumSize(window, render::kWidth / 4, render::kHeight / 4);
  return true;
}

void WindowConsole::Window::Close() {
  if (audio) sdl->SDL_CloseAudioDevice(audio);
  audio = 0;
  if (scaled) sdl->SDL_DestroyTexture(scaled);
  if (screen) sdl->SDL_DestroyTexture(screen);
  if (renderer) sdl->SDL_DestroyRenderer(renderer);
  if (window) sdl->SDL_DestroyWindow(window);
  scaled = screen = nullptr;
  renderer = nullptr;
  window = nullptr;
  sdl->SDL_Quit();
}

// When the window must look again without an event: the blink clocks while
// something on screen blinks, the sound device's closing. Else never.
double WindowConsole::Window::Timeout() const {
  const double now = MonotonicMs();
  double timeout = present.UntilTurn(now);
  if (std::isinf(timeout)) timeout = -1;
  if (audio) timeout = timeout < 0 ? audioCloseAt - now : std::min(timeout, audioCloseAt - now);
  return timeout;
}

void WindowConsole::Window::Run() {
  while (running) {
    SDL_Event event;
    const double timeout = Timeout();
    const bool got = timeout < 0 ? sdl->SDL_WaitEvent(&event) == 1
                                 : sdl->SDL_WaitEventTimeout(
                                       &event, std::max(1, static_cast<int>(std::ceil(timeout)))) == 1;
    if (got) {
      Handle(event);
      while (sdl->SDL_PollEvent(&event)) Handle(event);
    }
    if (!running) break;
    Show();
    if (audio && MonotonicMs() >= audioCloseAt && sdl->SDL_GetQueuedAudioSize(audio) == 0) {
      sdl->SDL_CloseAudioDevice(audio);
      audio = 0;
    }
  }
}

// Turns the program's requests to be shown (a futex word of the adapter,
// where any program on it can raise them) into events of the window.
void WindowConsole::Window::Bridge() {
  Adapter& a = TheAdapter();
  std::uint32_t seen = a.presentRequest.load();
  // A request made before this thread looked is shown all the same.
  Wake();
  while (running) {
    FutexWait(a.presentRequest, seen, kForever);
    const std::uint32_t now = a.presentRequest.load();
    if (now != seen) {
      seen = now;
      Wake();
    }
  }
}

void WindowConsole::Window::Handle(const SDL_Event& event) {
  if (event.type == wakeEvent) {
    wakePending = false;
    return;
  }
  switch (event.type) {
    case SDL_QUIT:
      // Closing the window ends the program as a hang-up does.
      kill(getpid(), SIGHUP);
      break;
    case SDL_WINDOWEVENT:
      if (event.window.event == SDL_WINDOWEVENT_CLOSE) kill(getpid(), SIGHUP);
      redraw = true;
      break;
    case SDL_KEYDOWN: {
      const SDL_Keysym& key = event.key.keysym;
      if ((key.mod & KMOD_ALT) && (key.sym == SDLK_RETURN || key.sym == SDLK_KP_ENTER)) {
        const bool full = sdl->SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN_DESKTOP;
        sdl->SDL_SetWindowFullscreen(window, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
        redraw = true;
      } else if ((key.mod & KMOD_CTRL) && key.sym == SDLK_c) {
        // Ctrl-C ends the program cleanly, as an interrupt does.
        kill(getpid(), SIGINT);
      } else if (const KeyCode code = KeyFromPress(key.sym, key.mod); !code.empty()) {
        PushKey(code);
      }
      break;
    }
    case SDL_TEXTINPUT:
      for (const KeyCode& code : KeysFromText(event.text.text)) PushKey(code);
      break;
    default: break;
  }
}

void WindowConsole::Window::Show() {
  Adapter& a = TheAdapter();
  const double now = MonotonicMs();
  if (const auto tone = present.NewTone(a)) PlayTone(tone->hertz, tone->ms);
  if (!redraw && !present.Due(a, now)) return;
  const PresentState::Showing showing = PresentState::Start(a, now);
  const render::TextScreen s = render::ScreenOf(a);
  if (render::WidthOf(s) != screenWidth) {
    // The sequencer's clock changed the width of a character: a texture of
    // the new width, shown in the same 4:3 (or at whole scales).
    SDL_Texture* wider = sdl->SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STREAMING,
                                                render::WidthOf(s), render::kHeight);
    if (wider) {
      sdl->SDL_DestroyTexture(screen);
      screen = wider;
      sdl->SDL_SetTextureScaleMode(screen, SDL_ScaleModeNearest);
      screenWidth = render::WidthOf(s);
      scaledWidth = 0;
    }
  }
  render::Render(s, showing.phase, pixels.data(), screenWidth);
  Draw();
  redraw = false;
  present.Done(a, showing, render::HasBlink(s), s.cursorShown);
}

void WindowConsole::Window::Draw() {
  sdl->SDL_UpdateTexture(screen, nullptr, pixels.data(), screenWidth * sizeof(render::Pixel));
  int width = 0, height = 0;
  sdl->SDL_GetRendererOutputSize(renderer, &width, &height);
  sdl->SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
  sdl->SDL_RenderClear(renderer);
  if (square) {
    // Whole-number scales only: every dot the same size.
    const int k = std::max(1, std::min(width / screenWidth, height / render::kHeight));
    const SDL_Rect to{(width - screenWidth * k) / 2, (height - render::kHeight * k) / 2, screenWidth * k,
                      render::kHeight * k};
    sdl->SDL_RenderCopy(renderer, screen, nullptr, &to);
  } else {
    // The 4:3 picture as large as the window holds it. The dots are first
    // scaled up by whole numbers (sharp), then down to the picture by a
    // linear filter, which softens only the edges between dots.
    const int w = std::min(width, height * 4 / 3), h = w * 3 / 4;
    const SDL_Rect to{(width - w) / 2, (height - h) / 2, w, h};
    const int sw = screenWidth * std::max(1, (w + screenWidth - 1) / screenWidth);
    const int sh = render::kHeight * std::max(1, (h + render::kHeight - 1) / render::kHeight);
    if (sw != scaledWidth || sh != scaledHeight) {
      if (scaled) sdl->SDL_DestroyTexture(scaled);
      scaled = sdl->SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_TARGET, sw, sh);
      if (scaled) sdl->SDL_SetTextureScaleMode(scaled, SDL_ScaleModeLinear);
      scaledWidth = sw;
      scaledHeight = sh;
    }
    if (scaled && sdl->SDL_SetRenderTarget(renderer, scaled) == 0) {
      sdl->SDL_RenderCopy(renderer, screen, nullptr, nullptr);
      sdl->SDL_SetRenderTarget(renderer, nullptr);
      sdl->SDL_RenderCopy(renderer, scaled, nullptr, &to);
    } else {
      sdl->SDL_RenderCopy(renderer, screen, nullptr, &to);
    }
  }
  sdl->SDL_RenderPresent(renderer);
}

// A square wave of `hertz` for `ms` on the sound device, opened when first
// needed; with no device, silence.
void WindowConsole::Window::PlayTone(double hertz, double ms) {
  if (!audio) {
    if (!audioTried) {
      audioTried = true;
      QuietSoundLibrary();
      if (sdl->SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return;
    }
    if (!sdl->SDL_WasInit(SDL_INIT_AUDIO)) return;
    SDL_AudioSpec want{};
    want.freq = kSampleRate;
    want.format = AUDIO_S16SYS;
    want.channels = 1;
    want.samples = 512;
    audio = sdl->SDL_OpenAudioDevice(nullptr, 0, &want, nullptr, 0);
    if (!audio) return;
    sdl->SDL_PauseAudioDevice(audio, 0);
  }
  const std::size_t count = static_cast<std::size_t>(ms * kSampleRate / 1000);
  std::vector<Sint16> samples(count, 0);
  if (hertz > 0)
    for (std::size_t i = 0; i < count; ++i)
      samples[i] =
          static_cast<long>(std::floor(i * 2.0 * hertz / kSampleRate)) % 2 == 0 ? kToneLevel : -kToneLevel;
  sdl->SDL_QueueAudio(audio, samples.data(), static_cast<Uint32>(samples.size() * sizeof(Sint16)));
  audioCloseAt = MonotonicMs() + ms + kSoundLingerMs;
}

std::unique_ptr<WindowConsole> WindowConsole::Make() {
  std::string reason;
  auto window = std::make_unique<Window>();
  window->square = SquarePixels(reason);
  if (!reason.empty()) {
    std::fprintf(stderr, "%s\n", reason.c_str());
    return nullptr;
  }
  const char* x = std::getenv("DISPLAY");
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  if ((!x || !*x) && (!wayland || !*wayland)) {
    std::fprintf(stderr,
                 "Skarnweave's window needs a display, and neither DISPLAY nor WAYLAND_DISPLAY is set "
                 "(without SKW_CONSOLE=window it runs in the terminal).\n");
    return nullptr;
  }
  sdl = LoadSdl(reason);
  if (!sdl) {
    std::fprintf(stderr, "Skarnweave %s\n", reason.c_str());
    return nullptr;
  }
  std::unique_ptr<WindowConsole> console(new WindowConsole);
  console->window_ = std::move(window);
  Window* w = console->window_.get();
  // The window lives on the console's thread, which opens it, shows it and
  // reads its events until the end.
  std::promise<std::string> opened;
  auto result = opened.get_future();
  console->thread_ = StartConsoleThread([w, &opened] {
    std::string why;
    if (!w->Open(why)) {
      opened.set_value(why);
      return;
    }
    opened.set_value("");
    w->Run();
    w->Close();
  });
  reason = result.get();
  if (!reason.empty()) {
    console->thread_.join();
    std::fprintf(stderr, "Skarnweave %s\n", reason.c_str());
    return nullptr;
  }
  console->bridge_ = StartConsoleThread([w] { w->Bridge(); });
  return console;
}

WindowConsole::~WindowConsole() { Stop(); }

void WindowConsole::Stop() {
  if (!bridge_.joinable() || !window_->running.exchange(false)) return;
  AskForPresent(TheAdapter());
  bridge_.join();
  window_->Wake();
  thread_.join();
}

void WindowConsole::Finish(int) {
  // The last screen is shown before the window goes.
  Present();
  Stop();
  if (const char* path = std::getenv("SKW_SCREEN")) WriteScreenFile(path);
}

}  // namespace skw
