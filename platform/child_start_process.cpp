#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>

#include "platform/adapter.h"
#include "platform/child_environment.h"
#include "platform/child_start.h"
#include "platform/dos.h"
#include "platform/dos_path.h"
#include "platform/pc.h"
#include "platform/signal_sets.h"

extern char** environ;

namespace skw {

bool IsChildProgram(const std::string& path) {
  struct stat st {};
  return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && access(path.c_str(), X_OK) == 0;
}

// The child as a process of its own on the shared adapter.
void StartChildProgram(const std::string& hostPath, std::vector<std::string> args) {
  // By its absolute path: the child starts in the program's directory, where
  // a path relative to ours would name something else.
  std::error_code ec;
  const std::string program = std::filesystem::absolute(hostPath, ec).lexically_normal().string();
  if (ec) Fail(DosErrorFromErrno(ec.value()));
  const std::string dir = SplitHostPath(program).first;
  std::vector<char*> argv;
  argv.push_back(const_cast<char*>(program.c_str()));
  for (std::string& arg : args) argv.push_back(arg.data());
  argv.push_back(nullptr);
  std::string handedIn[] = {
      std::string(kAdapterFdVariable) + "=" + std::to_string(kChildAdapterFd),
      std::string(kParentPidVariable) + "=" + std::to_string(getpid()),
  };
  std::vector<char*> env;
  for (char** e = environ; *e; ++e) {
    const std::string_view entry = *e;
    const std::string_view name = entry.substr(0, entry.find('='));
    if (name != kAdapterFdVariable && name != kParentPidVariable) env.push_back(*e);
  }
  for (std::string& variable : handedIn) env.push_back(variable.data());
  env.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addchdir_np(&actions, dir.c_str());
  // Whatever our own caller left open (a log, a socket, a lock) is not the
  // viewer's to hold: only the standard three and the adapter go on.
  posix_spawn_file_actions_adddup2(&actions, AdapterFd(), kChildAdapterFd);
  posix_spawn_file_actions_addclosefrom_np(&actions, kChildAdapterFd + 1);
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  sigset_t all, none;
  sigfillset(&all);
  sigemptyset(&none);
  posix_spawnattr_setsigdefault(&attributes, &all);
  posix_spawnattr_setsigmask(&attributes, &none);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);
  // A signal ending us between the spawn and the note of the child would
  // leave the viewer running on with no one to end it: until the child is
  // noted, the ending signals wait.
  sigset_t previous;
  HoldEndingSignals(&previous);
  pid_t pid = 0;
  const int error = posix_spawn(&pid, program.c_str(), &actions, &attributes, argv.data(), env.data());
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attributes);
  if (error == 0) SetChildProcess(pid);
  pthread_sigmask(SIG_SETMASK, &previous, nullptr);
  if (error != 0) Fail(DosErrorFromErrno(error));

  int status = 0;
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  SetChildProcess(0);
}

}  // namespace skw
