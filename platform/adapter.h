// The emulated PC's display and keyboard hardware, as one plain struct in a
// shared memory mapping, so that a child program started by the magazine draws
// into the same video memory and reads the same keyboard buffer.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>

namespace skw {

inline constexpr std::uint16_t kColourSegment = 0xB800;
inline constexpr std::uint16_t kMonoSegment = 0xB000;
inline constexpr std::size_t kVideoBytes = 0x8000;  // 32 KiB at B800h
inline constexpr int kKeyBufferKeys = 15;           // the BIOS buffer's capacity
inline constexpr std::size_t kKeyScriptBytes = 64 * 1024;

// BIOS data area offsets (segment 40h) that the programs read.
namespace bda {
inline constexpr int kVideoMode = 0x49;
inline constexpr int kColumns = 0x4A;       // word
inline constexpr int kPageLength = 0x4C;    // word
inline constexpr int kPageOffset = 0x4E;    // word
inline constexpr int kCursorColumn = 0x50;  // page 0 cursor, 0-based
inline constexpr int kCursorRow = 0x51;
inline constexpr int kCrtcPort = 0x63;  // word
inline constexpr int kRowsMinusOne = 0x84;
}  // namespace bda

// CRT controller registers the programs touch.
namespace crtc {
inline constexpr int kCursorStart = 0x0A;  // bit 5 set: cursor off; bits 0-4 first scan line
inline constexpr int kCursorEnd = 0x0B;    // bits 0-4: last scan line
inline constexpr int kCursorHigh = 0x0E;
inline constexpr int kCursorLow = 0x0F;
}  // namespace crtc

// Bits of the attribute controller's mode control register.
namespace attr {
inline constexpr std::uint8_t kLineGraphics = 0x04;  // the ninth dot repeats the eighth for C0h-DFh
inline constexpr std::uint8_t kBlink = 0x08;         // clear: bit 7 is the background's intensity
inline constexpr std::uint8_t kTextModeControl = kLineGraphics | kBlink;
}  // namespace attr

// Bits of the sequencer's clocking mode register.
namespace seq {
inline constexpr std::uint8_t kEightDots = 0x01;  // characters 8 dots wide (640 x 400), else 9 (720 x 400)
}  // namespace seq

struct KeySlot {
  std::uint8_t length;  // 1 ordinary key, 2 extended key (NUL + scan code)
  std::uint8_t bytes[2];
};

struct Adapter {
  std::uint32_t magic;
  std::uint8_t video[kVideoBytes];      // B800h, colour text
  std::uint8_t monoVideo[kVideoBytes];  // B000h, shown only in mode 7
  std::uint8_t bios[256];

  std::uint8_t crtcIndex;
  std::uint8_t crtcRegisters[32];

  // VGA colour registers: 256 DAC entries of red, green, blue (0-63) and the
  // attribute controller's palette, text colour -> DAC entry.
  std::uint8_t dac[256 * 3];
  std::uint8_t dacReadIndex, dacReadPhase;
  std::uint8_t dacWriteIndex, dacWritePhase;
  std::uint8_t attributePalette[16];
  // The attribute controller's mode control register (10h) and the
  // sequencer's clocking mode register (01h), as a text mode set leaves them:
  // the attribute's bit 7 blinks, and a character is 9 dots wide.
  std::uint8_t attributeMode = attr::kTextModeControl;
  std::uint8_t sequencerClocking = 0;

  // Keyboard buffer: the console writes at keyTail, the program reads at
  // keyHead; both only grow, the slot is the value modulo the slot count.
  std::atomic<std::uint32_t> keyHead;
  std::atomic<std::uint32_t> keyTail;
  KeySlot keys[kKeyBufferKeys + 1];
  // Bumped by every flush of the buffer, so that a console holding keys the
  // buffer had no room for drops those too.
  std::atomic<std::uint32_t> keyFlushes;

  // Speaker: a request the console plays (a square wave, or the terminal
  // bell): the tone's frequency in millihertz and length in milliseconds are
  // set before toneCount is bumped.
  std::atomic<std::uint32_t> toneMilliHertz;
  std::atomic<std::uint32_t> toneMs;
  std::atomic<std::uint32_t> toneCount;

  // Virtual clock of the headless console: milliseconds since midnight.
  std::atomic<std::int64_t> clockMs;

  // Bumped by every writer of video memory, DAC or CRTC, so the console knows
  // there is something new to show; and by every other platform call, so the
  // headless console can tell a program that waits from one that works.
  std::atomic<std::uint32_t> changeCount;
  std::atomic<std::uint32_t> activity;

  // Presentation handshake with the console that shows the adapter: a
  // program asks with presentRequest and waits for presentDone (futex
  // words); shownChange is the changeCount of the last frame it showed.
  std::atomic<std::uint32_t> presentRequest;
  std::atomic<std::uint32_t> presentDone;
  std::atomic<std::uint32_t> shownChange;

  // Headless console: the keys still to type, shared with a child program.
  std::atomic<std::uint32_t> scriptNext;
  std::uint32_t scriptLength;
  std::uint8_t script[kKeyScriptBytes];
  // Set when the scripted keys ran out: every program on this adapter ends.
  std::atomic<std::int32_t> scriptExhausted;
};

static_assert(std::atomic<std::uint32_t>::is_always_lock_free);
static_assert(std::atomic<std::int64_t>::is_always_lock_free);

// The adapter of this process: created afresh or inherited from the parent.
Adapter& TheAdapter();

// Creates a new adapter in an anonymous shared mapping; returns its file
// descriptor (inheritable, so a child program can map it too), or -1. Where
// every program runs in one process (the web build) it is plain memory and
// the result 0.
int CreateAdapter();
// Maps the adapter a parent handed over. Returns false if the descriptor does
// not hold one.
bool AttachAdapter(int fd);
int AdapterFd();

// Marks video memory, DAC or CRTC as changed (cheap: a plain counter bump).
inline void MarkChanged(Adapter& a) {
  a.changeCount.store(a.changeCount.load(std::memory_order_relaxed) + 1, std::memory_order_release);
  a.activity.store(a.activity.load(std::memory_order_relaxed) + 1, std::memory_order_relaxed);
}
inline void MarkActivity(Adapter& a) {
  a.activity.store(a.activity.load(std::memory_order_relaxed) + 1, std::memory_order_relaxed);
}

// BIOS data area access.
std::uint8_t BiosByte(int offset);
std::uint16_t BiosWord(int offset);
void SetBiosByte(int offset, std::uint8_t value);
void SetBiosWord(int offset, std::uint16_t value);

// The bytes of a video segment (B800h colour, B000h monochrome); nullptr for
// any other segment.
std::uint8_t* VideoSegment(std::uint16_t segment);

}  // namespace skw
