#include "platform/dos.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <new>
#include <vector>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

#include "platform/adapter.h"
#include "platform/bios.h"
#include "platform/dos_path.h"
#include "platform/pc.h"

extern char** environ;

namespace skw {
namespace {

constexpr std::size_t kInputBuffer = 64 * 1024;
constexpr char kCtrlZ = 0x1A;

FailureHook gFailureHook = nullptr;

// The first byte of [p, p + n) that is `a` or `b`, or nullptr: one pass over
// the bytes for the two, at the width the processor has.
const char* FindEitherBytewise(const char* p, std::size_t n, char a, char b) {
  for (const char* const end = p + n; p < end; ++p) {
    if (*p == a || *p == b) return p;
  }
  return nullptr;
}

#if defined(__x86_64__)
__attribute__((target("avx2"))) const char* FindEitherAvx2(const char* p, std::size_t n, char a, char b) {
  const __m256i wantA = _mm256_set1_epi8(a), wantB = _mm256_set1_epi8(b);
  auto hits = [&](__m256i x) __attribute__((target("avx2"))) {
    return static_cast<unsigned>(
        _mm256_movemask_epi8(_mm256_or_si256(_mm256_cmpeq_epi8(x, wantA), _mm256_cmpeq_epi8(x, wantB))));
  };
  if (n < 32) return FindEitherBytewise(p, n, a, b);
  // The first block as it comes, then blocks on 32-byte boundaries: loads
  // that straddle two cache lines cost twice.
  if (const unsigned mask = hits(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(p))))
    return p + __builtin_ctz(mask);
  std::size_t i = 32 - (reinterpret_cast<std::uintptr_t>(p) & 31);
  // Four blocks at a time while nothing is found, then the block with it.
  for (; i + 128 <= n; i += 128) {
    const __m256i* const at = reinterpret_cast<const __m256i*>(p + i);
    const __m256i x0 = _mm256_load_si256(at), x1 = _mm256_load_si256(at + 1);
    const __m256i x2 = _mm256_load_si256(at + 2), x3 = _mm256_load_si256(at + 3);
    const __m256i any = _mm256_or_si256(
        _mm256_or_si256(_mm256_or_si256(_mm256_cmpeq_epi8(x0, wantA), _mm256_cmpeq_epi8(x0, wantB)),
                        _mm256_or_si256(_mm256_cmpeq_epi8(x1, wantA), _mm256_cmpeq_epi8(x1, wantB))),
        _mm256_or_si256(_mm256_or_si256(_mm256_cmpeq_epi8(x2, wantA), _mm256_cmpeq_epi8(x2, wantB)),
                        _mm256_or_si256(_mm256_cmpeq_epi8(x3, wantA), _mm256_cmpeq_epi8(x3, wantB))));
    if (!_mm256_testz_si256(any, any)) break;
  }
  for (; i + 32 <= n; i += 32) {
    if (const unsigned mask = hits(_mm256_load_si256(reinterpret_cast<const __m256i*>(p + i))))
      return p + i + __builtin_ctz(mask);
  }
  return FindEitherBytewise(p + i, n - i, a, b);
}

const char* FindEitherSse2(const char* p, std::size_t n, char a, char b) {
  const __m128i wantA = _mm_set1_epi8(a), wantB = _mm_set1_epi8(b);
  std::size_t i = 0;
  for (; i + 16 <= n; i += 16) {
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
    if (const unsigned mask = static_cast<unsigned>(
            _mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(bytes, wantA), _mm_cmpeq_epi8(bytes, wantB)))))
      return p + i + __builtin_ctz(mask);
  }
  return FindEitherBytewise(p + i, n - i, a, b);
}

const char* FindEither(const char* p, std::size_t n, char a, char b) {
  static const bool avx2 = __builtin_cpu_supports("avx2");
  return avx2 ? FindEitherAvx2(p, n, a, b) : FindEitherSse2(p, n, a, b);
}
#else
const char* FindEither(const char* p, std::size_t n, char a, char b) { return FindEitherBytewise(p, n, a, b); }
#endif

// DOS wildcard match, letter case ignored: * any run, ? any one character.
bool WildcardMatch(const char* pattern, const char* name) {
  for (; *pattern; ++pattern, ++name) {
    if (*pattern == '*') {
      for (const char* rest = name;; ++rest) {
        if (WildcardMatch(pattern + 1, rest)) return true;
        if (!*rest) return false;
      }
    }
    if (!*name) return false;
    if (*pattern != '?' && std::toupper(static_cast<unsigned char>(*pattern)) !=
                               std::toupper(static_cast<unsigned char>(*name)))
      return false;
  }
  return *name == '\0';
}

std::pair<std::string, std::string> SplitHostPath(const std::string& path) {
  const auto slash = path.rfind('/');
  if (slash == std::string::npos) return {".", path};
  return {path.substr(0, slash == 0 ? 1 : slash), path.substr(slash + 1)};
}

bool WriteAll(int fd, const void* data, std::size_t size) {
  const auto* p = static_cast<const std::uint8_t*>(data);
  while (size > 0) {
    const ssize_t n = write(fd, p, size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    p += n;
    size -= static_cast<std::size_t>(n);
  }
  return true;
}

// "Creates or replaces" as a new file made exclusively: whatever held the
// name is removed first, so nothing is written through an earlier file or a
// planted link. A directory of that name stays and is an access error.
int CreateAnew(const std::string& path) {
  constexpr int kFlags = O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW;
  const int fd = open(path.c_str(), kFlags, 0644);
  if (fd >= 0 || errno != EEXIST) return fd;
  if (unlink(path.c_str()) != 0 && errno != ENOENT) return -1;
  return open(path.c_str(), kFlags, 0644);
}

bool IsProgram(const std::string& path) {
  struct stat st {};
  return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && access(path.c_str(), X_OK) == 0;
}

std::vector<std::string> Words(std::string_view line) {
  std::vector<std::string> words;
  std::size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && line[i] == ' ') ++i;
    const std::size_t start = i;
    while (i < line.size() && line[i] != ' ') ++i;
    if (i > start) words.emplace_back(line.substr(start, i - start));
  }
  return words;
}

}  // namespace

std::string_view DosErrorMessage(DosError error) {
  switch (error) {
    case DosError::FileNotFound: return "File not found";
    case DosError::PathNotFound: return "Path not found";
    case DosError::AccessDenied: return "Path/File access error";
    case DosError::DiskFull: return "Disk full";
    case DosError::InputPastEnd: return "Input past end of file";
    case DosError::IllegalFunctionCall: return "Illegal function call";
  }
  return "Illegal function call";
}

DosError DosErrorFromErrno(int error) {
  switch (error) {
    case ENOENT: return DosError::FileNotFound;
    case ENOTDIR:
    case ENAMETOOLONG: return DosError::PathNotFound;
    case ENOSPC:
    case EDQUOT:
    case EFBIG: return DosError::DiskFull;
    default: return DosError::AccessDenied;
  }
}

void SetFailureHook(FailureHook hook) { gFailureHook = hook; }

void Fail(DosError error) {
  if (gFailureHook) gFailureHook(error);
  bios::Teletype(DosErrorMessage(error));
  bios::Teletype("\r\n");
  EndPc(1);
}

std::string CommandLine() {
  MarkActivity(TheAdapter());
  const std::string& tail = CommandTail();
  std::string line = tail.substr(std::min(tail.find_first_not_of(' '), tail.size()));
  for (char& c : line) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return line;
}

void DeleteFiles(std::string_view pattern) {
  MarkActivity(TheAdapter());
  const auto [dir, namePattern] = SplitHostPath(HostPath(pattern));
  DIR* d = opendir(dir.c_str());
  if (!d) Fail(errno == ENOENT ? DosError::PathNotFound : DosErrorFromErrno(errno));
  bool matched = false;
  bool refused = false;
  while (const dirent* entry = readdir(d)) {
    if (entry->d_name[0] == '.' && (!entry->d_name[1] || std::strcmp(entry->d_name, "..") == 0))
      continue;
    if (!WildcardMatch(namePattern.c_str(), entry->d_name)) continue;
    const std::string path = dir + "/" + entry->d_name;
    struct stat st {};
    if (lstat(path.c_str(), &st) != 0 || S_ISDIR(st.st_mode)) continue;
    matched = true;
    if (unlink(path.c_str()) != 0) refused = true;
  }
  closedir(d);
  if (!matched) Fail(DosError::FileNotFound);
  if (refused) Fail(DosError::AccessDenied);
}

void SaveScreenImage(std::string_view file, std::uint16_t segment, std::uint16_t offset,
                     std::uint16_t length) {
  MarkActivity(TheAdapter());
  const std::uint8_t* memory = VideoSegment(segment);
  if (!memory || offset + static_cast<std::size_t>(length) > kVideoBytes)
    Fail(DosError::IllegalFunctionCall);
  const std::uint8_t header[7] = {0xFD,
                                  static_cast<std::uint8_t>(segment),
                                  static_cast<std::uint8_t>(segment >> 8),
                                  static_cast<std::uint8_t>(offset),
                                  static_cast<std::uint8_t>(offset >> 8),
                                  static_cast<std::uint8_t>(length),
                                  static_cast<std::uint8_t>(length >> 8)};
  const int fd = CreateAnew(HostPath(file));
  // Creating a file can only miss the folder it goes into.
  if (fd < 0) Fail(errno == ENOENT ? DosError::PathNotFound : DosErrorFromErrno(errno));
  const bool written = WriteAll(fd, header, sizeof header) && WriteAll(fd, memory + offset, length);
  const int writeError = errno;
  if (close(fd) != 0 || !written) Fail(DosErrorFromErrno(written ? errno : writeError));
}

void LoadScreenImage(std::string_view file) {
  Adapter& a = TheAdapter();
  MarkActivity(a);
  const std::string path = HostPath(file);
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) Fail(DosErrorFromErrno(errno));
  std::uint8_t header[7];
  if (read(fd, header, sizeof header) != sizeof header) {
    close(fd);
    Fail(DosError::InputPastEnd);
  }
  const std::uint16_t segment = static_cast<std::uint16_t>(header[1] | header[2] << 8);
  const std::uint16_t offset = static_cast<std::uint16_t>(header[3] | header[4] << 8);
  const std::uint16_t length = static_cast<std::uint16_t>(header[5] | header[6] << 8);
  std::uint8_t* memory = VideoSegment(segment);
  if (!memory || offset + static_cast<std::size_t>(length) > kVideoBytes) {
    close(fd);
    Fail(DosError::IllegalFunctionCall);
  }
  std::vector<std::uint8_t> data(length);
  std::size_t got = 0;
  while (got < length) {
    const ssize_t n = read(fd, data.data() + got, length - got);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    got += static_cast<std::size_t>(n);
  }
  close(fd);
  if (got < length) Fail(DosError::InputPastEnd);
  // An image of no bytes has no buffer to copy from.
  if (length > 0) std::memcpy(memory + offset, data.data(), length);
  MarkChanged(a);
}

// On a cache line, so that the search's loads do not straddle two.
TextInput::TextInput(std::string_view file)
    : buffer_(static_cast<char*>(::operator new[](kInputBuffer, std::align_val_t{64}))) {
  MarkActivity(TheAdapter());
  const std::string path = HostPath(file);
  fd_ = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd_ < 0) {
    const int error = errno;
    ::operator delete[](buffer_, std::align_val_t{64});
    Fail(DosErrorFromErrno(error));
  }
}

TextInput::~TextInput() {
  close(fd_);
  ::operator delete[](buffer_, std::align_val_t{64});
}

bool TextInput::Fill(bool findEnd) {
  if (eof_) return false;
  if (start_ > 0) {
    std::memmove(buffer_, buffer_ + start_, end_ - start_);
    end_ -= start_;
    start_ = 0;
  }
  ssize_t n;
  while ((n = read(fd_, buffer_ + end_, kInputBuffer - end_)) < 0 && errno == EINTR) {
  }
  // A file that cannot be read is no short file: DOS stops with the error.
  if (n < 0) Fail(DosErrorFromErrno(errno));
  if (n == 0) {
    eof_ = true;
    return false;
  }
  const std::size_t got = static_cast<std::size_t>(n);
  // Everything from a Ctrl-Z on is past the end of a DOS text file.
  if (findEnd) {
    if (const void* z = std::memchr(buffer_ + end_, kCtrlZ, got)) {
      end_ = static_cast<std::size_t>(static_cast<const char*>(z) - buffer_);
      eof_ = true;
      return true;
    }
  }
  end_ += got;
  return true;
}

bool TextInput::AtEnd() {
  return start_ == end_ && !Fill();
}

void TextInput::ReadLine(std::string& line) {
  if (AtEnd()) Fail(DosError::InputPastEnd);
  line.clear();
  for (;;) {
    const char* begin = buffer_ + start_;
    const std::size_t available = end_ - start_;
    const char* stop = begin;
    const char* limit = begin + available;
    while (stop < limit && *stop != '\r' && *stop != '\n') ++stop;
    line.append(begin, static_cast<std::size_t>(stop - begin));
    start_ += static_cast<std::size_t>(stop - begin);
    if (stop < limit) {
      const char ending = *stop;
      ++start_;
      // A CR LF pair is one line end.
      if (ending == '\r' && (start_ < end_ || Fill()) && buffer_[start_] == '\n') ++start_;
      return;
    }
    if (!Fill()) return;
  }
}

bool TextInput::SkipPastLine(std::string_view line) {
  std::string skipped;
  // A line that starts with a line end, holds the end-of-file byte or is too
  // long to stand in the buffer whole goes the plain way.
  if (line.empty() || line[0] == '\r' || line[0] == '\n' || line.find(kCtrlZ) != std::string_view::npos ||
      line.size() >= kInputBuffer / 2) {
    while (!AtEnd()) {
      ReadLine(skipped);
      if (skipped == line) return true;
    }
    return false;
  }
  // The bytes are read without the look for Ctrl-Z: one search finds the
  // next byte that may start the line or end the file. Every line that
  // starts before `from` is not the one. start_ is a line start when
  // from == start_; else it is the byte before `from`, kept to tell whether
  // `from` starts a line. Bytes from `from` on are not searched yet.
  std::size_t from = start_;
  for (;;) {
    const char* hit = from < end_ ? FindEither(buffer_ + from, end_ - from, line[0], kCtrlZ) : nullptr;
    if (hit && *hit == kCtrlZ) {
      end_ = static_cast<std::size_t>(hit - buffer_);
      eof_ = true;
      continue;
    }
    if (!hit) {
      // None here: all but the last byte can go.
      if (end_ > start_) start_ = end_ - 1;
      const bool history = end_ > start_;
      if (!Fill(false)) {
        start_ = end_;
        return false;
      }
      from = history ? start_ + 1 : start_;
      continue;
    }
    const std::size_t at = static_cast<std::size_t>(hit - buffer_);
    if (at != start_ && buffer_[at - 1] != '\r' && buffer_[at - 1] != '\n') {
      from = at + 1;
      continue;
    }
    start_ = at;
    if (end_ - at <= line.size() && !eof_) {
      // Too few bytes to tell, and the line's end with them: more first.
      Fill(false);
      from = start_;
      continue;
    }
    // Lines of other sections that start alike end here most often.
    if (line.size() >= 8 && end_ - at >= 8) {
      std::uint64_t head, wanted;
      std::memcpy(&head, buffer_ + at, 8);
      std::memcpy(&wanted, line.data(), 8);
      if (head != wanted) {
        from = at + 1;
        continue;
      }
    }
    const std::size_t after = at + line.size();
    if (after <= end_ && std::memcmp(buffer_ + at, line.data(), line.size()) == 0 &&
        (after == end_ || buffer_[after] == '\r' || buffer_[after] == '\n' || buffer_[after] == kCtrlZ)) {
      // The rest of the buffer is the plain reader's again: its end found.
      if (const void* z = std::memchr(buffer_ + after, kCtrlZ, end_ - after)) {
        end_ = static_cast<std::size_t>(static_cast<const char*>(z) - buffer_);
        eof_ = true;
      }
      ReadLine(skipped);
      return true;
    }
    from = at + 1;
  }
}

void RunCommand(std::string_view line) {
  MarkActivity(TheAdapter());
  std::vector<std::string> words = Words(line);
  if (words.empty()) return;
  std::string program = HostPath(words[0]);
  if (!IsProgram(program)) program = HostPath(words[0] + ".EXE");
  if (!IsProgram(program)) {
    bios::Teletype("Bad command or file name\r\n");
    return;
  }
  const auto [dir, name] = SplitHostPath(program);

  std::vector<char*> argv;
  argv.push_back(const_cast<char*>(program.c_str()));
  for (std::size_t i = 1; i < words.size(); ++i) argv.push_back(words[i].data());
  argv.push_back(nullptr);

  std::string adapterVariable = "SKW_ADAPTER_FD=" + std::to_string(AdapterFd());
  std::vector<char*> env;
  for (char** e = environ; *e; ++e) {
    if (std::strncmp(*e, "SKW_ADAPTER_FD=", 15) != 0) env.push_back(*e);
  }
  env.push_back(adapterVariable.data());
  env.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addchdir_np(&actions, dir.c_str());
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
  sigset_t ending, previous;
  sigemptyset(&ending);
  for (int sig : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) sigaddset(&ending, sig);
  pthread_sigmask(SIG_BLOCK, &ending, &previous);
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
  ThePcConsole().ChildEnded();
  if (TheAdapter().scriptExhausted.load()) EndPc(3);
}

}  // namespace skw
