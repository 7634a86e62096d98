// A small program on the emulated PC for the end-to-end tests of the
// platform and consoles. Its first argument picks what it does:
//   keys    shows the code of every key typed (row 3 on), until Enter
//   parent  runs "PROBE child" through RunCommand, then shows the last key
//   child   writes on the shared screen, waits for one key, shows it, ends
//   glyphs  shows all 256 characters and 16 x 8 colours, waits for Enter
//   blink   shows blinking words on three rows, waits for Enter
//   tone    sounds 1000 Hz for one tick, again at every key until Enter
//   fail    loads a screen image that does not exist
//   overflow shows a line, waits for a key, then overflows its stack
//   meddler runs "PROBE meddle", which leaves the terminal in the shell's
//           modes and writes on it behind the console's back; then waits
//           for a key
#include <termios.h>
#include <unistd.h>

#include <string>

#include "console/console_choice.h"
#include "platform/child_program.h"
#include "platform/dos.h"
#include "platform/pc.h"
#include "screen/direct_video.h"
#include "screen/text_screen.h"

namespace {

std::string Codes(const skw::KeyCode& key) {
  std::string text;
  for (unsigned char c : key) text += std::to_string(c) + " ";
  return text;
}

skw::KeyCode NextKey(skw::TextScreen& screen) {
  for (;;) {
    skw::KeyCode key = screen.ReadKey();
    if (!key.empty()) return key;
  }
}

void ShowKeys(skw::TextScreen& screen) {
  screen.SetCursor(1, 1);
  screen.PrintLine("Keys:");
  for (;;) {
    const skw::KeyCode key = NextKey(screen);
    screen.PrintLine("key " + Codes(key));
    if (key == "\r") return;
  }
}

void ShowGlyphs(skw::TextScreen& screen) {
  // Straight into video memory, so the control codes show as their glyphs.
  for (int code = 0; code < 256; ++code) {
    skw::WriteTextAt(std::string(1, static_cast<char>(code)), 1 + code / 64, 1 + code % 64, 0x1F, 0, 1);
  }
  for (int bg = 0; bg < 8; ++bg) {
    for (int fg = 0; fg < 16; ++fg) {
      screen.SetCursor(6 + bg, 1 + fg * 3);
      screen.SetColour(fg, bg);
      screen.PrintText(" X ");
    }
  }
  screen.SetColour(7, 0);
  screen.SetCursor(15, 1);
  screen.PrintText("Press Enter");
  while (NextKey(screen) != "\r") {
  }
}

void ShowBlink(skw::TextScreen& screen) {
  // Yellow on blue, red on grey, white on black, each with the blink bit.
  skw::WriteTextAt("blinking at the top", 2, 5, 0x9E, 0, 1);
  skw::WriteTextAt("BLINKING IN THE MIDDLE", 12, 30, 0xF4, 0, 1);
  skw::WriteTextAt("blinking near the foot", 23, 50, 0x8F, 0, 1);
  while (NextKey(screen) != "\r") {
  }
}

// Deep enough to overflow any stack: each call keeps a page of its own.
int Overflow(int depth) {
  volatile char page[4096];
  page[0] = static_cast<char>(depth);
  if (depth == -1) return 0;  // never: the depth only grows
  return Overflow(depth + 1) + page[0];
}

}  // namespace

int main(int argc, char** argv) {
  skw::PcSetup setup;
  setup.programName = "PROBE";
  skw::StartPc(argc, argv, setup, skw::ConsoleFromEnvironment(setup.programName));
  skw::TextScreen screen;
  const std::string mode = argc > 1 ? argv[1] : "keys";
  if (mode == "keys") {
    ShowKeys(screen);
  } else if (mode == "parent") {
    screen.SetCursor(1, 1);
    screen.PrintText("parent before");
    skw::RunCommand("PROBE child");
    screen.SetCursor(20, 1);
    screen.PrintText("parent got " + Codes(NextKey(screen)));
  } else if (mode == "child") {
    screen.SetCursor(2, 1);
    screen.PrintText("child here");
    const skw::KeyCode key = NextKey(screen);
    screen.SetCursor(3, 1);
    screen.PrintText("child got " + Codes(key));
  } else if (mode == "glyphs") {
    ShowGlyphs(screen);
  } else if (mode == "blink") {
    ShowBlink(screen);
  } else if (mode == "tone") {
    screen.PrintText("tone");
    do skw::PlayTone(1000, 1);
    while (NextKey(screen) != "\r");
  } else if (mode == "fail") {
    screen.SetCursor(5, 1);
    skw::LoadScreenImage("MISSING.SCN");
  } else if (mode == "meddler") {
    screen.SetCursor(1, 1);
    screen.PrintText("before the meddling child");
    skw::RunCommand("PROBE meddle");
    screen.SetCursor(2, 1);
    screen.PrintText("after the meddling child");
    NextKey(screen);
  } else if (mode == "meddle") {
    termios modes{};
    tcgetattr(STDIN_FILENO, &modes);
    modes.c_lflag |= ICANON | ECHO | ISIG;
    modes.c_oflag |= OPOST;
    tcsetattr(STDIN_FILENO, TCSANOW, &modes);
    const char junk[] = "\x1b[2J\x1b[HJUNK FROM THE CHILD\r\n";
    [[maybe_unused]] ssize_t n = write(STDOUT_FILENO, junk, sizeof junk - 1);
  } else if (mode == "overflow") {
    screen.SetCursor(1, 1);
    screen.PrintText("about to overflow");
    NextKey(screen);
    Overflow(0);
  }
  skw::EndPc(0);
}
