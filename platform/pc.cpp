#include "platform/pc.h"

#include <dirent.h>
#include <signal.h>
#include <sys/prctl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "platform/adapter.h"
#include "platform/bios.h"
#include "platform/child_environment.h"
#include "platform/dos_path.h"
#include "platform/signal_sets.h"

namespace skw {
namespace {

std::unique_ptr<Console> gConsole;
std::string gCommandTail;
std::string gProgramName;
std::string gWorkDir;
// The program created the adapter and shows it; a child draws on its parent's.
bool gOwner = true;

// What a child program gets when its parent ends; the parent ends its child
// with it too.
constexpr int kParentEndedSignal = SIGTERM;

// What a signal handler may touch: fixed buffers prepared at start-up.
constexpr int kMaxWorkFiles = 8;
char gWorkFilePaths[kMaxWorkFiles][4096];
int gWorkFileCount = 0;
char gWorkDirPath[4096];
volatile sig_atomic_t gChildPid = 0;
char gScratchPath[4096];
volatile sig_atomic_t gScratchNoted = 0;

[[noreturn]] void Refuse(const std::string& message) {
  std::fprintf(stderr, "%s: %s\n", gProgramName.c_str(), message.c_str());
  std::exit(1);
}

void RemoveWorkFilesFromHandler() {
  for (int i = 0; i < gWorkFileCount; ++i) unlink(gWorkFilePaths[i]);
  if (gWorkDirPath[0]) rmdir(gWorkDirPath);
  if (gScratchNoted) unlink(gScratchPath);
}

void OnFatalSignal(int sig) {
  if (gChildPid > 0) kill(gChildPid, kParentEndedSignal);
  if (gConsole) gConsole->EmergencyRestore();
  RemoveWorkFilesFromHandler();
  signal(sig, SIG_DFL);
  raise(sig);
}

void InstallSignalHandlers() {
  // Crash signals run on their own stack, so a stack overflow still restores.
  // A zero-filled static: its pages are given only to a signal that uses them.
  alignas(64) static char altStack[1 << 16];
  stack_t ss{};
  ss.ss_sp = altStack;
  ss.ss_size = sizeof altStack;
  sigaltstack(&ss, nullptr);
  struct sigaction sa {};
  sa.sa_handler = OnFatalSignal;
  sa.sa_flags = SA_ONSTACK;
  sigemptyset(&sa.sa_mask);
  for (int sig : kFatalSignals) sigaction(sig, &sa, nullptr);
  signal(SIGPIPE, SIG_IGN);
}

std::string ProgramFolder() {
  std::error_code ec;
  auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  return ec ? std::string() : exe.parent_path().string();
}

void MakeWorkDir(const PcSetup& setup) {
  const char* tmp = std::getenv("TMPDIR");
  std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/skw3-XXXXXX";
  if (!mkdtemp(pattern.data())) Refuse("cannot make a working directory in " + pattern);
  // Made absolute once: a TMPDIR relative to where the reader started means
  // another place from inside the directory, where the viewer runs.
  std::error_code ec;
  gWorkDir = std::filesystem::absolute(pattern, ec).lexically_normal().string();
  if (ec) {
    rmdir(pattern.c_str());
    Refuse("cannot tell where the working directory " + pattern + " is");
  }
  std::snprintf(gWorkDirPath, sizeof gWorkDirPath, "%s", gWorkDir.c_str());
  for (const auto& name : setup.workNames) {
    if (gWorkFileCount == kMaxWorkFiles) break;
    std::snprintf(gWorkFilePaths[gWorkFileCount++], sizeof gWorkFilePaths[0], "%s/%s", gWorkDir.c_str(),
                  name.c_str());
  }
  SetDosFolder(DosFolder::Work, gWorkDir);
  PlaceDosNames(DosFolder::Work, setup.workNames);
}

void RemoveWorkDir() {
  if (gWorkDir.empty()) return;
  std::error_code ec;
  std::filesystem::remove_all(gWorkDir, ec);
  gWorkDir.clear();
  gWorkDirPath[0] = '\0';
}

// A child program ends when the program that started it ends: one killed
// outright cannot end it itself, and the child would wait on for keys that
// no one types. It ends as its parent's own ending would end it, restoring
// nothing: the terminal and the working directory are the parent's.
void EndWithParent() {
  const char* parent = std::getenv(std::string(kParentPidVariable).c_str());
  if (!parent || !*parent) return;
  prctl(PR_SET_PDEATHSIG, kParentEndedSignal);
  // A parent that died before the call has left us another one already.
  if (getppid() != std::atoi(parent)) {
    signal(kParentEndedSignal, SIG_DFL);
    raise(kParentEndedSignal);
    std::_Exit(1);
  }
  unsetenv(std::string(kParentPidVariable).c_str());
}

}  // namespace

void StartPc(int argc, char** argv, const PcSetup& setup, const ConsoleMaker& console) {
  gProgramName = setup.programName;
  for (int i = 1; i < argc; ++i) {
    if (i > 1) gCommandTail += ' ';
    gCommandTail += argv[i];
  }

  const std::string adapterVariable(kAdapterFdVariable);
  if (const char* fd = std::getenv(adapterVariable.c_str()); fd && *fd) {
    EndWithParent();
    if (!AttachAdapter(std::atoi(fd))) Refuse(adapterVariable + " does not name an adapter");
    gOwner = false;
    // Our own children start with a fresh adapter unless we hand ours on.
    unsetenv(adapterVariable.c_str());
  } else {
    if (CreateAdapter() < 0) Refuse(std::string("cannot create the display: ") + std::strerror(errno));
    bios::SetMode(bios::kColourText);
  }

  if (!setup.magazineNames.empty()) {
    SetDosFolder(DosFolder::Magazine, ProgramFolder());
    PlaceDosNames(DosFolder::Magazine, setup.magazineNames);
  }
  // A signal that came between the making of the working directory (or the
  // switch to raw mode) and the handlers that undo it would leave it behind:
  // until the handlers are in place, the ending signals wait.
  sigset_t previous;
  HoldEndingSignals(&previous);
  if (setup.privateWorkDir) MakeWorkDir(setup);

  gConsole = gOwner ? console.owner() : console.child();
  if (!gConsole) {
    RemoveWorkDir();
    std::exit(1);
  }
  InstallSignalHandlers();
  pthread_sigmask(SIG_SETMASK, &previous, nullptr);
}

void EndPc(int status) { EndPc(status, {}); }

void EndPc(int status, std::string_view failure) {
  if (gConsole) gConsole->Finish(status);
  // In one line after the terminal is restored, for a script or a log. A
  // child program's terminal is its parent's, which goes on and says why it
  // ends itself, if it does.
  if (!failure.empty() && gOwner)
    std::fprintf(stderr, "%s: %.*s\n", gProgramName.c_str(), static_cast<int>(failure.size()),
                 failure.data());
  RemoveWorkDir();
  // Nothing is left for a handler to undo: a signal now would only race the
  // exit itself (and a leak checker's stopped world at exit), so it waits
  // for good.
  HoldEndingSignals(nullptr);
  std::exit(status);
}

Console& ThePcConsole() { return *gConsole; }
const std::string& CommandTail() { return gCommandTail; }

void Pause(int seconds) {
  MarkActivity(TheAdapter());
  if (seconds > 0) gConsole->Wait(seconds * 1000.0, true);
}

void Delay(double ms) {
  MarkActivity(TheAdapter());
  gConsole->Wait(ms, false);
}

void Present() {
  MarkActivity(TheAdapter());
  gConsole->Present();
}

void PaceStep(double ms) {
  MarkActivity(TheAdapter());
  gConsole->Pace(ms);
}

void PlayTone(double hertz, double ticks) {
  MarkActivity(TheAdapter());
  gConsole->Tone(hertz, ticks);
}

std::string TimeOfDay() {
  MarkActivity(TheAdapter());
  const std::int64_t seconds = (gConsole->Now() / 1000) % 86400;
  char text[16];
  std::snprintf(text, sizeof text, "%02d:%02d:%02d", static_cast<int>(seconds / 3600),
                static_cast<int>(seconds / 60 % 60), static_cast<int>(seconds % 60));
  return text;
}

void SetChildProcess(int pid) { gChildPid = pid; }

void NoteScratchFile(const std::string& path) {
  // The handler reads the path only while it is noted and whole.
  gScratchNoted = 0;
  if (path.empty() || path.size() >= sizeof gScratchPath) return;
  std::memcpy(gScratchPath, path.c_str(), path.size() + 1);
  gScratchNoted = 1;
}

}  // namespace skw
