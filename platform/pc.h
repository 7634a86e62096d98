// The emulated PC of one program run: its adapter, its console, its private
// working directory, and the timing, sound and clock services of DOS and the
// BIOS.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/console.h"

namespace skw {

struct PcSetup {
  // The program's name, for messages on the Linux side.
  std::string programName;
  // Makes a private working directory for the run (removed on every end);
  // these DOS names are placed in it. Data files are read from the folder
  // that holds the program itself.
  bool privateWorkDir = false;
  std::vector<std::string> workNames;
  std::vector<std::string> magazineNames;
};

// Powers the PC on: creates (or, in a child program, inherits) the adapter,
// starts the console the program's main chose, installs the signal handlers.
// Ends the process with a message when the console cannot run.
void StartPc(int argc, char** argv, const PcSetup& setup, const ConsoleMaker& console);

// Ends the program run with `status`: the console's last screen, terminal
// restored, working directory removed.
[[noreturn]] void EndPc(int status);
// The same for a fatal error: the program that owns the terminal also
// writes "PROGRAM: failure" to standard error once the terminal is restored.
[[noreturn]] void EndPc(int status, std::string_view failure);

Console& ThePcConsole();

// The program's command tail: its arguments joined by single blanks.
const std::string& CommandTail();

// Waits `seconds`; a key press ends the wait at once and stays unread.
void Pause(int seconds);
// A fixed delay that no key ends (display pacing).
void Delay(double ms);
// Shows the screen as it is now before going on.
void Present();
// One paced step of an animation or a fade: the screen is shown, and `ms`
// pass in all.
void PaceStep(double ms);
// Sounds the speaker for `ticks` clock ticks of 1/18.2 s.
void PlayTone(double hertz, double ticks);
// The time of day as "HH:MM:SS".
std::string TimeOfDay();

// Called by RunCommand around a child program.
void SetChildProcess(int pid);

// Runs `main` as a child program inside this process, on the same adapter and
// console, with `args` as its arguments (argv[0] first): the web build, whose
// one module holds both programs. This program's run is set aside while the
// child's goes on; the child's end (EndPc) comes back here. Returns the
// child's exit status.
int RunInProcess(int (*main)(int argc, char** argv), const std::vector<std::string>& args);

// A file of the reader's that exists only while it is being written (the
// temporary of an application file): should a signal end the program before
// the file takes its real name, the handler removes it too. "" forgets it.
void NoteScratchFile(const std::string& path);

}  // namespace skw
