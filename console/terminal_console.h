// The terminal console's session, the side that owns the terminal: its modes,
// its signals (a new size, a stop, a continue) and two threads of its own,
// one reading keys, one showing the adapter, so that it keeps working while
// a child program draws on the same adapter. What it sends is made by the
// painter (terminal_painter.h); the program asks for screens through its
// PresentClient side.
#pragma once

#include <termios.h>

#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "console/held_keys.h"
#include "console/key_decoder.h"
#include "console/present_client.h"
#include "console/present_state.h"
#include "console/screen_frame.h"
#include "console/terminal_caps.h"
#include "console/terminal_painter.h"

namespace skw {

class TerminalConsole final : public PresentClient {
 public:
  // Takes over the terminal on standard input and output. Returns nullptr
  // with a message on stderr when there is no usable terminal.
  static std::unique_ptr<TerminalConsole> Make();
  ~TerminalConsole() override;

  // The program's first wait, show or tone holds the start until the
  // terminal has room for 80 x 25 (the notice says so meanwhile), so that
  // nothing plays unseen behind it.
  bool AwaitKey() override;
  void Wait(double ms, bool endOnKey) override;
  void Present() override;
  void Pace(double ms) override;
  void Tone(double hertz, double ticks) override;

  void Finish(int status) override;
  void ChildEnded() override;
  void EmergencyRestore() override;

 private:
  TerminalConsole() = default;
  void HoldStart();
  // Takes the terminal; false, with the reason, when it cannot. What was set
  // up by then is undone by TearDown, step for step.
  bool SetUp(std::string& reason);
  // Asks the terminal what terminfo does not say (terminal_questions.h),
  // waiting a bounded time; the keys typed meanwhile are kept in early_.
  void AskTerminal(TerminalCaps& caps);
  // Gives the terminal back as it was, with the last screen left in it when
  // showLastScreen.
  void TearDown(bool showLastScreen);
  // Readies, for a signal handler too, the bytes that give the terminal
  // back, leaving the cursor where the painter would leave it now.
  void PrepareGiveBackBytes();
  // Ctrl-Z or a stop from outside: the terminal back to the shell, the job
  // stopped; Resume takes the terminal again once the job is in the
  // foreground.
  void Suspend();
  void Resume();
  void InputLoop();
  // What the wake pipe brought: a stop, a continue, a new size.
  void HandleWake();
  // Reads what the terminal typed into the decoder; false when the terminal
  // hung up.
  bool ReadTerminal();
  // The decoded keys to the held keys, which the buffer takes as it has
  // room; Ctrl-C and Ctrl-Z act at once.
  void DeliverKeys();
  void DeliverKey(const KeyCode& key);
  void RenderLoop();
  // Shows the adapter as of `showing`; false when nothing had to be sent.
  bool Render(const PresentState::Showing& showing);
  void Send(const std::string& bytes);

  struct termios saved_ {
  }, raw_{};
  bool tookTerminal_ = false;
  bool handlersInstalled_ = false;
  std::unique_ptr<TerminalPainter> painter_;
  KeyDecoder decoder_;
  std::vector<KeyCode> early_;  // typed while the terminal was asked
  bool narrowLocale_ = false;   // the locale is not UTF-8: stand-ins drawn
  ScreenFrame frame_;
  PresentState present_;
  int leaveRow_ = -1;                        // where the give-back bytes leave the cursor
  std::atomic<std::uint32_t> startFits_{0};  // the terminal has had room for 80 x 25
  bool started_ = false;                     // the program's side: the start is no longer held
  std::atomic<bool> running_{false};
  std::unique_ptr<HeldKeys> held_;
  std::thread input_, render_, feeder_;
  int wakePipe_[2] = {-1, -1};
};

}  // namespace skw
