/*
 * Keeps the key script, the read position and the clock in the adapter, not in the console object,
 * so that a child program carries on where its parent stood. The owner's Make must fill them in
 * before a key or the time is asked for. From then on AwaitKey moves keys from the script to the
 * keyboard buffer, and Wait and Tone advance the clock that Now reads.
 */
#include "console/headless_console.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "console/key_script.h"
#include "console/screen_file.h"
#include "platform/adapter.h"
#include "platform/bios.h"
#include "platform/key_buffer.h"
#include "platform/pc_timing.h"

namespace skw {
namespace {

std::string Setting(const char* name) {
  const char* value = std::getenv(name);
  return value ? value : "";
}

// "HH:MM:SS" as milliseconds since midnight; -1 when malformed.
std::int64_t ParseClock(const std::string& text) {
  int h = 0, m = 0, s = 0;
  char tail = 0;
  // The %c catches trailing text: "12:30:00" converts three fields and passes, "12:30:00x"
  // converts four and fails, "12:30" only two.
  if (std::sscanf(text.c_str(), "%2d:%2d:%2d%c", &h, &m, &s, &tail) != 3 || h > 23 || m > 59 || s > 59 ||
      h < 0 || m < 0 || s < 0)
    return -1;
  return ((h * 60 + m) * 60 + s) * 1000LL;
}

// Packs each key as a length byte and then its bytes: a one-byte key and a two-byte key take 2 + 3
// = 5 bytes. When they don't fit, scriptLength stays as it was.
bool StoreScript(Adapter& a, const KeyScript& script) {
  std::uint32_t length = 0;
  for (const auto& key : script.keys) {
    if (length + 1 + key.size() > kKeyScriptBytes) return false;
    a.script[length++] = static_cast<std::uint8_t>(key.size());
    for (char c : key) a.script[length++] = static_cast<std::uint8_t>(c);
  }
  a.scriptLength = length;
  a.scriptNext.store(0);
  return true;
}

}  // namespace

HeadlessSettings HeadlessSettings::FromEnvironment() {
  return {Setting("SKW_KEYS"), Setting("SKW_CLOCK"), Setting("SKW_SCREEN"), Setting("SKW_SOUND_LOG")};
}

std::unique_ptr<HeadlessConsole> HeadlessConsole::Make(bool owner, const HeadlessSettings& settings) {
  std::unique_ptr<HeadlessConsole> console(new HeadlessConsole);
  console->screenFile_ = settings.screenFile;
  console->soundLog_ = settings.soundLog;
  // A child stops here, or it would rewind the script and reset the clock.
  if (!owner) return console;

  Adapter& a = TheAdapter();
  const KeyScript script = ParseKeyScript(settings.keys);
  if (!script.error.empty()) {
    std::fprintf(stderr, "SKW_KEYS: %s\n", script.error.c_str());
    return nullptr;
  }
  if (!StoreScript(a, script)) {
    std::fprintf(stderr, "SKW_KEYS: more keys than a run can hold\n");
    return nullptr;
  }
  const std::string& clock = settings.clock;
  const std::int64_t start = clock.empty() ? 12 * 3600 * 1000LL : ParseClock(clock);
  if (start < 0) {
    std::fprintf(stderr, "SKW_CLOCK must be HH:MM:SS, not %s\n", clock.c_str());
    return nullptr;
  }
  a.clockMs.store(start);
  return console;
}

bool HeadlessConsole::AwaitKey() {
  Adapter& a = TheAdapter();
  // Always the offset of a length byte: from 0, a two-byte key moves it to 3.
  const std::uint32_t next = a.scriptNext.load();
  if (next >= a.scriptLength) {
    a.scriptExhausted.store(1);
    return false;
  }
  const std::uint8_t length = a.script[next];
  PushKey(std::string_view(reinterpret_cast<const char*>(&a.script[next + 1]), length));
  a.scriptNext.store(next + 1 + length);
  return true;
}

void HeadlessConsole::Wait(double ms, bool endOnKey) {
  if (endOnKey && KeyWaiting()) return;
  // Rounds to whole milliseconds: 54.9 adds 55.
  TheAdapter().clockMs.fetch_add(static_cast<std::int64_t>(ms + 0.5));
}

void HeadlessConsole::Tone(double hertz, double ticks) {
  if (!soundLog_.empty()) {
    if (std::FILE* log = std::fopen(soundLog_.c_str(), "a")) {
      std::fprintf(log, "%g %g\n", hertz, ticks);
      std::fclose(log);
    }
  }
  Wait(ticks * kMsPerTick, false);
}

std::int64_t HeadlessConsole::Now() { return TheAdapter().clockMs.load(); }

void HeadlessConsole::Finish(int) { WriteScreenFile(screenFile_); }

}  // namespace skw
