// What the harnesses share: the emulated PC started once per process on the
// headless console, a scratch directory for the files a loader reads, DOS
// errors that unwind instead of ending the process, and the canary that
// tells a stray write into video memory.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz/fuzz_check.h"
#include "platform/dos.h"

namespace skw::fuzz {

// Thrown by the failure hook in place of the end of the program.
struct Failed {
  DosError error;
};

// Powers the PC on (headless, no keys), points the reader's current folder
// at a scratch directory of its own and makes every DOS error throw Failed.
// libFuzzer's and the sanitizers' crash handlers stay in place.
void StartFuzzPc();

// Writes a file of the scratch directory (the reader's current folder).
void WriteScratchFile(std::string_view name, const std::uint8_t* data, std::size_t size);
std::string ReadScratchFile(std::string_view name);

// Fills both video segments with a pattern no program draws.
void FillCanary();
// Whether bytes [from, to) of a segment's memory still hold the canary.
bool CanaryIntact(const std::uint8_t* memory, std::size_t from, std::size_t to);
std::uint8_t CanaryByte(std::size_t offset);

}  // namespace skw::fuzz
