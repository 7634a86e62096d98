#include "console/window_console.h"

#include <dlfcn.h>
#include <signal.h>
#include <time.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <future>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "console/console_thread.h"
#include "console/present_state.h"
#include "console/real_clock.h"
#include "console/screen_file.h"
#include "console/sdl_library.h"
#include "console/window_keys.h"
#include "console/window_picture.h"
#include "console/x_error_handler.h"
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

// How the window starts, from SKW_WINDOW.
struct WindowSettings {
  bool square = false, fullscreen = false, muted = false;
};

struct SettingWord {
  std::string_view word;
  bool WindowSettings::*setting;
};

constexpr SettingWord kSettingWords[] = {
    {"720x400", &WindowSettings::square},
    {"fullscreen", &WindowSettings::fullscreen},
    {"mute", &WindowSettings::muted},
};

bool ReadSettings(WindowSettings& settings, std::string& reason) {
  const char* list = std::getenv("SKW_WINDOW");
  if (!list) return true;
  for (std::string_view rest = list; !rest.empty();) {
    const std::size_t comma = rest.find(',');
    const std::string_view word = rest.substr(0, comma);
    rest = comma == std::string_view::npos ? std::string_view() : rest.substr(comma + 1);
    if (word.empty()) continue;
    const auto known = std::find_if(std::begin(kSettingWords), std::end(kSettingWords),
                                    [&](const SettingWord& w) { return w.word == word; });
    if (known == std::end(kSettingWords)) {
      reason = "SKW_WINDOW lists 720x400 (square pixels), fullscreen or mute, separated by commas; not " +
               std::string(word);
      return false;
    }
    settings.*(known->setting) = true;
  }
  return true;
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
  WindowSettings settings;
  SDL_Window* window = nullptr;
  SDL_Surface* surface = nullptr;  // the window's pixels, which the display shows
  std::optional<WindowPicture> picture;
  // The VGA's dots as the window shows them, and the next showing's: 720 x
  // 400, or 640 x 400 in 8-dot characters.
  int dotsWidth = render::kWidth, dotsHeight = render::kHeight;
  std::vector<render::Pixel> shown = std::vector<render::Pixel>(dotsWidth * dotsHeight);
  std::vector<render::Pixel> next = std::vector<render::Pixel>(dotsWidth * dotsHeight);
  std::vector<render::Pixel> scratch;  // pixels on their way to the surface
  Uint32 wakeEvent = 0;
  std::atomic<bool> running{true};
  std::atomic<bool> wakePending{false};

  PresentState present;
  // The window's own reasons to draw: a new size (all of it drawn again), a
  // part of it uncovered (sent again as it is).
  bool resized = true, exposed = false;
  bool chordText = false;  // the next text event is a chord's

  // The program has ended: the window waits for a key or its closing,
  // which `released` tells the program's thread.
  std::atomic<bool> ended{false};
  std::atomic<bool> released{false};
  std::string titleShown;

  bool audioTried = false;
  SDL_AudioDeviceID audio = 0;
  double audioCloseAt = 0;

  bool Open(std::string& reason);
  void Close();
  void Run();
  void Bridge();
  void Wake();
  void Release();
  void Type(const KeyCode& code);
  void End(int signal);
  void Handle(const SDL_Event& event);
  void Command(WindowCommand command);
  void Show();
  void Draw(const std::vector<Box>& dots);
  void Send(const std::vector<Box>& pixels);
  std::string Title() const;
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

void WindowConsole::Window::Release() {
  released = true;
  released.notify_all();
}

// Setup and teardown, mirror images.
bool WindowConsole::Window::Open(std::string& reason) {
  // The program's own handlers end it on a signal; SDL must not take them.
  sdl->SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  // Only a desktop's display: never a window drawn off screen or on the
  // console's frame buffer instead.
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  const char* driver = std::getenv("SDL_VIDEODRIVER");
  if (!driver) sdl->SDL_SetHint(SDL_HINT_VIDEODRIVER, wayland && *wayland ? "wayland,x11" : "x11");
  if (driver ? std::strcmp(driver, "x11") == 0 : !(wayland && *wayland)) SetXErrorHandlers();
  if (sdl->SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    const char* display = std::getenv("DISPLAY");
    reason = std::string("cannot open its window on the display ") + (display ? display : "") + " (" +
             sdl->SDL_GetError() + ")";
    return false;
  }
  // On X the window's pixels go to the server through shared memory, a box
  // at a time, so that a turn of the cursor sends one cell. SDL would else
  // draw them through OpenGL, the whole window at every showing, which
  // without a graphics card is the processor's work on all its cores.
  if (const char* opened = sdl->SDL_GetCurrentVideoDriver(); opened && std::strcmp(opened, "x11") == 0)
    sdl->SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  wakeEvent = sdl->SDL_RegisterEvents(1);
  const bool square = settings.square;
  const int width = square ? render::kWidth : kAspectWidth, height = square ? render::kHeight : kAspectHeight;
  titleShown = Title();
  window =
      sdl->SDL_CreateWindow(titleShown.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                            SDL_WINDOW_RESIZABLE | (settings.fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0));
  if (window) surface = sdl->SDL_GetWindowSurface(window);
  if (!surface) {
    reason = std::string("cannot open a window: ") + sdl->SDL_GetError();
    Close();
    return false;
  }
  sdl->SDL_SetWindowMinimumSize(window, render::kWidth / 4, render::kHeight / 4);
  return true;
}

void WindowConsole::Window::Close() {
  if (audio) sdl->SDL_CloseAudioDevice(audio);
  audio = 0;
  // The surface belongs to the window.
  if (window) sdl->SDL_DestroyWindow(window);
  window = nullptr;
  surface = nullptr;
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
    if (std::string title = Title(); title != titleShown) {
      titleShown = std::move(title);
      sdl->SDL_SetWindowTitle(window, titleShown.c_str());
    }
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

// A key for the program; after its end, the key that lets the window go.
void WindowConsole::Window::Type(const KeyCode& code) {
  if (ended) Release();
  else PushKey(code);
}

// Closing the window ends the program as a hang-up does, Ctrl-C as an
// interrupt does; after its end, either lets the window go.
void WindowConsole::Window::End(int signal) {
  if (ended) Release();
  else kill(getpid(), signal);
}

void WindowConsole::Window::Handle(const SDL_Event& event) {
  if (event.type == wakeEvent) {
    wakePending = false;
    return;
  }
  switch (event.type) {
    case SDL_QUIT: End(SIGHUP); break;
    case SDL_WINDOWEVENT:
      switch (event.window.event) {
        case SDL_WINDOWEVENT_CLOSE: End(SIGHUP); break;
        case SDL_WINDOWEVENT_SIZE_CHANGED: resized = true; break;
        case SDL_WINDOWEVENT_EXPOSED: exposed = true; break;
        default: break;
      }
      break;
    case SDL_KEYDOWN: {
      const SDL_Keysym& key = event.key.keysym;
      const WindowCommand command = CommandFromPress(key.sym, key.mod);
      // A chord's text event, if it has one, follows its press.
      chordText = command != WindowCommand::kNone;
      if (command != WindowCommand::kNone) Command(command);
      else if (const KeyCode code = KeyFromPress(key.sym, key.mod); !code.empty()) Type(code);
      break;
    }
    case SDL_TEXTINPUT:
      // The text of a chord of the window's own is no key of the program's.
      if (std::exchange(chordText, false)) break;
      for (const KeyCode& code : KeysFromText(event.text.text)) Type(code);
      break;
    default: break;
  }
}

void WindowConsole::Window::Command(WindowCommand command) {
  switch (command) {
    case WindowCommand::kFullScreen: {
      const bool full = sdl->SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN_DESKTOP;
      sdl->SDL_SetWindowFullscreen(window, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
      break;
    }
    case WindowCommand::kMute:
      settings.muted = !settings.muted;
      // A tone that sounds stops at once.
      if (settings.muted && audio) sdl->SDL_ClearQueuedAudio(audio);
      break;
    case WindowCommand::kInterrupt: End(SIGINT); break;
    case WindowCommand::kNone: break;
  }
}

// The title says what the window does with the tones, and after the
// program's end that the window waits.
std::string WindowConsole::Window::Title() const {
  std::string title = "Skarnweave";
  if (settings.muted) title += " (muted)";
  if (ended) title += " - ended, a key closes the window";
  return title;
}

void WindowConsole::Window::Show() {
  Adapter& a = TheAdapter();
  const double now = MonotonicMs();
  if (const auto tone = present.NewTone(a); tone && !settings.muted) PlayTone(tone->hertz, tone->ms);
  if (resized) {
    // A window of a new size has a new surface, drawn whole from the dots.
    // Without one nothing is drawn, and the showings go on into the dots.
    surface = sdl->SDL_GetWindowSurface(window);
    if (surface) {
      resized = exposed = false;
      picture.emplace(dotsWidth, dotsHeight, surface->w, surface->h, settings.square);
      Draw({Box{0, 0, dotsWidth, dotsHeight}});
    }
  }
  if (present.Due(a, now)) {
    const PresentState::Showing showing = PresentState::Start(a, now);
    const render::TextScreen s = render::ScreenOf(a);
    const bool widthChanged = render::WidthOf(s) != dotsWidth;
    if (widthChanged) {
      // The sequencer's clock changed the width of a character: dots of the
      // new width, in the same 4:3 (or at whole scales), the window drawn
      // whole, as the picture's edges move.
      dotsWidth = render::WidthOf(s);
      shown.resize(static_cast<std::size_t>(dotsWidth) * dotsHeight);
      next.resize(shown.size());
      if (surface) picture.emplace(dotsWidth, dotsHeight, surface->w, surface->h, settings.square);
    }
    render::Render(s, showing.phase, next.data(), dotsWidth);
    // Below a screen of fewer scan lines the VGA shows nothing.
    std::fill(next.begin() + render::HeightOf(s) * dotsWidth, next.end(), render::Pixel{0});
    if (widthChanged) {
      shown.swap(next);
      if (surface) Send({Box{0, 0, surface->w, surface->h}});
    } else {
      const std::vector<Box> changed = ChangedDots(shown.data(), next.data(), dotsWidth, dotsHeight);
      shown.swap(next);
      Draw(changed);
    }
    present.Done(a, showing, render::HasBlink(s), s.cursorShown);
  }
  if (exposed && surface) {
    exposed = false;
    sdl->SDL_UpdateWindowSurface(window);
  }
}

// Draws the window's pixels that show `dots` of the VGA's and sends them to
// the display in one present, one box around them all: the display copies
// what lies between from the shared surface, which costs the program
// nothing, and a present is one request.
void WindowConsole::Window::Draw(const std::vector<Box>& dots) {
  if (!surface || !picture) return;
  std::vector<Box> pixels;
  for (const Box& d : dots) pixels.push_back(picture->Showing(d));
  Send(pixels);
}

// Draws the window's `pixels` from the dots and sends them, as Draw does.
void WindowConsole::Window::Send(const std::vector<Box>& pixels) {
  if (!surface || !picture) return;
  int left = surface->w, top = surface->h, right = 0, bottom = 0;
  for (const Box& p : pixels) {
    if (p.Empty()) continue;
    scratch.resize(static_cast<std::size_t>(p.width) * p.height);
    picture->Draw(shown.data(), p, scratch.data(), p.width);
    auto* to = static_cast<std::uint8_t*>(surface->pixels) + p.y * surface->pitch +
               p.x * surface->format->BytesPerPixel;
    sdl->SDL_ConvertPixels(p.width, p.height, SDL_PIXELFORMAT_RGB888, scratch.data(),
                           p.width * static_cast<int>(sizeof(render::Pixel)), surface->format->format, to,
                           surface->pitch);
    left = std::min(left, p.x);
    top = std::min(top, p.y);
    right = std::max(right, p.x + p.width);
    bottom = std::max(bottom, p.y + p.height);
  }
  if (left >= right || top >= bottom) return;
  // The surface of a window whose size has just changed is gone; the
  // change's event draws the new one.
  const SDL_Rect sent{left, top, right - left, bottom - top};
  if (sdl->SDL_UpdateWindowSurfaceRects(window, &sent, 1) != 0) resized = true;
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
  if (!ReadSettings(window->settings, reason)) {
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
  // The last screen is shown, and stays until the reader lets it go.
  Present();
  if (const char* path = std::getenv("SKW_SCREEN")) WriteScreenFile(path);
  if (bridge_.joinable()) {
    window_->ended = true;
    window_->Wake();
    window_->released.wait(false);
  }
  Stop();
}

}  // namespace skw
