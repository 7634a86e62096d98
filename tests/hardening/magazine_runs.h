// SKW3 on the headless console, many runs side by side: started, signalled
// and waited for one by one, each with its keys, its screen file and a log of
// what it printed.
#pragma once

#include <sys/types.h>

#include <functional>
#include <map>
#include <string>

namespace skw::test {

struct HeadlessRun {
  std::string keys;
  std::string screenFile;  // SKW_SCREEN
  std::string logFile;     // standard output and error
  std::string tmp;         // TMPDIR: where the private working directory goes
  std::string cwd;         // the reader's directory
  std::string driveC;      // SKW_DRIVE_C
};

// Starts `skw3`; `beforeExec` runs in the child first and may refuse (the
// child then ends with status 99). Returns the child's pid.
pid_t StartHeadless(const std::string& skw3, const HeadlessRun& run,
                    const std::function<bool()>& beforeExec = {});
// The raw wait status (see waitpid), after at most `seconds`; a run still
// going then is killed and reported as such.
int WaitForRun(pid_t pid, double seconds = 60);
std::string DescribeStatus(int status);

// Every regular file of a folder, by name.
std::map<std::string, std::string> Snapshot(const std::string& dir);

// Makes `dir` read-only for this process and its children: a read-only bind
// mount in a mount namespace of their own. False where that is not allowed.
bool MountReadOnly(const std::string& dir);

}  // namespace skw::test
