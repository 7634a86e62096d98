// The window console on a real X server (Xvfb): its pixels against skwshot's
// picture of the same screen, the 4:3 picture, keys typed with xdotool,
// closing the window, the last screen kept after the end, full screen, the
// square wave of a tone and muting it, the launcher's options, and no
// display at all.
// gtest before Xlib, whose macros (None, Bool) would clash with it.
#include <gtest/gtest.h>
// clang-format off
#include <X11/Xlib.h>
#include <X11/Xutil.h>
// clang-format on
#include <fcntl.h>
#include <png.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <future>
#include <map>
#include <memory>
#include <thread>
#include <vector>

#include "tests/support/run.h"
#include "tests/support/screen_file.h"
#include "tests/support/xvfb.h"

namespace skw::test {
namespace {

namespace fs = std::filesystem;
using Pixels = std::vector<std::uint32_t>;

struct Image {
  int width = 0, height = 0;
  Pixels pixels;  // 0x00RRGGBB
};

// One X server for the whole suite.
class WindowConsoleTest : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    server_ = new Xvfb;
    if (!server_->ok()) return;
    display_ = server_->display();
    x_ = XOpenDisplay(display_.c_str());
  }
  // A test without its server fails; it is not skipped.
  void SetUp() override {
    ASSERT_TRUE(server_->ok()) << "Xvfb did not start";
    ASSERT_NE(x_, nullptr) << "cannot open the display " << display_;
  }
  static void TearDownTestSuite() {
    if (x_) XCloseDisplay(x_);
    delete server_;
  }

  void OnWindowConsole(std::map<std::string, std::string>& env) {
    env["SKW_CONSOLE"] = "window";
    env["TMPDIR"] = dir_.path();
    // Under the sanitizers: the display's libraries (D-Bus, X, Mesa, some
    // unloaded before the exit) keep allocations to the end, which the leak
    // checker cannot tell from ours; the same code is leak-checked headless.
    if (const char* asan = std::getenv("ASAN_OPTIONS"))
      env["ASAN_OPTIONS"] = std::string(asan) + ":detect_leaks=0";
  }

  // Runs a program on the window console in the background.
  std::future<RunResult> Start(const std::string& program, const std::vector<std::string>& args,
                               std::map<std::string, std::string> env) {
    OnWindowConsole(env);
    env["DISPLAY"] = display_;
    env.emplace("SDL_AUDIODRIVER", "dummy");
    return std::async(std::launch::async, [=, this] { return RunProgram(program, args, env, dir_.path()); });
  }

  std::string Shell(const std::string& command) { return server_->Client(command); }
  Window AwaitWindow() { return server_->AwaitWindow(); }
  void Keys(const std::string& keys) { Shell("xdotool key --delay 100 " + keys); }

  std::string Title(Window w) {
    std::string title = Shell("xdotool getwindowname " + std::to_string(w));
    if (!title.empty() && title.back() == '\n') title.pop_back();
    return title;
  }
  template <typename Done>
  static bool Eventually(Done done) {
    for (int i = 0; i < 200; ++i) {
      if (done()) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
  }
  // The program has ended: its window says so, and keeps the last screen.
  bool AwaitEnd(Window w) {
    return Eventually([&] { return Title(w).find("ended, a key closes the window") != std::string::npos; });
  }
  // Lets the window of a program that has ended go, with a key.
  void LetGo(Window w) {
    ASSERT_TRUE(AwaitEnd(w)) << Title(w);
    Keys("space");
  }
  // What windows ask the window manager for (client messages to the root
  // window), from now on.
  static void WatchRequests() {
    XSelectInput(x_, DefaultRootWindow(x_), SubstructureNotifyMask);
    XSync(x_, False);
  }
  // Whether `w` has asked to be full screen since WatchRequests, within
  // ten seconds; the watch ends.
  static bool AskedForFullScreen(Window w) {
    const Atom state = XInternAtom(x_, "_NET_WM_STATE", False);
    const Atom full = XInternAtom(x_, "_NET_WM_STATE_FULLSCREEN", False);
    bool asked = false;
    for (int i = 0; i < 200 && !asked; ++i) {
      while (!asked && XPending(x_)) {
        XEvent event;
        XNextEvent(x_, &event);
        const XClientMessageEvent& m = event.xclient;
        asked = event.type == ClientMessage && m.window == w && m.message_type == state && m.data.l[0] == 1 &&
                (static_cast<Atom>(m.data.l[1]) == full || static_cast<Atom>(m.data.l[2]) == full);
      }
      if (!asked) std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    XSelectInput(x_, DefaultRootWindow(x_), NoEventMask);
    XSync(x_, True);
    return asked;
  }
  // What a window manager sends for the close button.
  static void SendClose(Window w) {
    XEvent close{};
    close.xclient.type = ClientMessage;
    close.xclient.window = w;
    close.xclient.message_type = XInternAtom(x_, "WM_PROTOCOLS", False);
    close.xclient.format = 32;
    close.xclient.data.l[0] = static_cast<long>(XInternAtom(x_, "WM_DELETE_WINDOW", False));
    close.xclient.data.l[1] = CurrentTime;
    XSendEvent(x_, w, False, NoEventMask, &close);
    XFlush(x_);
  }

  static Image Grab(Window w) {
    XWindowAttributes attributes{};
    XGetWindowAttributes(x_, w, &attributes);
    Image image{attributes.width, attributes.height, {}};
    XImage* x = XGetImage(x_, w, 0, 0, attributes.width, attributes.height, AllPlanes, ZPixmap);
    if (!x) return {};
    for (int y = 0; y < image.height; ++y)
      for (int c = 0; c < image.width; ++c) image.pixels.push_back(XGetPixel(x, c, y) & 0xFFFFFF);
    XDestroyImage(x);
    return image;
  }
  // The window's picture once it has settled on what `done` wants.
  template <typename Done>
  Image GrabWhen(Window w, Done done) {
    Image image;
    for (int i = 0; i < 200 && !done(image = Grab(w)); ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    return image;
  }

  static Image ReadPng(const std::string& path) {
    png_image png{};
    png.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&png, path.c_str())) return {};
    png.format = PNG_FORMAT_RGB;
    std::vector<std::uint8_t> rgb(PNG_IMAGE_SIZE(png));
    png_image_finish_read(&png, nullptr, rgb.data(), 0, nullptr);
    Image image{static_cast<int>(png.width), static_cast<int>(png.height), {}};
    for (std::size_t i = 0; i < rgb.size(); i += 3)
      image.pixels.push_back(rgb[i] << 16 | rgb[i + 1] << 8 | rgb[i + 2]);
    return image;
  }

  // skwshot's picture of the screen PROBE shows on the headless console
  // when it waits for its first key.
  Image HeadlessPicture(const std::vector<std::string>& args) {
    const std::string screen = dir_.File("headless.scn"), png = dir_.File("headless.png");
    RunProgram(PROBE_PATH, args, {{"SKW_CONSOLE", "headless"}, {"SKW_KEYS", ""}, {"SKW_SCREEN", screen}},
               dir_.path());
    RunProgram(SKWSHOT_PATH, {screen, png}, {}, dir_.path());
    return ReadPng(png);
  }

  // Each colour's share of the picture, each pixel counted as the nearest
  // of `palette` (the 4:3 filter blends the edges between dots).
  static std::map<std::uint32_t, double> Shares(const Image& image,
                                                const std::vector<std::uint32_t>& palette) {
    std::map<std::uint32_t, double> shares;
    auto distance = [](std::uint32_t a, std::uint32_t b) {
      int d = 0;
      for (int shift : {0, 8, 16}) d += std::abs(int(a >> shift & 255) - int(b >> shift & 255));
      return d;
    };
    for (std::uint32_t p : image.pixels) {
      std::uint32_t best = palette[0];
      for (std::uint32_t c : palette)
        if (distance(p, c) < distance(p, best)) best = c;
      shares[best] += 1.0 / image.pixels.size();
    }
    return shares;
  }

  static bool Gone(std::future<RunResult>& run) {
    return run.wait_for(std::chrono::seconds(10)) == std::future_status::ready;
  }
  // The magazine's working folders in the test's directory.
  int WorkDirs() const {
    int n = 0;
    for (const auto& entry : fs::directory_iterator(dir_.path()))
      n += entry.path().filename().string().starts_with("skw3-");
    return n;
  }

  TempDir dir_;
  static inline Xvfb* server_ = nullptr;
  static inline std::string display_;
  static inline Display* x_ = nullptr;
};

// At square pixels and scale 1 the window is, dot for dot, skwshot's
// picture of the same screen: every glyph, every colour; and a child
// program's drawing, which reaches the parent's window through the adapter.
TEST_F(WindowConsoleTest, SquarePixelsAreSkwshotsPicture) {
  // The parent finds its child in the current directory.
  fs::copy_file(PROBE_PATH, dir_.File("PROBE"));
  // The parent ends on the child's key and then its own.
  for (const auto& [mode, keys] : {std::pair{"glyphs", "Return"}, std::pair{"parent", "Return Return"}}) {
    SCOPED_TRACE(mode);
    const Image expected = HeadlessPicture({mode});
    ASSERT_EQ(expected.width, 720);
    auto run = Start(PROBE_PATH, {mode}, {{"SKW_WINDOW", "720x400"}});
    const Window w = AwaitWindow();
    ASSERT_NE(w, 0u);
    const Image shown = GrabWhen(w, [&](const Image& i) { return i.pixels == expected.pixels; });
    EXPECT_EQ(shown.width, 720);
    EXPECT_EQ(shown.height, 400);
    EXPECT_TRUE(shown.pixels == expected.pixels) << "the window differs from skwshot's picture";
    Keys(keys);
    LetGo(w);
    ASSERT_TRUE(Gone(run));
  }
}

// At its default the window shows the 4:3 picture, in the same colours in
// the same shares as the VGA's dots.
TEST_F(WindowConsoleTest, DefaultIsFourByThreeInTheSameColours) {
  const Image expected = HeadlessPicture({"glyphs"});
  std::vector<std::uint32_t> palette;
  for (std::uint32_t p : expected.pixels)
    if (std::find(palette.begin(), palette.end(), p) == palette.end()) palette.push_back(p);
  const auto want = Shares(expected, palette);
  auto run = Start(PROBE_PATH, {"glyphs"}, {});
  const Window w = AwaitWindow();
  ASSERT_NE(w, 0u);
  const Image shown = GrabWhen(w, [&](const Image& i) {
    if (i.pixels.empty()) return false;
    const auto got = Shares(i, palette);
    for (const auto& [colour, share] : want)
      if (std::abs((got.count(colour) ? got.at(colour) : 0) - share) > 0.01) return false;
    return true;
  });
  EXPECT_EQ(shown.width * 3, shown.height * 4) << shown.width << " x " << shown.height;
  EXPECT_GT(shown.width, 720);
  const auto got = Shares(shown, palette);
  for (const auto& [colour, share] : want)
    EXPECT_NEAR(got.count(colour) ? got.at(colour) : 0, share, 0.01) << std::hex << colour;
  Keys("Return");
  LetGo(w);
  ASSERT_TRUE(Gone(run));
}

// Keys typed into the window reach the program as the terminal's KeyCodes,
// a non-ASCII character as its code page 437 code.
TEST_F(WindowConsoleTest, KeysAreTheTerminalsKeyCodes) {
  const std::string screen = dir_.File("keys.scn");
  auto run = Start(PROBE_PATH, {"keys"}, {{"SKW_SCREEN", screen}});
  const Window w = AwaitWindow();
  ASSERT_NE(w, 0u);
  // clang-format off
  const struct { const char* key; const char* code; } keys[] = {
      {"Up", "0 72"},     {"Down", "0 80"},  {"Left", "0 75"},    {"Right", "0 77"},  {"Home", "0 71"},
      {"End", "0 79"},    {"Prior", "0 73"}, {"Next", "0 81"},    {"Insert", "0 82"}, {"Delete", "0 83"},
      {"F1", "0 59"},     {"F10", "0 68"},   {"F11", "0 133"},    {"F12", "0 134"},   {"Escape", "27"},
      {"BackSpace", "8"}, {"Tab", "9"},      {"a", "97"},         {"shift+z", "90"},  {"less", "60"},
      {"eacute", "130"},  {"udiaeresis", "129"}, {"Return", "13"},
  };
  // clang-format on
  // The window's own chords reach the program as nothing (Alt+M twice:
  // muted, then not).
  std::string all = "alt+m alt+m ", want;
  for (const auto& k : keys) {
    all += std::string(k.key) + " ";
    want += "key " + std::string(k.code) + " \n";
  }
  Keys(all);
  LetGo(w);
  ASSERT_TRUE(Gone(run));
  const RunResult result = run.get();
  EXPECT_EQ(result.exitStatus, 0) << "signal " << result.signal << ": " << result.output;
  const ScreenFile shown(screen);
  ASSERT_TRUE(shown.ok());
  std::string got;
  for (int row = 1; row <= shown.rows(); ++row) {
    std::string text = shown.Text(row);
    if (!text.starts_with("key ")) continue;
    text.erase(text.find_last_not_of(' ') + 1);
    got += text + " \n";
  }
  EXPECT_EQ(got, want);
}

// Closing the window ends the program as a hang-up does, Ctrl-C as an
// interrupt does: the working directory goes with it either way.
TEST_F(WindowConsoleTest, ClosingTheWindowOrCtrlCEndsTheRun) {
  const struct {
    const char* how;
    int signal;
  } ends[] = {{"close", SIGHUP}, {"ctrl+c", SIGINT}};
  for (const auto& end : ends) {
    SCOPED_TRACE(end.how);
    auto run = Start(SKW3_PATH, {}, {});
    const Window w = AwaitWindow();
    ASSERT_NE(w, 0u);
    EXPECT_EQ(WorkDirs(), 1);
    if (end.signal == SIGHUP) {
      SendClose(w);
    } else {
      Keys(end.how);
    }
    ASSERT_TRUE(Gone(run));
    const RunResult result = run.get();
    EXPECT_EQ(result.signal, end.signal) << result.output;
    EXPECT_EQ(WorkDirs(), 0);
  }
}

// The display lost (its X server ends) ends the run as closing the window
// does: a hang-up, the working folder gone with it.
TEST_F(WindowConsoleTest, LosingTheDisplayEndsTheRunAsAHangUp) {
  auto own = std::make_unique<Xvfb>();
  ASSERT_TRUE(own->ok()) << "Xvfb did not start";
  std::map<std::string, std::string> env{{"DISPLAY", own->display()}, {"SDL_AUDIODRIVER", "dummy"}};
  OnWindowConsole(env);
  auto run =
      std::async(std::launch::async, [=, this] { return RunProgram(SKW3_PATH, {}, env, dir_.path()); });
  ASSERT_NE(own->AwaitWindow(), 0u);
  EXPECT_EQ(WorkDirs(), 1);
  own.reset();
  ASSERT_TRUE(Gone(run));
  const RunResult result = run.get();
  EXPECT_EQ(result.signal, SIGHUP) << result.output;
  EXPECT_EQ(WorkDirs(), 0);
}

// What SDL's disk driver played into `path`, from the first sample that is
// not silence to the last.
std::vector<std::int16_t> Sounding(const std::string& path) {
  const std::string bytes = ReadFile(path);
  std::vector<std::int16_t> samples(bytes.size() / 2);
  std::memcpy(samples.data(), bytes.data(), samples.size() * 2);
  const auto first = std::find_if(samples.begin(), samples.end(), [](std::int16_t s) { return s != 0; });
  const auto last = std::find_if(samples.rbegin(), samples.rend(), [](std::int16_t s) { return s != 0; });
  return first == samples.end() ? std::vector<std::int16_t>{} : std::vector<std::int16_t>(first, last.base());
}

constexpr double kSampleRate = 48000;
constexpr double kToneMs = 1000 / 18.2;  // one tick

std::map<std::string, std::string> DiskSound(const std::string& path) {
  return {{"SDL_AUDIODRIVER", "disk"}, {"SDL_DISKAUDIOFILE", path}, {"SDL_DISKAUDIODELAY", "0"}};
}

// A tone of 1000 Hz for one tick is about 55 ms of a 1000 Hz square wave on
// the sound device (SDL's disk driver writes what it plays to a file).
TEST_F(WindowConsoleTest, ToneIsASquareWave) {
  const std::string sound = dir_.File("sound.raw");
  auto run = Start(PROBE_PATH, {"tone"}, DiskSound(sound));
  const Window w = AwaitWindow();
  ASSERT_NE(w, 0u);
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  Keys("Return");
  LetGo(w);
  ASSERT_TRUE(Gone(run));
  const std::vector<std::int16_t> tone = Sounding(sound);
  ASSERT_FALSE(tone.empty()) << "no sound";
  EXPECT_NEAR(tone.size() / kSampleRate * 1000, kToneMs, 2) << "ms";
  int crossings = 0;
  for (std::size_t i = 1; i < tone.size(); ++i) crossings += (tone[i - 1] < 0) != (tone[i] < 0);
  EXPECT_NEAR(crossings / 2.0 / (tone.size() / kSampleRate), 1000, 30) << "Hz";
  for (std::int16_t s : tone) ASSERT_EQ(std::abs(s), std::abs(tone[0])) << "not a square wave";
}

// With no sound device a tone is silence: no error, nothing said.
TEST_F(WindowConsoleTest, NoSoundDeviceIsSilence) {
  auto run = Start(PROBE_PATH, {"tone"}, {{"SDL_AUDIODRIVER", "alsa"}, {"ALSA_CARD", "skw-no-such-card"}});
  const Window w = AwaitWindow();
  ASSERT_NE(w, 0u);
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  Keys("Return");
  LetGo(w);
  ASSERT_TRUE(Gone(run));
  const RunResult result = run.get();
  EXPECT_EQ(result.exitStatus, 0) << "signal " << result.signal;
  EXPECT_EQ(result.output, "");
}

// Muted from the start (SKW_WINDOW=mute) or by Alt+M, a tone is silence and
// the title says so; Alt+M again gives the tones back. PROBE sounds a tone
// at its start and one for the key typed after Alt+M: one of them sounds.
TEST_F(WindowConsoleTest, MutedTonesAreSilence) {
  const struct {
    const char* how;
    const char* settings;
    const char* titleAtStart;
    const char* titleAfterAltM;
  } cases[] = {
      {"muted at the start", "mute", "Skarnweave (muted)", "Skarnweave"},
      {"muted by Alt+M", "", "Skarnweave", "Skarnweave (muted)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.how);
    const std::string sound = dir_.File("muted.raw");
    auto env = DiskSound(sound);
    env["SKW_WINDOW"] = c.settings;
    auto run = Start(PROBE_PATH, {"tone"}, env);
    const Window w = AwaitWindow();
    ASSERT_NE(w, 0u);
    EXPECT_EQ(Title(w), c.titleAtStart);
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    Keys("alt+m");
    EXPECT_TRUE(Eventually([&] { return Title(w) == c.titleAfterAltM; })) << Title(w);
    Keys("t Return");
    LetGo(w);
    ASSERT_TRUE(Gone(run));
    const RunResult result = run.get();
    EXPECT_EQ(result.exitStatus, 0) << "signal " << result.signal << ": " << result.output;
    EXPECT_NEAR(Sounding(sound).size() / kSampleRate * 1000, kToneMs, 2) << "ms of sound, not one tone";
    fs::remove(sound);
  }
}

// When the program ends the window keeps its last screen until a key or
// its closing, as a terminal keeps it above the prompt; a modifier or a
// chord of the window's own is no such key. The status is the program's.
TEST_F(WindowConsoleTest, LastScreenStaysUntilAKeyOrTheClose) {
  const Image expected = HeadlessPicture({"glyphs"});
  for (const bool byKey : {true, false}) {
    SCOPED_TRACE(byKey ? "key" : "close");
    auto run = Start(PROBE_PATH, {"glyphs"}, {{"SKW_WINDOW", "720x400"}});
    const Window w = AwaitWindow();
    ASSERT_NE(w, 0u);
    GrabWhen(w, [&](const Image& i) { return i.pixels == expected.pixels; });
    Keys("Return");
    ASSERT_TRUE(AwaitEnd(w)) << Title(w);
    Keys("shift alt+m alt+m");
    EXPECT_EQ(run.wait_for(std::chrono::milliseconds(500)), std::future_status::timeout)
        << "the window went with the program";
    EXPECT_TRUE(Grab(w).pixels == expected.pixels) << "the last screen did not stay";
    if (byKey) Keys("space");
    else SendClose(w);
    ASSERT_TRUE(Gone(run));
    const RunResult result = run.get();
    EXPECT_EQ(result.exitStatus, 0) << "signal " << result.signal << ": " << result.output;
  }
}

// Full screen from the start is asked of the window manager (Xvfb has
// none to grant it); a window of any size shows the 4:3 picture as large as
// it holds, in the same colours, black around it.
TEST_F(WindowConsoleTest, FullScreenIsAskedForAndAnySizeIsFilled) {
  const Image expected = HeadlessPicture({"glyphs"});
  std::vector<std::uint32_t> palette;
  for (std::uint32_t p : expected.pixels)
    if (std::find(palette.begin(), palette.end(), p) == palette.end()) palette.push_back(p);
  const auto want = Shares(expected, palette);
  WatchRequests();
  auto run = Start(PROBE_PATH, {"glyphs"}, {{"SKW_WINDOW", "fullscreen"}});
  const Window w = AwaitWindow();
  ASSERT_NE(w, 0u);
  EXPECT_TRUE(AskedForFullScreen(w));
  // All of it on the screen, which an X server draws pictures of.
  Shell("xdotool windowmove --sync " + std::to_string(w) + " 0 0 windowsize --sync " + std::to_string(w) +
        " 1280 1024");
  // 1280 x 960 in the middle, 32 lines of black above and below.
  auto picture = [](const Image& i) {
    Image inside{1280, 960, {}};
    inside.pixels.assign(i.pixels.begin() + 32 * 1280, i.pixels.begin() + (32 + 960) * 1280);
    return inside;
  };
  auto bars = [](const Image& i) {
    return std::all_of(i.pixels.begin(), i.pixels.begin() + 32 * 1280, [](auto p) { return p == 0; }) &&
           std::all_of(i.pixels.end() - 32 * 1280, i.pixels.end(), [](auto p) { return p == 0; });
  };
  const Image shown = GrabWhen(w, [&](const Image& i) {
    if (i.width != 1280 || i.height != 1024 || !bars(i)) return false;
    const auto got = Shares(picture(i), palette);
    for (const auto& [colour, share] : want)
      if (std::abs((got.count(colour) ? got.at(colour) : 0) - share) > 0.01) return false;
    return true;
  });
  ASSERT_EQ(shown.width, 1280);
  ASSERT_EQ(shown.height, 1024);
  EXPECT_TRUE(bars(shown)) << "no black above and below the picture";
  const auto got = Shares(picture(shown), palette);
  for (const auto& [colour, share] : want)
    EXPECT_NEAR(got.count(colour) ? got.at(colour) : 0, share, 0.01) << std::hex << colour;
  Keys("Return");
  LetGo(w);
  ASSERT_TRUE(Gone(run));
}

// The command as installed: `skarnweave --window --fullscreen --mute`
// opens the window muted and asks for full screen; an option it does not know for
// the window, or one without --window, is refused with its usage.
TEST_F(WindowConsoleTest, LauncherOptions) {
  const fs::path prefix = dir_.File("prefix");
  fs::create_directories(prefix / "bin");
  fs::create_directories(prefix / "lib");
  // As the install leaves it: executable.
  fs::copy_file(LAUNCHER_PATH, prefix / "bin/skarnweave");
  fs::permissions(prefix / "bin/skarnweave", fs::perms::owner_all);
  fs::create_directory_symlink(fs::path(SKW3_PATH).parent_path(), prefix / "lib/skarnweave");
  const std::string launcher = prefix / "bin/skarnweave";
  for (const std::vector<std::string>& wrong : {std::vector<std::string>{"--window", "--loud"}, {"--mute"}}) {
    const RunResult refused = RunProgram(launcher, wrong, {}, dir_.path());
    EXPECT_EQ(refused.exitStatus, 2) << wrong.back();
    EXPECT_NE(refused.output.find("Usage: skarnweave"), std::string::npos) << refused.output;
  }
  WatchRequests();
  auto run = Start(launcher, {"--window", "--fullscreen", "--mute"}, {});
  const Window w = AwaitWindow();
  ASSERT_NE(w, 0u);
  EXPECT_TRUE(AskedForFullScreen(w));
  EXPECT_EQ(Title(w), "Skarnweave (muted)");
  SendClose(w);
  ASSERT_TRUE(Gone(run));
  EXPECT_EQ(run.get().signal, SIGHUP);
}

// A file of art with iCE colours and 8-dot letters: 640 dots in the middle
// of the 720 x 400 window, bit 7 a bright background in every phase of the
// blink; the next piece, of 9 dots, fills the window's width again.
TEST_F(WindowConsoleTest, EightDotsAndIceColoursOfAnArtFile) {
  auto run = Start(SKWVIEW_PATH, {"--window", ART_FIXTURES "/ice.ans", MAGAZINE_SCREENS "/ANSI.1/OPENER.ANS"},
                   {{"SKW_WINDOW", "720x400"}});
  const Window w = AwaitWindow();
  ASSERT_NE(w, 0u);
  auto at = [](const Image& i, int x, int y) { return i.pixels[static_cast<std::size_t>(y) * i.width + x]; };
  auto leftBarBlack = [&](const Image& i) {
    for (int y = 0; y < i.height; ++y)
      for (int x = 0; x < 40; ++x)
        if (at(i, x, y) != 0) return false;
    return true;
  };
  // Cells 9-10 of the first row: ESC[5;44m, bright blue under iCE.
  const Image ice = GrabWhen(w, [&](const Image& i) {
    return i.width == 720 && at(i, 40 + 8 * 8 + 4, 8) == 0x5555FFu && leftBarBlack(i);
  });
  ASSERT_EQ(ice.width, 720);
  EXPECT_EQ(at(ice, 40 + 8 * 8 + 4, 8), 0x5555FFu);
  EXPECT_EQ(at(ice, 40 + 8 * 8 + 4, 16 + 8), 0x0000AAu);
  EXPECT_TRUE(leftBarBlack(ice));
  std::this_thread::sleep_for(std::chrono::milliseconds(600));  // past a turn of the blink clock
  EXPECT_EQ(at(Grab(w), 40 + 8 * 8 + 4, 8), 0x5555FFu);
  Keys("Return");
  const Image opener = GrabWhen(w, [&](const Image& i) { return !i.pixels.empty() && !leftBarBlack(i); });
  EXPECT_FALSE(leftBarBlack(opener)) << "the 9-dot piece does not fill the window";
  Keys("Escape");
  LetGo(w);
  ASSERT_TRUE(Gone(run));
  const RunResult result = run.get();
  EXPECT_EQ(result.exitStatus, 0) << "signal " << result.signal << ": " << result.output;
}

// With no display the program says so in one line and leaves nothing.
TEST_F(WindowConsoleTest, NoDisplayIsOneClearLine) {
  std::map<std::string, std::string> none{{"DISPLAY", ""}, {"WAYLAND_DISPLAY", ""}};
  OnWindowConsole(none);
  const RunResult result = RunProgram(SKW3_PATH, {}, none, dir_.path());
  EXPECT_EQ(result.exitStatus, 1);
  EXPECT_NE(result.output.find("display"), std::string::npos) << result.output;
  EXPECT_EQ(std::count(result.output.begin(), result.output.end(), '\n'), 1) << result.output;
  EXPECT_TRUE(fs::is_empty(dir_.path()));
  // A display that cannot be reached says so too.
  std::map<std::string, std::string> unreachableDisplay{{"DISPLAY", ":4093"}};
  OnWindowConsole(unreachableDisplay);
  const RunResult unreachable = RunProgram(SKW3_PATH, {}, unreachableDisplay, dir_.path());
  EXPECT_EQ(unreachable.exitStatus, 1);
  EXPECT_EQ(std::count(unreachable.output.begin(), unreachable.output.end(), '\n'), 1) << unreachable.output;
  EXPECT_TRUE(fs::is_empty(dir_.path()));
}

}  // namespace
}  // namespace skw::test
