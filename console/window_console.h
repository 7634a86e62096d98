// The window console: the adapter drawn by render/ in a window of its own, as
// a VGA monitor shows text mode (720 x 400 at 4:3), its keys read from the
// window, tones played as square waves on the sound device. Built on SDL2.
// When the program ends, the window keeps its last screen until a key or
// its closing, as a terminal keeps it above the prompt.
//
// SKW_WINDOW lists, separated by commas, how the window starts: 720x400
// (the VGA's dots as square pixels, at scale 1 in a window of that size,
// whole-number scales in a larger one), fullscreen, mute (no tones until
// Alt+M). SKW_SCREEN names a file for the last screen, as on the headless
// console.
#pragma once

#include <memory>
#include <string>
#include <thread>

#include "console/present_client.h"

namespace skw {

class WindowConsole final : public PresentClient {
 public:
  // Opens the window. Returns nullptr with a message on stderr when there
  // is no display to open it on.
  static std::unique_ptr<WindowConsole> Make();
  ~WindowConsole() override;

  void Finish(int status) override;

 private:
  WindowConsole() = default;
  void Stop();

  struct Window;
  std::unique_ptr<Window> window_;
  std::thread thread_, bridge_;
};

}  // namespace skw
