// The headless console of the tests: keys typed from SKW_KEYS when the
// program waits for one, virtual time, tones logged, the screen written to a
// file at every end. It never waits for real time and needs no terminal.
#pragma once

#include <memory>
#include <string>

#include "platform/console.h"

namespace skw {

// What a run on the headless console is told, as text to be read.
struct HeadlessSettings {
  std::string keys;        // SKW_KEYS: the key script
  std::string clock;       // SKW_CLOCK: HH:MM:SS at the start, or empty for noon
  std::string screenFile;  // SKW_SCREEN: where the last screen goes, or empty
  std::string soundLog;    // SKW_SOUND_LOG: where tones are logged, or empty

  static HeadlessSettings FromEnvironment();
};

class HeadlessConsole final : public Console {
 public:
  // The owner puts the key script and the clock into the adapter; a child
  // program shares both through it. Returns nullptr with a message on
  // stderr when the settings cannot be read.
  static std::unique_ptr<HeadlessConsole> Make(bool owner, const HeadlessSettings& settings);

  bool AwaitKey() override;
  void Wait(double ms, bool endOnKey) override;
  void Present() override {}
  void Pace(double ms) override { Wait(ms, false); }
  void Tone(double hertz, double ticks) override;
  std::int64_t Now() override;
  void Finish(int status) override;

 private:
  HeadlessConsole() = default;
  std::string screenFile_;
  std::string soundLog_;
};

}  // namespace skw
