/*
 * Starts a program on the headless console as a child process and reports how it ended.
 * StartHeadless returns a pid, which the caller may signal and then hands to WaitForRun once,
 * since that reaps the child; DescribeStatus puts the result into words. Snapshot reads a
 * directory's files for comparison. MountReadOnly changes the calling process itself, so it suits
 * a child that has not yet run its program.
 */
#include "tests/hardening/magazine_runs.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <stdexcept>
#include <thread>

#include "tests/support/run.h"

namespace skw::test {

pid_t StartHeadless(const std::string& skw3, const HeadlessRun& run,
                    const std::function<bool()>& beforeExec) {
  const pid_t pid = fork();
  if (pid < 0) throw std::runtime_error("fork");
  if (pid > 0) return pid;
  const int log = open(run.logFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  const int devnull = open("/dev/null", O_RDONLY);
  dup2(devnull, 0);
  dup2(log, 1);
  dup2(log, 2);
  // An ignored signal stays ignored across exec, so the default is restored for tests that send
  // SIGTERM.
  signal(SIGTERM, SIG_DFL);
  // Comes before chdir, so that a mount made here is already in place when the directory is
  // entered.
  if (beforeExec && !beforeExec()) _exit(99);
  if (chdir(run.cwd.c_str()) != 0) _exit(126);
  setenv("SKW_CONSOLE", "headless", 1);
  setenv("SKW_KEYS", run.keys.c_str(), 1);
  setenv("SKW_SCREEN", run.screenFile.c_str(), 1);
  setenv("TMPDIR", run.tmp.c_str(), 1);
  setenv("SKW_DRIVE_C", run.driveC.c_str(), 1);
  unsetenv("SKW_ADAPTER_FD");
  execl(skw3.c_str(), skw3.c_str(), static_cast<char*>(nullptr));
  _exit(127);
}

int WaitForRun(pid_t pid, double seconds) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  int status = 0;
  while (waitpid(pid, &status, WNOHANG) == 0) {
    if (std::chrono::steady_clock::now() > deadline) {
      kill(pid, SIGKILL);
      waitpid(pid, &status, 0);
      // No real wait status is -1, so DescribeStatus can tell a timeout from a kill.
      return -1;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return status;
}

std::string DescribeStatus(int status) {
  if (status == -1) return "still running after the time allowed";
  if (WIFEXITED(status)) return "exit status " + std::to_string(WEXITSTATUS(status));
  if (WIFSIGNALED(status)) return std::string("signal ") + strsignal(WTERMSIG(status));
  return "status " + std::to_string(status);
}

std::map<std::string, std::string> Snapshot(const std::string& dir) {
  std::map<std::string, std::string> files;
  for (const auto& entry : std::filesystem::directory_iterator(dir)) {
    if (entry.is_regular_file()) files[entry.path().filename().string()] = ReadFile(entry.path().string());
  }
  return files;
}

bool MountReadOnly(const std::string& dir) {
  // Private propagation keeps the mounts from reaching the parent namespace. The bind needs a
  // second, remounting call to become read-only.
  return unshare(CLONE_NEWNS) == 0 && mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0 &&
         mount(dir.c_str(), dir.c_str(), nullptr, MS_BIND, nullptr) == 0 &&
         mount(nullptr, dir.c_str(), nullptr, MS_BIND | MS_REMOUNT | MS_RDONLY, nullptr) == 0;
}

}  // namespace skw::test
