// The terminal console, the side that owns the terminal: shows the adapter in
// the terminal the program runs in and reads its keys, on threads of its own,
// so that it keeps working while a child program draws on the same adapter.
// The program asks it for screens through its PresentClient side.
#pragma once

#include <termios.h>

#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "console/cell_writer.h"
#include "console/key_decoder.h"
#include "console/present_client.h"
#include "console/present_state.h"
#include "console/screen_frame.h"
#include "console/terminal_caps.h"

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
  // Gives the terminal back as it was, with the last screen left in it when
  // showLastScreen.
  void TearDown(bool showLastScreen);
  // The bytes that put the terminal in the state the console keeps it in.
  std::string TakeBytes() const;
  // Readies, for a signal handler too, the bytes that undo TakeBytes and
  // leave the cursor where the shell's prompt keeps the screen whole: on the
  // first row below what the frame shows.
  void PrepareGiveBackBytes();
  // Ctrl-Z or a stop from outside: the terminal back to the shell, the job
  // stopped; Resume takes the terminal again once the job is in the
  // foreground.
  void Suspend();
  void Resume();
  void InputLoop();
  void RenderLoop();
  // Shows the adapter as of `showing`; false when nothing had to be sent.
  bool Render(const PresentState::Showing& showing);
  void Send(const std::string& bytes);

  TerminalCaps caps_;
  struct termios saved_ {
  }, raw_{};
  bool tookTerminal_ = false;
  bool handlersInstalled_ = false;
  std::unique_ptr<CellWriter> writer_;
  KeyDecoder decoder_;
  ScreenFrame frame_;
  int terminalRows_ = 0, terminalColumns_ = 0;
  int shownRows_ = 0;                        // rows of the text mode last drawn
  int leaveRow_ = -1;                        // where the give-back bytes leave the cursor,
  int leaveTerminalRows_ = -1;               // in a terminal of this height
  bool noticeShown_ = false;                 // the terminal is too small; a notice is up
  std::atomic<std::uint32_t> startFits_{0};  // the terminal has had room for 80 x 25
  bool started_ = false;                     // the program's side: the start is no longer held
  bool cursorVisible_ = false;
  int cursorCell_ = -1;
  int askedRows_ = 0;  // rows last asked of the terminal (0: never asked)
  PresentState present_;
  std::atomic<bool> running_{false};
  std::thread input_, render_;
  int wakePipe_[2] = {-1, -1};
};

}  // namespace skw
