/*
 * Settles which account the process runs under and counts what that account already runs. MayRunAs
 * only checks and changes nothing, while BecomeUser makes the switch for good.
 * ProcessesOfThisAccount goes by the real uid, so its answer changes once root has become another
 * user.
 */
#include "server/privileges.h"

#include <dirent.h>
#include <grp.h>
#include <pwd.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>

namespace skw::serve {

bool MayRunAs(const std::string& user) {
  if (geteuid() == 0 && user.empty()) {
    std::fprintf(stderr,
                 "skwserve: will not run readers' programs as root; name the user to run them as with "
                 "--user NAME\n");
    return false;
  }
  if (user.empty()) return true;
  const passwd* pw = getpwnam(user.c_str());
  if (!pw) {
    std::fprintf(stderr, "skwserve: --user: no such user: %s\n", user.c_str());
    return false;
  }
  if (pw->pw_uid == 0) {
    std::fprintf(stderr, "skwserve: --user: %s is root\n", user.c_str());
    return false;
  }
  // Naming the account the server already has is accepted: running as uid 1000, a name with uid
  // 1000 passes and one with uid 1001 does not.
  if (geteuid() != 0 && pw->pw_uid != geteuid()) {
    std::fprintf(stderr, "skwserve: --user %s: only root can run as another user\n", user.c_str());
    return false;
  }
  return true;
}

bool BecomeUser(const std::string& user) {
  if (geteuid() == 0) {
    const passwd* pw = getpwnam(user.c_str());
    // The order matters: setting the groups and the gid needs root, which setuid gives away, so
    // setuid comes last.
    if (!pw || initgroups(user.c_str(), pw->pw_gid) != 0 || setgid(pw->pw_gid) != 0 ||
        setuid(pw->pw_uid) != 0) {
      std::fprintf(stderr, "skwserve: cannot become %s: %s\n", user.c_str(), std::strerror(errno));
      return false;
    }
    // Every capability went with the uid; make sure there is no way back.
    if (setuid(0) == 0) {
      std::fprintf(stderr, "skwserve: still root after becoming %s\n", user.c_str());
      return false;
    }
  }
  // Done without root too; the flag passes through fork and execve to whatever is started later.
  if (prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) != 0) {
    std::fprintf(stderr, "skwserve: cannot give up new privileges: %s\n", std::strerror(errno));
    return false;
  }
  return true;
}

unsigned long ProcessesOfThisAccount() {
  unsigned long count = 0;
  const std::unique_ptr<DIR, int (*)(DIR*)> proc(opendir("/proc"), closedir);
  if (!proc) return count;
  while (const dirent* e = readdir(proc.get())) {
    if (!std::isdigit(static_cast<unsigned char>(e->d_name[0]))) continue;
    struct stat st {};
    // A process that ended since readdir fails the stat and is left out.
    if (stat((std::string("/proc/") + e->d_name).c_str(), &st) == 0 && st.st_uid == getuid()) ++count;
  }
  return count;
}

}  // namespace skw::serve
