// Loaded into skwserve by the tests (LD_PRELOAD) to stand for a machine
// whose kernel gives no file watch: SKW_NO_WATCH=all, none at all;
// SKW_NO_WATCH=each, the per-user limit of watches reached.
#include <dlfcn.h>
#include <sys/inotify.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace {
bool Mode(const char* mode) {
  const char* set = std::getenv("SKW_NO_WATCH");
  return set && std::strcmp(set, mode) == 0;
}
}  // namespace

extern "C" int inotify_init1(int flags) noexcept {
  if (Mode("all")) {
    errno = EMFILE;
    return -1;
  }
  const auto real = reinterpret_cast<int (*)(int)>(dlsym(RTLD_NEXT, "inotify_init1"));
  return real(flags);
}

extern "C" int inotify_add_watch(int fd, const char* path, uint32_t mask) noexcept {
  if (Mode("each")) {
    errno = ENOSPC;
    return -1;
  }
  const auto real =
      reinterpret_cast<int (*)(int, const char*, uint32_t)>(dlsym(RTLD_NEXT, "inotify_add_watch"));
  return real(fd, path, mask);
}
