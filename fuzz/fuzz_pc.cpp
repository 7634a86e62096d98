/*
 * Sets up one emulated PC for a fuzzing process and gives the harnesses scratch files and video
 * memory they can check. StartFuzzPc has to run first: it fills gScratch, from which the file
 * helpers build their paths, and installs the hook that turns a DOS error into a thrown Failed.
 * FillCanary then lays a fixed pattern over both video buffers, and CanaryIntact compares a range
 * with the same pattern after the code under test has run.
 */
#include "fuzz/fuzz_pc.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "console/console_choice.h"
#include "platform/adapter.h"
#include "platform/dos_path.h"
#include "platform/pc.h"
#include "platform/signal_sets.h"

namespace skw::fuzz {
namespace {

std::string gScratch;

void ThrowFailure(DosError error) { throw Failed{error}; }

std::string ScratchPath(std::string_view name) { return gScratch + "/" + std::string(name); }

// libFuzzer ends a run with exit(): the scratch directory goes with it.
void RemoveScratch() {
  // The error_code overload reports a failed removal here instead of throwing while the process
  // exits.
  std::error_code ignored;
  std::filesystem::remove_all(gScratch, ignored);
}

}  // namespace

void StartFuzzPc() {
  setenv("SKW_CONSOLE", "headless", 1);
  setenv("SKW_KEYS", "", 1);
  unsetenv("SKW_SCREEN");
  unsetenv("SKW_SOUND_LOG");
  unsetenv("SKW_ADAPTER_FD");
  // The PC's own handlers restore a terminal and re-raise; here the
  // fuzzer's and the sanitizers' must see the crash instead.
  struct sigaction saved[std::size(kFatalSignals)];
  for (std::size_t i = 0; i < std::size(kFatalSignals); ++i) sigaction(kFatalSignals[i], nullptr, &saved[i]);
  static char name[] = "fuzz";
  static char* argv[] = {name, nullptr};
  PcSetup setup;
  setup.programName = "fuzz";
  StartPc(1, argv, setup, ConsoleFromEnvironment(setup.programName));
  for (std::size_t i = 0; i < std::size(kFatalSignals); ++i) sigaction(kFatalSignals[i], &saved[i], nullptr);

  const char* tmp = std::getenv("TMPDIR");
  std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/skw-fuzz-XXXXXX";
  // mkdtemp overwrites the six X's in place, so the pattern must be a writable string; afterwards
  // it holds the real path.
  if (!mkdtemp(pattern.data())) {
    std::perror("mkdtemp");
    std::abort();
  }
  gScratch = pattern;
  // Registered after gScratch was constructed, so exit() runs the removal before the string is
  // destroyed.
  std::atexit(RemoveScratch);
  SetDosFolder(DosFolder::Current, gScratch);
  SetFailureHook(ThrowFailure);
}

void WriteScratchFile(std::string_view name, const std::uint8_t* data, std::size_t size) {
  const std::string path = ScratchPath(name);
  const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  FUZZ_CHECK(fd >= 0, "cannot write %s", path.c_str());
  // write may take fewer bytes than asked for, so the rest is offered again. With size 0 the file
  // is left empty.
  while (size > 0) {
    const ssize_t n = write(fd, data, size);
    FUZZ_CHECK(n > 0, "cannot write %s", path.c_str());
    data += n;
    size -= static_cast<std::size_t>(n);
  }
  close(fd);
}

std::string ReadScratchFile(std::string_view name) {
  std::ifstream in(ScratchPath(name), std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

// The pattern repeats every 32 bytes. Offset 5 is odd and 5 >> 1 is 2, so it gives 0xA5 ^ 2 =
// 0xA7.
std::uint8_t CanaryByte(std::size_t offset) {
  // Odd bytes are attributes; 0xA5 / 0x5A alternate with the offset, a
  // pattern no screen of ours holds.
  return static_cast<std::uint8_t>((offset & 1 ? 0xA5 : 0x5A) ^ (offset >> 1 & 0x0F));
}

namespace {

const std::uint8_t* Canary() {
  static const auto* canary = [] {
    auto* bytes = new std::uint8_t[kVideoBytes];
    for (std::size_t i = 0; i < kVideoBytes; ++i) bytes[i] = CanaryByte(i);
    return bytes;
  }();
  return canary;
}

}  // namespace

void FillCanary() {
  Adapter& a = TheAdapter();
  std::memcpy(a.video, Canary(), kVideoBytes);
  std::memcpy(a.monoVideo, Canary(), kVideoBytes);
}

bool CanaryIntact(const std::uint8_t* memory, std::size_t from, std::size_t to) {
  // An empty or reversed range counts as intact, which also keeps to - from from wrapping around.
  // The caller keeps `to` within kVideoBytes.
  return from >= to || std::memcmp(memory + from, Canary() + from, to - from) == 0;
}

}  // namespace skw::fuzz
