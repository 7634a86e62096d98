// CopyFile: blocks, time stamps, permission bits and DOS error numbers.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sched.h>
#include <stdlib.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "disk/disk_os.h"
#include "disk/file_copy.h"
#include "platform/dos_path.h"

namespace skw {
namespace {

namespace fs = std::filesystem;

// The host's calls, counted, with one failure to inject where a case wants it.
struct FileLog {
  int opens = 0;
  int closes = 0;
  std::vector<ssize_t> reads;        // what each read returned
  std::vector<size_t> readRequests;  // what each read asked for
  std::vector<size_t> writeRequests;
  // Set by the open hook so that the close hook can tell the target from the source; -1 matches no
  // descriptor.
  int targetFd = -1;
  int sourceOpenErrno = 0;
  int fstatErrno = 0;
  int targetOpenErrno = 0;
  int readErrno = 0;
  int writeErrno = 0;
  // -1 sets no limit, while 0 is a real one: each write then stores nothing.
  ssize_t writeStoresAtMost = -1;  // a disk that fills up
  int targetCloseErrno = 0;
};

// The hooks become plain function pointers and can capture nothing, so they reach the running
// test's log through this pointer. SetUp sets it, and a hook called outside a test would
// dereference null.
FileLog* gLog = nullptr;

// Starts from the host's table, so calls without a hook, such as futimens and fchmod, stay real.
// An injected failure sets errno and returns -1 as a system call does, because the copy reads
// errno to pick its DOS number.
DiskOs CountingOs() {
  DiskOs os = HostDiskOs();
  os.open = [](const char* path, int flags, mode_t mode) {
    const bool target = (flags & O_ACCMODE) == O_WRONLY;
    const int err = target ? gLog->targetOpenErrno : gLog->sourceOpenErrno;
    if (err != 0) {
      errno = err;
      return -1;
    }
    const int fd = HostDiskOs().open(path, flags, mode);
    // Only successful opens count, so equal opens and closes mean no descriptor was left open. The
    // exclusive open that fails on an existing target adds nothing.
    if (fd >= 0) ++gLog->opens;
    if (target) gLog->targetFd = fd;
    return fd;
  };
  os.fstat = [](int fd, struct stat* out) {
    if (gLog->fstatErrno != 0) {
      errno = gLog->fstatErrno;
      return -1;
    }
    return HostDiskOs().fstat(fd, out);
  };
  os.read = [](int fd, void* buf, size_t count) -> ssize_t {
    gLog->readRequests.push_back(count);
    if (gLog->readErrno != 0) {
      errno = gLog->readErrno;
      return -1;
    }
    const ssize_t got = HostDiskOs().read(fd, buf, count);
    gLog->reads.push_back(got);
    return got;
  };
  os.write = [](int fd, const void* buf, size_t count) -> ssize_t {
    gLog->writeRequests.push_back(count);
    if (gLog->writeErrno != 0) {
      errno = gLog->writeErrno;
      return -1;
    }
    // Cutting the count makes the host perform a genuine short write: with a limit of 1000, a
    // request for 16384 bytes stores 1000 and returns 1000. The log above keeps the full request.
    if (gLog->writeStoresAtMost >= 0 && count > static_cast<size_t>(gLog->writeStoresAtMost)) {
      count = static_cast<size_t>(gLog->writeStoresAtMost);
    }
    return HostDiskOs().write(fd, buf, count);
  };
  os.close = [](int fd) {
    ++gLog->closes;
    // The descriptor is really closed before a failure is reported, so an injected close error
    // leaks nothing in the test process.
    const int rc = HostDiskOs().close(fd);
    if (fd == gLog->targetFd && gLog->targetCloseErrno != 0) {
      errno = gLog->targetCloseErrno;
      return -1;
    }
    return rc;
  };
  return os;
}

// Each test gets its own working directory, where SOURCE.BIN and TARGET.BIN
// live as the run's scratch files do.
class CopyFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::path(::testing::TempDir()) / "skwdiskXXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    // mkdtemp has by now written the directory's real name over the X's in the pattern.
    dir_ = pattern;
    SetDosFolder(DosFolder::Work, dir_.string());
    // The static's initializer runs once per process, while the folder itself is set anew for each
    // test.
    static const bool placed = [] {
      PlaceDosNames(DosFolder::Work, {"SOURCE.BIN", "TARGET.BIN"});
      return true;
    }();
    (void)placed;
    gLog = &log_;
  }

  void TearDown() override {
    gLog = nullptr;
    SetDosFolder(DosFolder::Work, "");
    std::error_code ignored;
    fs::remove_all(dir_, ignored);
  }

  static std::string Pattern(std::size_t size) {
    std::string bytes(size, '\0');
    // 7 * i alone repeats every 256 bytes, which would make all 16384-byte blocks alike. The i /
    // 251 term shifts them: byte 0 is 0 and byte 16384 is 65, so a repeated or swapped block
    // shows.
    for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>((i * 7 + i / 251) & 0xFF);
    return bytes;
  }

  static void WriteFile(const fs::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
  }

  static std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }

  std::int16_t Copy(const std::string& source = "SOURCE.BIN", const std::string& target = "TARGET.BIN") {
    ScopedDiskOs scope(os_);
    // No case expects -99, so a result left unset fails the comparison.
    std::int16_t result = -99;
    CopyFile(source, target, result);
    return result;
  }

  fs::path Source() const { return dir_ / "SOURCE.BIN"; }
  fs::path Target() const { return dir_ / "TARGET.BIN"; }

  fs::path dir_;
  FileLog log_;
  DiskOs os_ = CountingOs();
};

// A read shorter than a block ends the copy at once, but a size that is an exact multiple needs
// one more read that returns 0. So 32768 bytes take three reads and two writes, and 40000 leave
// 7232 for the third read. An empty source still gives an empty target.
TEST_F(CopyFileTest, MovesTheFileInSixteenKilobyteBlocks) {
  const struct {
    std::size_t size;
    std::vector<ssize_t> reads;
    std::size_t writes;
  } cases[] = {
      {0, {0}, 0},
      {100, {100}, 1},
      {16383, {16383}, 1},
      {16384, {16384, 0}, 1},
      {32768, {16384, 16384, 0}, 2},
      {40000, {16384, 16384, 7232}, 3},
  };
  for (const auto& c : cases) {
    log_ = {};
    const std::string bytes = Pattern(c.size);
    WriteFile(Source(), bytes);
    EXPECT_EQ(Copy(), 0) << c.size;
    EXPECT_EQ(log_.reads, c.reads) << c.size;
    EXPECT_EQ(log_.writeRequests.size(), c.writes) << c.size;
    for (size_t request : log_.readRequests) EXPECT_EQ(request, 16384u) << c.size;
    // From the second case on, the target already exists and is removed and made again; the count
    // is still 2.
    EXPECT_EQ(log_.opens, 2) << c.size;
    EXPECT_EQ(log_.closes, 2) << c.size;
    EXPECT_TRUE(ReadFile(Target()) == bytes) << c.size;
  }
}

TEST_F(CopyFileTest, ReplacesALongerTarget) {
  WriteFile(Target(), Pattern(100000));
  WriteFile(Source(), "SKARNWEAVE");
  EXPECT_EQ(Copy(), 0);
  EXPECT_EQ(ReadFile(Target()), "SKARNWEAVE");
}

TEST_F(CopyFileTest, KeepsTheSourcesDateTimeAndPermissionBits) {
  const struct {
    mode_t source;
    mode_t target;
  } cases[] = {
      {0755, 0755},   // the viewer program stays executable
      {0750, 0750},   // a program for its group only
      {0600, 0600},   // a private file
      {0444, 0644},   // a copy is never read-only for its owner, as under DOS
      {04755, 0755},  // no set-user-id bit on a copy
  };
  // 3 February 1994, 19:41 UTC.
  const struct timespec stamp[2] = {{760304460, 0}, {760304460, 250000000}};
  for (const auto& c : cases) {
    fs::remove(Target());
    WriteFile(Source(), Pattern(20000));
    ASSERT_EQ(chmod(Source().c_str(), c.source), 0);
    // The time is set after the file is written, since writing would change it. The quarter second
    // checks that nanoseconds are carried over too.
    ASSERT_EQ(utimensat(AT_FDCWD, Source().c_str(), stamp, 0), 0);
    ASSERT_EQ(Copy(), 0) << std::oct << c.source;
    struct stat st {};
    ASSERT_EQ(stat(Target().c_str(), &st), 0);
    // The mask includes the set-id and sticky bits, so a set-user-id bit that came along would
    // show. The umask plays no part in the expected modes, because fchmod ignores it.
    EXPECT_EQ(st.st_mode & 07777, c.target) << std::oct << c.source;
    EXPECT_EQ(st.st_mtim.tv_sec, stamp[1].tv_sec) << std::oct << c.source;
    EXPECT_EQ(st.st_mtim.tv_nsec, stamp[1].tv_nsec) << std::oct << c.source;
  }
}

// One errno can give different numbers depending on the side that failed: ENOENT is 2 for the
// source but 3 for the target, and EIO is 30 for reading but 29 for writing. Values outside the
// table, such as ELOOP and ENXIO, become 31.
TEST_F(CopyFileTest, HostFailuresBecomeDosErrorNumbers) {
  const struct {
    const char* what;
    // A pointer to member lets each row choose the one failure field of the log that it sets.
    int FileLog::*where;
    int err;
    std::int16_t result;
  } cases[] = {
      {"source ENOENT", &FileLog::sourceOpenErrno, ENOENT, 2},
      {"source ENOTDIR", &FileLog::sourceOpenErrno, ENOTDIR, 3},
      {"source EMFILE", &FileLog::sourceOpenErrno, EMFILE, 4},
      {"source ENFILE", &FileLog::sourceOpenErrno, ENFILE, 4},
      {"source EACCES", &FileLog::sourceOpenErrno, EACCES, 5},
      {"source EPERM", &FileLog::sourceOpenErrno, EPERM, 5},
      {"source EIO", &FileLog::sourceOpenErrno, EIO, 30},
      {"source ELOOP", &FileLog::sourceOpenErrno, ELOOP, 31},
      {"stat EBADF", &FileLog::fstatErrno, EBADF, 6},
      {"target EROFS", &FileLog::targetOpenErrno, EROFS, 19},  // a write-protected disk
      {"target ENOENT: no such directory", &FileLog::targetOpenErrno, ENOENT, 3},
      {"target EACCES", &FileLog::targetOpenErrno, EACCES, 5},
      {"target EISDIR", &FileLog::targetOpenErrno, EISDIR, 5},
      {"target EIO", &FileLog::targetOpenErrno, EIO, 29},
      {"target EMFILE", &FileLog::targetOpenErrno, EMFILE, 4},
      {"read EIO", &FileLog::readErrno, EIO, 30},
      {"write EIO", &FileLog::writeErrno, EIO, 29},
      {"write EROFS", &FileLog::writeErrno, EROFS, 19},
      {"write ENOSPC", &FileLog::writeErrno, ENOSPC, 0},  // a full disk: nothing stored
      {"write EDQUOT", &FileLog::writeErrno, EDQUOT, 0},
      {"close EIO", &FileLog::targetCloseErrno, EIO, 29},
      {"close ENXIO", &FileLog::targetCloseErrno, ENXIO, 31},
  };
  for (const auto& c : cases) {
    log_ = {};
    log_.*c.where = c.err;
    WriteFile(Source(), Pattern(20000));
    EXPECT_EQ(Copy(), c.result) << c.what;
    // This covers the early exits as well: when the target cannot be opened, the source alone was
    // opened and must still be closed.
    EXPECT_EQ(log_.opens, log_.closes) << c.what << ": a file left open";
  }
}

// The limits cover a partial block, one byte less than a block, nothing at all, and a short write
// of a final block that was itself small. The result is the byte count, not an error number.
TEST_F(CopyFileTest, AShortWriteReturnsTheBytesItStored) {
  const struct {
    ssize_t stored;
    std::size_t size;
  } cases[] = {{1000, 40000}, {16383, 40000}, {0, 40000}, {99, 100}};
  for (const auto& c : cases) {
    log_ = {};
    log_.writeStoresAtMost = c.stored;
    WriteFile(Source(), Pattern(c.size));
    EXPECT_EQ(Copy(), c.stored) << c.stored;
    EXPECT_EQ(log_.writeRequests.size(), 1u) << "the copy goes on after a short write";
    // The partly written target is left in place, holding just the bytes that were stored.
    EXPECT_EQ(fs::file_size(Target()), static_cast<std::uintmax_t>(c.stored)) << c.stored;
    EXPECT_EQ(log_.opens, log_.closes) << c.stored;
  }
}

TEST_F(CopyFileTest, EmptyNameIsFileNotFoundWithoutTouchingAnything) {
  WriteFile(Source(), "x");
  const struct {
    const char* source;
    const char* target;
  } cases[] = {{"", "TARGET.BIN"}, {"SOURCE.BIN", ""}, {"", ""}};
  for (const auto& c : cases) {
    log_ = {};
    EXPECT_EQ(Copy(c.source, c.target), 2) << c.source << " -> " << c.target;
    // Both names are checked before the first host call, so a good source is not opened for an
    // empty target.
    EXPECT_EQ(log_.opens, 0);
    EXPECT_TRUE(log_.readRequests.empty());
  }
  EXPECT_FALSE(fs::exists(Target()));
}

// The working directory starts out empty. The source is opened before the target is created, so
// its failure leaves nothing behind.
TEST_F(CopyFileTest, MissingSourceIsFileNotFoundAndCreatesNoTarget) {
  EXPECT_EQ(Copy(), 2);
  EXPECT_FALSE(fs::exists(Target()));
}

TEST_F(CopyFileTest, MissingTargetDirectoryIsPathNotFound) {
  WriteFile(Source(), "x");
  EXPECT_EQ(Copy("SOURCE.BIN", (dir_ / "NODIR" / "TARGET.BIN").string()), 3);
}

TEST_F(CopyFileTest, NamesAreCutAfterSeventyNineCharacters) {
  const std::string prefix = dir_.string() + "/";
  // At least two letters must fit after the prefix to bring a name to exactly 79 characters.
  if (prefix.size() + 2 > 79) GTEST_SKIP() << "temporary directory name too long: " << prefix;
  const std::string source = prefix + std::string(79 - prefix.size(), 'S');
  const std::string target = prefix + std::string(79 - prefix.size(), 'T');
  WriteFile(source, "cut names");
  // Everything past character 79 is extra, and no file has the longer source name. Without the cut
  // the copy would return 2.
  EXPECT_EQ(Copy(source + "IGNORED", target + ".IGNORED"), 0);
  EXPECT_EQ(ReadFile(target), "cut names");
}

TEST_F(CopyFileTest, DoesNotFollowATargetSymlink) {
  const fs::path victim = dir_ / "VICTIM";
  WriteFile(victim, "untouched");
  fs::create_symlink(victim, Target());
  WriteFile(Source(), "intruder");
  // The exclusive open fails on the link itself, lstat then sees that it is no regular file, and
  // the refusal is reported as ELOOP, which maps to 31.
  EXPECT_EQ(Copy(), 31);
  EXPECT_EQ(ReadFile(victim), "untouched");
}

// The copy is a new file: a name that shares its file with another (a hard
// link) loses the link, and the other name keeps its bytes.
TEST_F(CopyFileTest, MakesTheTargetAnewRatherThanWritingIntoItsFile) {
  const fs::path other = dir_ / "OTHER";
  WriteFile(other, "someone else's");
  fs::create_hard_link(other, Target());
  WriteFile(Source(), "the copy");
  EXPECT_EQ(Copy(), 0);
  EXPECT_EQ(ReadFile(Target()), "the copy");
  EXPECT_EQ(ReadFile(other), "someone else's");
  // Unlinking took away only the name, and the second open made a fresh file, so the two names no
  // longer share one.
  EXPECT_EQ(fs::hard_link_count(Target()), 1u);
}

// A real write-protected disk: a read-only tmpfs mounted in a private mount
// namespace of a child process, so the rest of the machine never sees it.
TEST_F(CopyFileTest, ReadOnlyFileSystemIsWriteProtected) {
  // These exit codes lie above the DOS error numbers the copy returns, so the parent can tell a
  // failed setup from a result.
  constexpr int kNoNamespace = 200;
  constexpr int kNoMount = 201;
  const fs::path mountPoint = dir_ / "RO";
  fs::create_directory(mountPoint);
  WriteFile(Source(), Pattern(1000));
  const std::string target = (mountPoint / "TARGET.BIN").string();
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    if (unshare(CLONE_NEWNS) != 0) _exit(kNoNamespace);
    // Private propagation has to come before the mount, since in a shared tree the new mount would
    // spread back to the parent's namespace.
    if (mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) _exit(kNoNamespace);
    if (mount("skwro", mountPoint.c_str(), "tmpfs", MS_RDONLY, "size=64k") != 0) _exit(kNoMount);
    std::int16_t result = -99;
    // No ScopedDiskOs is in force here, so the real calls run and the kernel itself supplies
    // EROFS.
    CopyFile("SOURCE.BIN", target, result);
    // An exit status carries eight bits, enough for 19; a result left at -99 would arrive as 157.
    // _exit skips the exit handlers and buffered output inherited from the parent.
    _exit(result & 0xFF);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  const int code = WEXITSTATUS(status);
  if (code == kNoNamespace || code == kNoMount) {
    GTEST_SKIP() << "no private read-only mount can be made here";
  }
  EXPECT_EQ(code, 19);
  // The parent does not see the child's mount, so this looks in the plain directory beneath it and
  // shows that nothing was written there.
  EXPECT_FALSE(fs::exists(target));
}

}  // namespace
}  // namespace skw
